/*
 * Measures a glyph by the pixels it inks. scanInkPoints() first counts the dark pixels of each
 * row, then derives the tip, the main stroke and the outer edges from those rows, dividing by the
 * enlargement to get panel pixels from the origin. mathConstants() turns such measurements into
 * the numbers that fractions and overlines need.
 */
#include "render/font_metrics.h"

#include "notation/glyphs.h"

#include <algorithm>
#include <vector>

namespace kazumiru::render {

MathConstants FontMetrics::mathConstants(const Face &face, int fine) const
{
    MathConstants constants;
    // Ink positions grow downwards, so a stroke above the baseline is negative and its height is
    // the negation.
    constants.axisHeight = -inkPoints(face, glyphs::minus, fine).strokeMiddle;
    constants.ruleThickness = std::max(1.0, inkBox(face, glyphs::bar).height);
    return constants;
}

InkPoints scanInkPoints(const GlyphRaster &raster, int fine)
{
    const int w = raster.width;
    const int h = raster.height;
    InkPoints points;
    std::vector<int> rowInk(std::size_t(h), 0);
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x)
            rowInk[std::size_t(y)] += raster.dark(x, y) ? 1 : 0;
        if (rowInk[std::size_t(y)] > 0) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    // A glyph without ink keeps the default points.
    if (top < 0)
        return points;
    // The top right: the rightmost ink near the top, where a brush sign's flourish ends.
    const int band = top + std::max(2, (bottom - top) / 6);
    int right = -1;
    for (int y = top; y <= band; ++y) {
        for (int x = w - 1; x > right; --x) {
            if (raster.dark(x, y)) {
                right = x;
                break;
            }
        }
    }
    // The stroke's thickness across the last panel pixel, not at its very point.
    const int probe = std::max(0, right - fine / 2);
    int y = top;
    while (y < h && !raster.dark(probe, y))
        ++y;
    const int strokeTop = y;
    while (y < h && raster.dark(probe, y))
        ++y;
    points.topRight = {(right + 1 - raster.originX) / fine, (top - raster.originY) / fine};
    // At least one panel pixel, even when the probed column has no ink and both loops run to the
    // raster's end.
    points.tipThickness = std::max(fine, y - strokeTop) / double(fine);
    const auto thickest = std::max_element(rowInk.begin(), rowInk.end());
    int from = int(thickest - rowInk.begin());
    int to = from;
    // The stroke is the unbroken run of rows around the fullest one with at least half its ink.
    // Rows 40 to 43 with the origin at 60 and fine 4 give (42 - 60) / 4 = -4.5.
    auto thick = [&](int row) { return rowInk[std::size_t(row)] * 2 >= *thickest; };
    while (from > 0 && thick(from - 1))
        --from;
    while (to + 1 < h && thick(to + 1))
        ++to;
    points.strokeMiddle = ((from + to + 1) / 2.0 - raster.originY) / fine;
    points.bottom = (bottom + 1 - raster.originY) / fine;
    // Ink below the top band may reach further right than the tip, so the rows down to the bottom
    // are searched too.
    int rightmost = right;
    for (int row = top; row <= bottom; ++row) {
        for (int x = w - 1; x > rightmost; --x) {
            if (raster.dark(x, row)) {
                rightmost = x;
                break;
            }
        }
    }
    points.right = (rightmost + 1 - raster.originX) / fine;
    return points;
}

} // namespace kazumiru::render
