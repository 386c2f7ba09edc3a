#include "render/panel_layout.h"

#include "notation/column_grid.h"

#include <cmath>

namespace kazumiru::render {

namespace {

// Pixel places and sizes are rounded to the nearest pixel; type sizes stay fractional, as the
// column grid follows the exact em.
int round(double pixels)
{
    return int(std::lround(pixels));
}

// Heights and tops of one panel's slots, in the order the later ones read the earlier ones.
void placeSlots(std::array<SlotPlace, 6> &slots, const std::array<int, 6> &lefts,
                const std::array<bool, 6> &followsText, double mainTop, double exponentTop,
                double width, double f)
{
    for (int i = 0; i < 6; ++i) {
        SlotPlace &s = slots[std::size_t(i)];
        const bool exponent = i == 3;
        s.points = (exponent ? geometry::exponentPoints : geometry::mainPoints) * f;
        s.followsText = followsText[std::size_t(i)];
        // A slot that follows its text is one em high.
        s.height = s.followsText
            ? round(s.column())
            : round((exponent ? geometry::setExponentHeight : geometry::setSlotHeight) * f);
        s.width = s.followsText ? 0 : round(width);
        s.opaque = i == 0;
        s.topLeft.x = lefts[std::size_t(i)];
    }
    auto top = [&](int i) { return double(slots[std::size_t(i)].topLeft.y); };
    auto height = [&](int i) { return double(slots[std::size_t(i)].height); };
    auto setTop = [&](int i, double y) { slots[std::size_t(i)].topLeft.y = round(y); };
    setTop(0, mainTop);
    const double hang = geometry::slotHangDown * f;
    setTop(1, top(0) - height(1) / 2 + hang);
    setTop(2, top(0) + height(0) / 2 + geometry::slotBelowGap * f);
    setTop(3, exponentTop);
    setTop(4, top(1) - height(4) / 2 + hang);
    setTop(5, top(2) - height(5) / 2 + hang);
}

} // namespace

PanelLayout panelLayout(PixelSize panel)
{
    // In twips, as the window's layout pass computes them, so both get the very same floats.
    const double widthTwips = double(panel.width) * geometry::twipsPerPixel;
    const double heightTwips = double(panel.height) * geometry::twipsPerPixel;
    return panelLayout(panel, float(widthTwips / geometry::panelWidthTwips),
                       float(heightTwips / geometry::panelHeightTwips));
}

PanelLayout panelLayout(PixelSize panel, float scaleX, float scaleY)
{
    PanelLayout layout;
    layout.panel = panel;
    layout.scaleX = scaleX;
    layout.scaleY = scaleY;
    layout.fontScale = scaleX < scaleY ? scaleX : scaleY;
    const double f = layout.fontScale;
    placeSlots(layout.question, geometry::questionLefts, geometry::questionFollowsText,
               geometry::questionMainTop * scaleY, geometry::questionExponentTop * scaleY,
               geometry::setSlotWidth * scaleX, f);
    placeSlots(layout.answer, geometry::answerLefts, geometry::answerFollowsText,
               geometry::answerMainTop * scaleY, geometry::answerExponentTop * scaleY,
               geometry::setSlotWidth * scaleX, f);
    SlotPlace &sign = layout.rootSign;
    sign.points = geometry::rootSignPoints * f;
    sign.height = round(geometry::rootSignHeight * f);
    sign.width = round(geometry::rootSignWidth * scaleX);
    sign.topLeft = {geometry::rootSignStartLeft,
                    round(layout.question[1].topLeft.y - geometry::rootSignAboveUpper * f)};
    return layout;
}

Rect slotBox(const SlotPlace &place, std::u16string_view text)
{
    const double width
        = place.followsText ? std::ceil(geometry::textExtent(text, place.column())) : place.width;
    return {double(place.topLeft.x), double(place.topLeft.y), width, double(place.height)};
}

std::vector<double> rootSignColumnLefts(const DisplayValue &display, const PanelLayout &layout)
{
    const SlotPlace &main = layout.question[mainLine];
    const std::u16string_view text = display.question.slots[mainLine];
    std::vector<double> lefts;
    for (const RootSignPlace &place : display.rootSignPlaces)
        lefts.push_back(main.topLeft.x + geometry::cellLeft(text, place.mainIndex, main.column()));
    return lefts;
}

} // namespace kazumiru::render
