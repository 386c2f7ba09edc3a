#pragma once

#include "notation/panel_geometry.h"
#include "notation/typesetter.h"
#include "render/shapes.h"

#include <array>
#include <string_view>
#include <vector>

namespace kazumiru::render {

enum class Side { Question, Answer };

// Whole panel pixels: the layout pass places the window's controls on them.
struct PixelPoint
{
    int x = 0;
    int y = 0;
};

struct PixelSize
{
    int width = 0;
    int height = 0;
};

// One slot label's place on the panel at some scale, in panel pixels.
struct SlotPlace
{
    PixelPoint topLeft;
    int width = 0; // the set width; a slot that follows its text takes its text's extent
    int height = 0;
    double points = 0; // type size on the 96 dpi panel
    bool followsText = false;
    bool opaque = false; // filled with the panel's colour, hiding what lies beneath

    double column() const { return geometry::emPixels(points); } // one full-width column
};

// Where the window's layout pass puts the panel's slots for a panel size, and where the
// renderer draws them: the one computation of both.
struct PanelLayout
{
    PixelSize panel;
    float scaleX = 1;
    float scaleY = 1;
    float fontScale = 1;
    std::array<SlotPlace, 6> question; // mon(0) to mon(5)
    std::array<SlotPlace, 6> answer; // kota(0) to kota(5)
    SlotPlace rootSign; // mon(6); its left edge is where the sign stands, not set here

    const SlotPlace &slot(Side side, int index) const
    {
        return side == Side::Question ? question[std::size_t(index)] : answer[std::size_t(index)];
    }
};

// The panel's layout for its size in pixels (977 x 441 is scale 1).
PanelLayout panelLayout(PixelSize panel);
// The same from the scale factors the window keeps.
PanelLayout panelLayout(PixelSize panel, float scaleX, float scaleY);

// A slot's box: a slot that follows its text is as wide as its text's cells.
Rect slotBox(const SlotPlace &place, std::u16string_view text);

// Left edges, in panel pixels, of the columns the typesetter left blank for the large root
// signs, one for each "r[" of the question in reading order.
std::vector<double> rootSignColumnLefts(const DisplayValue &display, const PanelLayout &layout);

} // namespace kazumiru::render
