#pragma once

#include "render/canvas.h"
#include "render/font_metrics.h"

#include <map>
#include <string>
#include <vector>

// The panel's canvas and font metrics on a browser's Canvas 2D context: the one the page hands
// the module (Module.kzContext) for a paint, drawn in panel pixels at the device pixel ratio.
namespace kazumiru::web {

// Measures as text is drawn on a canvas of this pixel ratio: advances and line metrics from
// the context, ink found on the canvas's own pixels (ink points on the 96 dpi panel's, as the
// desktop finds them).
class Canvas2dMetrics final : public render::FontMetrics
{
public:
    explicit Canvas2dMetrics(double pixelRatio) : ratio(pixelRatio) { }

    double ascent(const render::Face &face) const override;
    double descent(const render::Face &face) const override;
    double lineHeight(const render::Face &face) const override;
    double advance(const render::Face &face, std::u16string_view text) const override;
    render::Rect inkBox(const render::Face &face, std::u16string_view text) const override;
    render::InkPoints inkPoints(const render::Face &face, std::u16string_view glyph,
                                int fine) const override;
    // Canvas 2D hands out no glyph outlines; the marks draw the panel without them.
    render::Path glyphPath(const render::Face &face, std::u16string_view glyph) const override;

    // What was measured, forgotten once the page's fonts change (a web font arrives).
    static void forget();

private:
    double ratio;
};

class Canvas2d final : public render::Canvas
{
public:
    // The context's transform is set to the pixel ratio: the marks draw in panel pixels.
    explicit Canvas2d(double pixelRatio);

    void save() override;
    void restore() override;
    void transform(const render::Transform &t) override;
    void clip(const render::Rect &box) override;
    void fillRect(const render::Rect &box, render::Color color) override;
    void fillPolygon(const std::vector<render::Point> &corners, render::Color color) override;
    void fillPath(const render::Path &outline, render::Color color) override;
    void strokeLine(render::Point from, render::Point to, double width,
                    render::Color color) override;
    void drawText(render::Point baseline, std::u16string_view text, const render::Face &face,
                  render::Color color) override;
    bool panelPixels() const override;
    const render::FontMetrics &metrics() const override { return measure; }

private:
    double ratio;
    Canvas2dMetrics measure;
};

// The font a face is drawn in on the page, its size in whole pixels of the 96 dpi panel
// times scale.
std::u16string pageFont(const render::Face &face, double scale = 1);

} // namespace kazumiru::web
