#pragma once

#include "render/font_metrics.h"
#include "render/shapes.h"

#include <string_view>
#include <vector>

// What the panel's marks draw on, in panel pixels from the panel's top-left corner. A
// platform paints it onto its own surface: a window, an image, a PDF page, a browser canvas.
namespace kazumiru::render {

class Canvas
{
public:
    virtual ~Canvas() = default;
    virtual void save() = 0;
    virtual void restore() = 0;
    // Applies t before the transform already in place.
    virtual void transform(const Transform &t) = 0;
    // Cuts everything drawn after it to the box, within the clip already in place.
    virtual void clip(const Rect &box) = 0;
    // Rules and backgrounds: crisp on the pixels they cover.
    virtual void fillRect(const Rect &box, Color color) = 0;
    // Drawn strokes: antialiased.
    virtual void fillPolygon(const std::vector<Point> &corners, Color color) = 0;
    virtual void fillPath(const Path &outline, Color color) = 0;
    virtual void strokeLine(Point from, Point to, double width, Color color) = 0; // round ends
    virtual void drawText(Point baseline, std::u16string_view text, const Face &face, Color color)
        = 0;
    // Whether the canvas is a 96 dpi raster drawn 1:1, where glyphs are hinted to its pixels.
    virtual bool panelPixels() const = 0;
    // What text drawn on this canvas measures.
    virtual const FontMetrics &metrics() const = 0;
};

} // namespace kazumiru::render
