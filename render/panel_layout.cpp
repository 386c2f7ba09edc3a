#include "render/panel_layout.h"

#include "notation/column_grid.h"
#include "notation/panel_fit.h"
#include "render/panel_paint.h"

#include <algorithm>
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

// Between the question's lowest slot and the answer's highest: half a line of main type, so
// the two read as two, however few lines they have.
double stackGap(double f)
{
    return geometry::setSlotHeight / 2.0 * f;
}

// One panel's slots at type factor f with its main line's top at mainTop.
void placeSide(std::array<SlotPlace, 6> &slots, bool question, double mainTop, double width,
               double f)
{
    const int exponentBelowMain = question
        ? geometry::questionExponentTop - geometry::questionMainTop
        : geometry::answerExponentTop - geometry::answerMainTop;
    placeSlots(slots, question ? geometry::questionLefts : geometry::answerLefts,
               question ? geometry::questionFollowsText : geometry::answerFollowsText, mainTop,
               mainTop + exponentBelowMain * f, width, f);
}

void placeRootSign(PanelLayout &layout, double f)
{
    SlotPlace &sign = layout.rootSign;
    sign.points = geometry::rootSignPoints * f;
    sign.height = round(geometry::rootSignHeight * f);
    sign.width = round(geometry::rootSignWidth * layout.scaleX);
    sign.topLeft = {geometry::rootSignStartLeft,
                    round(layout.question[1].topLeft.y - geometry::rootSignAboveUpper * f)};
}

// The top and bottom that a panel's slots showing something reach, its main line always and
// the question's large root sign when it stands.
std::pair<int, int> sideReach(const PanelLayout &layout, const DisplayValue &pair, Side side)
{
    const PanelValue &value = side == Side::Question ? pair.question : pair.answer;
    int top = 0;
    int bottom = 0;
    bool any = false;
    auto reach = [&](const SlotPlace &s) {
        top = any ? std::min(top, s.topLeft.y) : s.topLeft.y;
        bottom = any ? std::max(bottom, s.topLeft.y + s.height) : s.topLeft.y + s.height;
        any = true;
    };
    for (int i = 0; i < 6; ++i) {
        const std::u16string &text = value.slots[std::size_t(i)];
        if (i == mainLine || !allSpace(text))
            reach(layout.slot(side, i));
    }
    if (side == Side::Question && pair.rootSign.visible)
        reach(layout.rootSign);
    return {top, bottom};
}

// The stacked height of both panels at type factor f, the gap between them included.
double stackHeight(const PanelLayout &base, const DisplayValue &pair, double f)
{
    PanelLayout probe = base;
    placeSide(probe.question, true, 0, 0, f);
    placeSide(probe.answer, false, 0, 0, f);
    placeRootSign(probe, f);
    const auto [qTop, qBottom] = sideReach(probe, pair, Side::Question);
    const auto [aTop, aBottom] = sideReach(probe, pair, Side::Answer);
    return (qBottom - qTop) + stackGap(f) + (aBottom - aTop);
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
    placeRootSign(layout, f);
    return layout;
}

double largeTypeFactor(const DisplayValue &pair, const PanelLayout &base)
{
    const geometry::PanelSize size {base.panel.width, base.scaleX, 1};
    // Widest first: the factor at which each line of either panel just reaches its room.
    double f = (base.panel.width - geometry::questionLefts[mainLine])
        / (largeTypeFewestColumns * geometry::emPixels(geometry::mainPoints));
    for (const bool question : {true, false}) {
        const PanelValue &side = question ? pair.question : pair.answer;
        for (int i = 0; i < 6; ++i) {
            const std::u16string &text = side.slots[std::size_t(i)];
            if (allSpace(text))
                continue; // a blank slot, as the typesetter primes them, shows nothing
            const double columns = geometry::columnsOf(text);
            const double left
                = (question ? geometry::questionLefts : geometry::answerLefts)[std::size_t(i)];
            const double em
                = geometry::emPixels(i == 3 ? geometry::exponentPoints : geometry::mainPoints);
            f = std::min(f, (geometry::cutEdge(i, question, 1, size) - left) / (columns * em));
        }
    }
    // Then the height: the stack grows in step with the factor, but for whole-pixel rounding.
    const double room = base.panel.height - largeTypeHeaderBand - largeTypeBottomMargin;
    f = std::min(f, room / stackHeight(base, pair, 1));
    while (f > base.fontScale && stackHeight(base, pair, f) > room)
        f -= 0.01;
    return std::max(f, double(base.fontScale));
}

PanelLayout largeTypeLayout(const DisplayValue &pair, const PanelLayout &base)
{
    const double f = largeTypeFactor(pair, base);
    if (f <= base.fontScale)
        return base;
    PanelLayout layout = base;
    layout.fontScale = float(f);
    const double width = geometry::setSlotWidth * base.scaleX;
    // Laid out from a main top of 0, then moved down as a whole: both panels centred in the
    // room below the header, the answer's highest box the gap below the question's lowest.
    placeSide(layout.question, true, 0, width, f);
    placeSide(layout.answer, false, 0, width, f);
    placeRootSign(layout, f);
    const auto [qTop, qBottom] = sideReach(layout, pair, Side::Question);
    const auto [aTop, aBottom] = sideReach(layout, pair, Side::Answer);
    const double room = base.panel.height - largeTypeHeaderBand - largeTypeBottomMargin;
    const double stack = (qBottom - qTop) + stackGap(f) + (aBottom - aTop);
    const double questionMain = largeTypeHeaderBand + (room - stack) / 2 - qTop;
    const double answerMain = questionMain + qBottom + stackGap(f) - aTop;
    placeSide(layout.question, true, questionMain, width, f);
    placeSide(layout.answer, false, answerMain, width, f);
    placeRootSign(layout, f);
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
