#pragma once

#include "render/shapes.h"

#include <string>
#include <string_view>
#include <vector>

// What the marks measure text with. Sizes are points on the 96 dpi panel and lengths panel
// pixels; a canvas of another resolution gets type that keeps the same number of pixels.
namespace kazumiru::render {

// A face at a size: the design's typeface name, which the platform maps onto an installed face.
struct Face
{
    std::u16string family;
    double points = 0;
    bool italic = false;

    friend bool operator==(const Face &, const Face &) = default;
};

// Where a glyph's ink really is, from its origin: a brush face's "－" has a tail below its
// stroke, and its "√" rises to a point left of its flourish, which a bounding box cannot tell.
struct InkPoints
{
    Point topRight; // the topmost ink, its right end
    double tipThickness = 1; // how far the ink goes down from there
    double strokeMiddle = 0; // the middle of the rows where the glyph is thickest
    double bottom = 0; // the lowest ink's lower edge
    double right = 0; // the rightmost ink's right edge
};

// A glyph as an adapter drew it on its own pixels: each pixel's coverage (0 to 255), row by
// row, and where the glyph's origin lies on them.
struct GlyphRaster
{
    int width = 0;
    int height = 0;
    double originX = 0;
    double originY = 0;
    std::vector<unsigned char> coverage; // width * height

    bool dark(int x, int y) const
    {
        return coverage[std::size_t(y) * std::size_t(width) + std::size_t(x)] >= 128;
    }
};

// The ink points of a glyph drawn fine times larger than on the panel, ink being what is at
// least half covered: every adapter measures its raster with this one scan.
InkPoints scanInkPoints(const GlyphRaster &raster, int fine);

// The few constants the marks set mathematics by, read from the face's own glyphs.
struct MathConstants
{
    double axisHeight = 0; // the fraction bar's middle above the baseline (the stroke of "－")
    double ruleThickness = 1; // fraction bars and overlines (the stroke of "―")
};

class FontMetrics
{
public:
    virtual ~FontMetrics() = default;
    virtual double ascent(const Face &face) const = 0;
    virtual double descent(const Face &face) const = 0;
    virtual double lineHeight(const Face &face) const = 0;
    virtual double advance(const Face &face, std::u16string_view text) const = 0;
    // The text's ink, not its line box, from the origin of its baseline.
    virtual Rect inkBox(const Face &face, std::u16string_view text) const = 0;
    // Found on the panel's own pixels for a glyph drawn there as it is (hinted) when fine is
    // 1, or on its outline drawn fine times larger, as paper and a grown sign show it.
    virtual InkPoints inkPoints(const Face &face, std::u16string_view glyph, int fine) const = 0;
    // The glyph's outline from its origin, as a canvas fills it at any size.
    virtual Path glyphPath(const Face &face, std::u16string_view glyph) const = 0;
    MathConstants mathConstants(const Face &face, int fine) const;
};

} // namespace kazumiru::render
