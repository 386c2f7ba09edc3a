#include "render/font_metrics.h"

#include "notation/glyphs.h"

#include <algorithm>

namespace kazumiru::render {

MathConstants FontMetrics::mathConstants(const Face &face, int fine) const
{
    MathConstants constants;
    constants.axisHeight = -inkPoints(face, glyphs::minus, fine).strokeMiddle;
    constants.ruleThickness = std::max(1.0, inkBox(face, glyphs::bar).height);
    return constants;
}

} // namespace kazumiru::render
