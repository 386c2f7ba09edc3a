#pragma once

#include "notation/panel_geometry.h"
#include "notation/typesetter.h"
#include "render/shapes.h"

#include <array>
#include <string_view>
#include <vector>

namespace kazumiru::render {

enum class Side { Question, Answer };

// A slot by the design's names: mon(0) to mon(5) are the question's lines and mon(6) its large
// root sign, kota(0) to kota(5) the answer's lines.
struct SlotRef
{
    Side side;
    int index;
};

inline constexpr int rootSignSlot = 6;

// Bottom of the stacking order first: a later slot is drawn over the earlier ones, and the
// large root sign over them all.
inline constexpr std::array<SlotRef, 12> lineStacking = {{
    {Side::Question, 0},
    {Side::Question, 1},
    {Side::Question, 3},
    {Side::Answer, 0},
    {Side::Answer, 1},
    {Side::Answer, 2},
    {Side::Answer, 3},
    {Side::Question, 2},
    {Side::Question, 4},
    {Side::Question, 5},
    {Side::Answer, 4},
    {Side::Answer, 5},
}};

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

// One slot's place on the panel at some scale, in panel pixels.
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

// Where the panel's slots stand for a panel size: the renderer draws them there and the slot
// views report them from here.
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

// 大きく表示: a problem drawn as large as the panel allows. Its question and answer are set at
// one type factor (1: the design's 48-point main line), the largest at which the widest of
// their lines fits the panel's width and both panels, stacked anew under the header, fit its
// height; never smaller than the panel's own scale, where the usual fit takes over, and never
// more than makes a main line largeTypeFewestColumns columns wide, so a one-character answer
// stays a line of type rather than filling the screen.
inline constexpr double largeTypeFewestColumns = 8;
// The header's band at the panel's top, which the slots keep clear of (the number header's
// 55 points from 5 pixels down), and a margin below the answer.
inline constexpr int largeTypeHeaderBand = 88;
inline constexpr int largeTypeBottomMargin = 8;
double largeTypeFactor(const DisplayValue &pair, const PanelLayout &base);
// The base layout with every slot at that factor and the slots' tops laid out again for it: the
// question's panel (its large root sign included) above the answer's, their slot boxes apart
// by half a line of main type, the two centred in the room below the header. At the base
// layout's own scale it is the base layout.
PanelLayout largeTypeLayout(const DisplayValue &pair, const PanelLayout &base);

// A slot's box: a slot that follows its text is as wide as its text's cells.
Rect slotBox(const SlotPlace &place, std::u16string_view text);

// Left edges, in panel pixels, of the columns the typesetter left blank for the large root
// signs, one for each "r[" of the question in reading order.
std::vector<double> rootSignColumnLefts(const DisplayValue &display, const PanelLayout &layout);

} // namespace kazumiru::render
