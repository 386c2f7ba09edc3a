#pragma once

#include "notation/notation_boxes.h"
#include "render/canvas.h"
#include "render/font_metrics.h"
#include "render/shapes.h"
#include "render/textbook_math.h"

#include <string>
#include <vector>

// A line of the notation set as a textbook sets mathematics, for paper: numbers as words,
// letters in italic, operators spaced, exponents raised on their bases by the mathematics
// face's own constants, fractions in display style on the axis, roots fitted to what they
// cover. Lengths are panel pixels at 96 dpi, like everything drawn through the canvas.
namespace kazumiru::render {

// The faces of a page: one mathematics face, the italic of its text face's design, and one
// Japanese face.
inline constexpr std::u16string_view textbookItalicFamily = u"TeX Gyre Termes";
inline constexpr std::u16string_view textbookJapaneseFamily = u"BIZ UDMincho";
inline constexpr std::u16string_view textbookPrimaryFamily = u"Klee One"; // for 小学 sheets

struct TextbookStyle
{
    double points = 24; // the type size of the mathematics and the Japanese text
    std::u16string japaneseFamily = std::u16string(textbookJapaneseFamily);
    double lineSpacing = 1.6; // a wrapped plain line's pitch, in ems
};

// One thing drawn: a run of text, a rule (fraction bar, root's overline) or a filled outline
// (a root sign's size variant).
struct TextbookItem
{
    enum class Kind { Text, Rule, Path };
    Kind kind = Kind::Text;
    Point baseline; // Text: where its baseline starts
    std::u16string text;
    Face face;
    Rect rule; // Rule
    Path path; // Path
    Rect ink; // its ink as the metrics measure it (Rule and Path: the shape itself)
    MathKind box = MathKind::Text; // the box it draws; a root's sign and overline: Root
    int scriptLevel = 0; // 1 inside an exponent
};

// A laid-out line or paragraph, from its top-left corner; baseline is the first line's.
struct TextbookBlock
{
    std::vector<TextbookItem> items;
    double width = 0;
    double height = 0;
    double baseline = 0;
    int lines = 0; // a plain line wrapped takes more than one
};

// Sets the boxes of one line; a plain line wraps at maxWidth (and at the author's "　"), a
// mathematics line keeps its natural width, which the caller fits.
TextbookBlock layTextbook(const std::vector<MathBox> &boxes, const FontMetrics &metrics,
                          const TextbookStyle &style, double maxWidth);

// Draws a block with its top-left corner at origin.
void paintTextbook(Canvas &canvas, const TextbookBlock &block, Point origin, Color color);

} // namespace kazumiru::render
