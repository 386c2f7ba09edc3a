/*
 * Builds the panel header's number and count texts, each with its type size and a pixel place
 * taken from headerPlaces.
 */
#include "notation/panel_geometry.h"
#include "notation/panel_number.h"
#include "render/panel_paint.h"

namespace kazumiru::render {

HeaderPlaces headerPlaces(int panelWidth)
{
    // Taken off the count's left edge, so the two shift together with the panel's width.
    constexpr int manualMarkBeforeCount = 96;
    const int countLeft = panelWidth - geometry::countHeaderFromRight;
    return {{50, 5}, {countLeft, 35}, {countLeft - manualMarkBeforeCount, 35}};
}

HeaderPrint numberHeader(std::int64_t questionNo)
{
    // The number's place is the same at every width, so the width passed here doesn't matter.
    const PixelPoint at = headerPlaces(geometry::panelWidth).number;
    return {u"No." + panelNumber(double(questionNo)), numberHeaderPoints, at.x, at.y};
}

HeaderPrint countHeader(double questionTotal, int panelWidth)
{
    const PixelPoint at = headerPlaces(panelWidth).count;
    return {u"全" + panelNumber(questionTotal) + u"問", countHeaderPoints, at.x, at.y};
}

} // namespace kazumiru::render
