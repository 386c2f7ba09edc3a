#pragma once

#include "notation/typesetter.h"
#include "render/shapes.h"
#include "worksheet/panel_area.h"

#include <array>
#include <functional>
#include <string_view>
#include <vector>

// The pages of worksheets and their answer keys, laid out on standard types: every place a page
// draws at, in points (1/72 inch) from the page's top-left corner. The PDF writer draws from
// these places, and a browser printing the same sheet can draw from them too.
namespace kazumiru::worksheet {

enum class Answers {
    Key, // the answers on pages of their own after the problems
    Beside, // each answer in a column beside its problem
    None,
};

// B5 is JIS B5, which Japanese schools mean when they say B5.
enum class Paper { A4, B5, A3, Letter };

struct PaperSize
{
    double width = 0; // points, as the PDF's page box has them: whole points
    double height = 0;
    double widthMillimetres = 0; // the paper's own size, as a print style sheet names it
    double heightMillimetres = 0;
};
PaperSize paperSize(Paper paper);

// How a sheet sets its problems: as a textbook sets mathematics, or as the panel shows them.
enum class SheetStyle { Textbook, Panel };

struct LayoutOptions
{
    SheetStyle style = SheetStyle::Textbook;
    Answers answers = Answers::Key;
    int columns = 1; // 1 or 2
    Paper paper = Paper::A4;
};

struct Margins
{
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

// Sizes in points. The main line of a problem is set at 18 pt, which reads at arm's length;
// a problem too wide for its column is shrunk to fit, never cut.
struct SheetMetrics
{
    double mainLine = 18;
    double numberType = 14;
    double titleType = 20;
    double subtitleType = 14;
    double fieldType = 12; // 名前, 日付, 点数
    double footerType = 9;
    Margins margins {42, 36, 42, 36};
    double footerHeight = 20; // inside the bottom margin's line of the content
    double headingHeight = 96; // title, subtitle and the 名前・日付・点数 line
    double keyHeadingHeight = 44;
    double numberWidth = 40; // "(100)" and a little room
    double gutter = 24; // between two columns
    double besideGap = 12; // between a problem and its answer beside it
    double writingRoom = 1.6; // main lines of room under a row for the pupil's working
    double rowGap = 0.7; // main lines between rows where nobody writes
    double ruleThickness = 0.6;
};

// What one side of a problem inks, in the panel's pixels at design size, and the top of its
// main line there: problems in a row stand on one line.
struct SideArea
{
    render::Rect area;
    double mainTop = 0;
};

// Measures one side of problem `problem` set as a textbook, wrapping plain lines at wrapWidth
// pixels; a front end measures with its own faces.
using TextbookMeasure
    = std::function<SideArea(std::size_t problem, PanelSide side, double wrapWidth)>;

// What the layout reads of one sheet: its problems as the two panels show them, in order, and
// how they measure set as a textbook (without it, a sheet is laid out as the panel shows it).
struct SheetContent
{
    std::vector<DisplayValue> problems;
    TextbookMeasure textbook;
};

// One problem's place: its number, and the panels drawn there (question, answer, or both).
struct PlacedPanel
{
    PanelSide side = PanelSide::Question;
    render::Rect target; // where the panel's used area (usedArea) is drawn, scaled to fit
    int panelWidth = 0; // the width the panel is laid out at, in its pixels (a textbook's wrap)
};
struct PlacedProblem
{
    int problem = 0; // index into the sheet's problems
    render::Point numberBaseline; // where "(n)" starts, on the main line's baseline
    std::vector<PlacedPanel> panels;
};

struct SheetPage
{
    int sheet = 0; // index of the worksheet
    bool key = false; // a page of the answer key
    bool heading = false; // the sheet's first page, and every page of its key
    std::vector<PlacedProblem> problems;
};

// Lays every sheet out on pages: each sheet's problems from a fresh page, row by row in
// reading order, a row never split across pages; then its key, from a fresh page too.
std::vector<SheetPage> layOut(const std::vector<SheetContent> &sheets, const LayoutOptions &options,
                              const SheetMetrics &metrics = {});

// The whole page, and the area inside the margins above the footer, in points.
render::Rect pageArea(const LayoutOptions &options);
render::Rect contentArea(const LayoutOptions &options, const SheetMetrics &metrics);

// A line of text in the heading face (ＭＳ Ｐゴシック): it starts on its baseline at size points;
// one wider than maxWidth (0: any width) is set smaller, down to three fifths of its size, and
// what still does not fit is cut with an ellipsis.
struct TextPlace
{
    render::Point baseline;
    double size = 0;
    bool bold = false;
    double maxWidth = 0;
};

// A rule: a black bar from left to right, its top at y.
struct RulePlace
{
    double left = 0;
    double right = 0;
    double y = 0;
    double thickness = 0;
};

// 名前, 日付 or 点数: the label, then a ruled blank from blankGap after the label's text to
// blankEnd, its rule blankDrop below the baseline.
struct FieldPlace
{
    std::u16string_view label;
    TextPlace text;
    double blankEnd = 0;
};

// A sheet's first page: its title, subtitle, the fields to fill in with the number of problems
// after the score ("/ N"), and a rule under them all.
struct HeadingPlaces
{
    TextPlace title;
    TextPlace subtitle;
    std::array<FieldPlace, 3> fields;
    double blankGap = 4;
    double blankDrop = 3;
    TextPlace outOf;
    RulePlace rule;
};

// Every page of a key: "解答", the sheet's title titleGap after it up to titleRight, a rule.
struct KeyHeadingPlaces
{
    std::u16string_view label = u"解答";
    TextPlace heading;
    double titleGap = 0;
    double titleSize = 0;
    double titleRight = 0;
    RulePlace rule;
};

// The last line of every page: "n / N" centred on centre, the problem file's name from left
// (at most sourceWidth wide), the order ("ランダム順（種 s）" or "ファイル順") ending at right.
struct FooterPlaces
{
    double baseline = 0;
    double size = 0;
    double centre = 0;
    double left = 0;
    double sourceWidth = 0;
    double right = 0;
};

// Where a page's texts and rules stand, beside the problems layOut places.
struct PagePlaces
{
    render::Rect page;
    render::Rect content;
    HeadingPlaces heading;
    KeyHeadingPlaces keyHeading;
    FooterPlaces footer;
    double numberSize = 0; // of each problem's "(n)"
};
PagePlaces pagePlaces(const LayoutOptions &options, const SheetMetrics &metrics = {});

} // namespace kazumiru::worksheet
