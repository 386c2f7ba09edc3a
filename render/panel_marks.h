#pragma once

#include "notation/typesetter.h"
#include "render/font_metrics.h"
#include "render/panel_layout.h"
#include "render/shapes.h"

#include <array>
#include <string>
#include <vector>

// What the panel renderer puts on a side of the panel, worked out from the slot texts as a
// whole: which rule is a fraction bar and which an overline, where each glyph's baseline
// lies. The slot texts stay as the typesetters wrote them; only their drawing is decided here,
// by the font metrics of the canvas drawn on.
namespace kazumiru::render::marks {

struct Glyph
{
    std::u16string text;
    Point baseline; // where the glyph's origin goes, in panel pixels
    Transform stretch; // a root sign grown up to a raised overline
};

struct SlotMarks
{
    Face face;
    Rect box; // the slot's own box: opaque slots fill it, and it cuts the text at its sides
    bool opaque = false;
    std::vector<Glyph> glyphs;
    std::vector<Rect> rules; // bars and overlines
};

// A large root sign over a fraction: strokes filling its blank column, its top meeting the
// fraction's overline.
struct LargeSign
{
    double left = 0; // the blank column's left edge
    double right = 0; // where the overline begins
    double top = 0; // the overline's top
    double bottom = 0;
    double thickness = 1; // the overline's
    double column = 0;
};

struct SideMarks
{
    std::array<SlotMarks, 6> slots;
    std::vector<LargeSign> signs; // one for each "r[" of the question, in reading order
};

std::u16string_view slotText(const DisplayValue &display, Side side, int index);

// The face a slot is drawn in.
Face slotFace(const DisplayValue &display, Side side, int index, const SlotPlace &place);

// panelPixels: drawn 1:1 onto a 96 dpi raster, where glyphs are hinted to its pixels.
SideMarks markSide(const DisplayValue &display, Side side, const PanelLayout &layout,
                   bool rootSignShown, const FontMetrics &metrics, bool panelPixels);

} // namespace kazumiru::render::marks
