#include "notation/panel_geometry.h"
#include "notation/panel_number.h"
#include "render/panel_paint.h"

namespace kazumiru::render {

HeaderPrint numberHeader(std::int64_t questionNo)
{
    return {u"No." + panelNumber(double(questionNo)), 55, 50, 5};
}

HeaderPrint countHeader(double questionTotal, int panelWidth)
{
    return {u"全" + panelNumber(questionTotal) + u"問", 25,
            panelWidth - geometry::countHeaderFromRight, 35};
}

} // namespace kazumiru::render
