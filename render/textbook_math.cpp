/*
 * Builds root-sign outlines in pixels from em-based tables, where a variant names a run of
 * contours and each contour a run of points.
 */
#include "render/textbook_math.h"

namespace kazumiru::render {

namespace {

#include "render/textbook_math_table.inc" // generated from the font at build time

} // namespace

Path MathFont::radicalPath(std::size_t variant, double em, Point origin, double stretch) const
{
    Path path;
    if (variant >= radicals.size())
        return path;
    const RadicalVariant &sign = radicals[variant];
    for (std::size_t c = 0; c < sign.contourCount; ++c) {
        const MathContour &contour = contours[sign.firstContour + c];
        std::vector<Point> corners;
        corners.reserve(contour.count);
        for (std::size_t i = 0; i < contour.count; ++i) {
            const Point &p = points[contour.first + i];
            // Scaling the distance from the top keeps the top fixed: with top -0.8 and stretch
            // 1.5, y 0.2 becomes 0.7.
            const double y = sign.top + (p.y - sign.top) * stretch;
            corners.push_back({origin.x + p.x * em, origin.y + y * em});
        }
        path.contours.push_back(std::move(corners));
    }
    return path;
}

const MathFont &textbookMathFont()
{
    // The values follow MathFont's field order, points before contours; its spans view the tables
    // without copying.
    static const MathFont font {mathFamily, mathConstantsOfFace, radicalVariants, radicalPoints,
                                radicalContours};
    return font;
}

} // namespace kazumiru::render
