/*
 * Draws and measures with the browser's Canvas 2D through small JavaScript functions called from
 * C++. Canvas2d's constructor sets the transform of the page's context, and the drawing calls that
 * follow build on it, in panel pixels. Canvas2dMetrics works on a scratch context instead:
 * advances and line metrics come from measureText, ink from the alpha of rasterised text. Its
 * results go into one store shared by every instance and stay there until forget() empties it.
 */
#include "web/core/canvas_2d.h"

#include "notation/panel_geometry.h"
#include "web/core/web_faces.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <tuple>

// The page's side: each call works on the context the page set in Module.kzContext, strings
// cross as UTF-16 units, colours as rgba bytes.
// clang-format off
EM_JS(void, kz_save, (), { Module.kzContext.save(); });
EM_JS(void, kz_restore, (), { Module.kzContext.restore(); });
// Replaces the whole transform, where kz_transform multiplies onto it. kz_draw_text counts on the
// baseline and alignment set here: its x, y is the left end of the text's baseline.
EM_JS(void, kz_set_ratio, (double ratio), {
    const c = Module.kzContext;
    c.setTransform(ratio, 0, 0, ratio, 0, 0);
    c.textBaseline = 'alphabetic';
    c.textAlign = 'left';
});
EM_JS(void, kz_transform, (double a, double b, double c, double d, double e, double f), {
    Module.kzContext.transform(a, b, c, d, e, f);
});
// Rules and clips fall on whole device pixels, as an aliased painter fills them: the box is
// mapped to the device, its edges rounded, and set there.
EM_JS(void, kz_crisp_box, (double x, double y, double w, double h, int clip, unsigned rgba), {
    const c = Module.kzContext;
    const m = c.getTransform();
    if (m.b !== 0 || m.c !== 0) {
        // The rounding below maps x and y separately, which a rotation or skew does not allow, so
        // the box is drawn unrounded. A quarter turn comes this way too.
        c.beginPath();
        c.rect(x, y, w, h);
        if (clip) { c.clip(); } else { c.fillStyle = Module.kzColour(rgba); c.fill(); }
        return;
    }
    const xs = [m.a * x + m.e, m.a * (x + w) + m.e].map(Math.round).sort((p, q) => p - q);
    const ys = [m.d * y + m.f, m.d * (y + h) + m.f].map(Math.round).sort((p, q) => p - q);
    c.setTransform(1, 0, 0, 1, 0, 0);
    if (clip) {
        // The canvas keeps its clip in device space, so putting the transform back afterwards
        // leaves it in place. A box rounded to no width still clips, and then hides whatever is
        // drawn next.
        c.beginPath();
        c.rect(xs[0], ys[0], xs[1] - xs[0], ys[1] - ys[0]);
        c.clip();
    } else if (xs[1] > xs[0] && ys[1] > ys[0]) {
        // Rounding edges, not widths, keeps neighbours flush: at ratio 1.5 a box from 1 to 2 fills
        // pixels 2 to 3, and one from 2 to 3 fills 3 to 5.
        c.fillStyle = Module.kzColour(rgba);
        c.fillRect(xs[0], ys[0], xs[1] - xs[0], ys[1] - ys[0]);
    }
    c.setTransform(m);
});
// Contours as x, y pairs; counts holds each contour's number of points.
EM_JS(void, kz_fill_contours, (const double *points, const int *counts, int contours, int evenOdd, unsigned rgba), {
    const c = Module.kzContext;
    c.beginPath();
    let at = points >> 3;
    for (let i = 0; i < contours; ++i) {
        // The heap views are indexed by element, so addresses are divided by 4 for ints and 8 for
        // doubles. The point index runs on across contours: their points must lie end to end.
        const n = HEAP32[(counts >> 2) + i];
        for (let k = 0; k < n; ++k, at += 2) {
            if (k === 0) c.moveTo(HEAPF64[at], HEAPF64[at + 1]);
            else c.lineTo(HEAPF64[at], HEAPF64[at + 1]);
        }
        c.closePath();
    }
    c.fillStyle = Module.kzColour(rgba);
    c.fill(evenOdd ? 'evenodd' : 'nonzero');
});
EM_JS(void, kz_stroke_line, (double x1, double y1, double x2, double y2, double width, unsigned rgba), {
    const c = Module.kzContext;
    c.beginPath();
    c.moveTo(x1, y1);
    c.lineTo(x2, y2);
    c.lineWidth = width;
    c.lineCap = 'round';
    c.strokeStyle = Module.kzColour(rgba);
    c.stroke();
});
EM_JS(void, kz_draw_text, (double x, double y, const char16_t *text, int textUnits, const char16_t *font, int fontUnits, unsigned rgba), {
    const c = Module.kzContext;
    c.font = Module.kzString(font, fontUnits);
    c.fillStyle = Module.kzColour(rgba);
    c.fillText(Module.kzString(text, textUnits), x, y);
});
// Advance, ascent and descent of the text in the font, into out[0..2].
EM_JS(void, kz_measure, (const char16_t *font, int fontUnits, const char16_t *text, int textUnits, double *out), {
    const c = Module.kzScratchContext();
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.font = Module.kzString(font, fontUnits);
    const m = c.measureText(Module.kzString(text, textUnits));
    HEAPF64[(out >> 3)] = m.width;
    HEAPF64[(out >> 3) + 1] = m.fontBoundingBoxAscent;
    HEAPF64[(out >> 3) + 2] = m.fontBoundingBoxDescent;
});
// The text drawn black on a transparent scratch canvas at scale, its baseline's origin on a
// whole pixel: the coverage of each pixel, row by row, in memory the caller frees, and in
// dims its width, height and the origin's x and y.
EM_JS(unsigned char *, kz_raster, (const char16_t *font, int fontUnits, const char16_t *text, int textUnits, double scale, int *dims), {
    const c = Module.kzScratchContext();
    const f = Module.kzString(font, fontUnits);
    const t = Module.kzString(text, textUnits);
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.font = f;
    const m = c.measureText(t);
    const pad = 4;
    const left = Math.max(0, m.actualBoundingBoxLeft) * scale;
    const right = Math.max(m.width, m.actualBoundingBoxRight) * scale;
    const up = Math.max(m.fontBoundingBoxAscent, m.actualBoundingBoxAscent) * scale;
    const down = Math.max(m.fontBoundingBoxDescent, m.actualBoundingBoxDescent) * scale;
    const ox = pad + Math.ceil(left);
    const oy = pad + Math.ceil(up);
    const w = ox + Math.ceil(right) + pad;
    const h = oy + Math.ceil(down) + pad;
    const canvas = c.canvas;
    if (canvas.width < w || canvas.height < h) {
        // The canvas only grows, so later glyphs reuse it. Assigning a width or height resets the
        // context's state, which is why the font is set again below.
        canvas.width = Math.max(canvas.width, w);
        canvas.height = Math.max(canvas.height, h);
    }
    c.setTransform(1, 0, 0, 1, 0, 0);
    c.clearRect(0, 0, w, h);
    c.setTransform(scale, 0, 0, scale, ox, oy);
    c.font = f;
    c.textBaseline = 'alphabetic';
    c.textAlign = 'left';
    c.fillStyle = '#000';
    c.fillText(t, 0, 0);
    const pixels = c.getImageData(0, 0, w, h).data;
    const out = _malloc(w * h);
    for (let i = 0; i < w * h; ++i)
        HEAPU8[out + i] = pixels[4 * i + 3];
    HEAP32[(dims >> 2)] = w;
    HEAP32[(dims >> 2) + 1] = h;
    HEAP32[(dims >> 2) + 2] = ox;
    HEAP32[(dims >> 2) + 3] = oy;
    return out;
});
// clang-format on

namespace kazumiru::web {

namespace {

// Red sits in the top byte, alpha in the lowest: opaque red is 0xFF0000FF. Without the casts, a
// red of 128 or more shifted by 24 would not fit an int.
unsigned rgba(render::Color c)
{
    return unsigned(c.r) << 24 | unsigned(c.g) << 16 | unsigned(c.b) << 8 | c.a;
}

int units(std::u16string_view text)
{
    return int(text.size());
}

// One glyph's coverage as the scratch canvas drew it.
struct Raster
{
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
    // Holds memory that kz_raster took with _malloc, hence free and not delete.
    std::unique_ptr<unsigned char, decltype(&std::free)> alpha {nullptr, &std::free};

    unsigned char at(int x, int y) const { return alpha.get()[y * width + x]; }
};

Raster raster(std::u16string_view font, std::u16string_view text, double scale)
{
    int dims[4] = {};
    Raster r;
    r.alpha.reset(kz_raster(font.data(), units(font), text.data(), units(text), scale, dims));
    r.width = dims[0];
    r.height = dims[1];
    r.originX = dims[2];
    r.originY = dims[3];
    return r;
}

// The ink's box: every pixel the text covers at all, as a glyph's own box takes them in.
render::Rect inkOf(const Raster &r, double scale)
{
    // The bounds start inside out, so the first covered pixel sets all four, and a right still at
    // -1 afterwards means blank text such as a space.
    int left = r.width;
    int right = -1;
    int top = r.height;
    int bottom = -1;
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            if (r.at(x, y) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    // Back to unscaled units from the baseline's origin; +1 because right and bottom are the last
    // covered pixels. At scale 2 with originX 10, left 12 and right 15 give x 1 and width 2.
    return {(left - r.originX) / scale, (top - r.originY) / scale, (right + 1 - left) / scale,
            (bottom + 1 - top) / scale};
}

// The canvas's pixels as the core's ink scan reads them, the desktop's scan on the desktop's
// raster.
render::GlyphRaster glyphRaster(const Raster &r)
{
    const std::size_t count = std::size_t(r.width) * std::size_t(r.height);
    return {r.width,
            r.height,
            double(r.originX),
            double(r.originY),
            {r.alpha.get(), r.alpha.get() + count}};
}

// Both are distances from the baseline, taken from the font's bounding box and not from any text's
// ink, so their sum is a line's height.
struct LineMetrics
{
    double ascent = 0;
    double descent = 0;
};

// Kept for the page's life, until its fonts change: the same few glyphs are asked for on
// every paint.
struct Known
{
    std::map<std::u16string, LineMetrics> lines;
    std::map<std::pair<std::u16string, std::u16string>, double> advances;
    // The double is the pixel ratio: a box is read off whole pixels, so one glyph can measure
    // differently at ratio 1 and 2.
    std::map<std::tuple<std::u16string, std::u16string, double>, render::Rect> inkBoxes;
    std::map<std::tuple<std::u16string, std::u16string, int>, render::InkPoints> inkPoints;
};

Known &known()
{
    static Known k;
    return k;
}

// The reference points into the map, whose entries stay put when others are added; it holds until
// forget().
const LineMetrics &lineMetrics(const render::Face &face)
{
    const std::u16string font = pageFont(face);
    auto &lines = known().lines;
    if (const auto found = lines.find(font); found != lines.end())
        return found->second;
    double out[3] = {};
    // Empty text will do, as ascent and descent belong to the font; out[0], the width, goes
    // unused.
    kz_measure(font.data(), units(font), u"", 0, out);
    return lines.emplace(font, LineMetrics {out[1], out[2]}).first->second;
}

} // namespace

std::u16string pageFont(const render::Face &face, double scale)
{
    return cssFont(face.family, geometry::emPixels(face.points) * scale, face.italic);
}

void Canvas2dMetrics::forget()
{
    known() = {};
}

double Canvas2dMetrics::ascent(const render::Face &face) const
{
    return lineMetrics(face).ascent;
}

double Canvas2dMetrics::descent(const render::Face &face) const
{
    return lineMetrics(face).descent;
}

double Canvas2dMetrics::lineHeight(const render::Face &face) const
{
    const LineMetrics &m = lineMetrics(face);
    return m.ascent + m.descent;
}

double Canvas2dMetrics::advance(const render::Face &face, std::u16string_view text) const
{
    // The ratio is left out of the key because advances are measured at scale 1 whatever the
    // canvas.
    std::pair key {pageFont(face), std::u16string(text)};
    auto &advances = known().advances;
    if (const auto found = advances.find(key); found != advances.end())
        return found->second;
    double out[3] = {};
    kz_measure(key.first.data(), units(key.first), text.data(), units(text), out);
    return advances.emplace(std::move(key), out[0]).first->second;
}

render::Rect Canvas2dMetrics::inkBox(const render::Face &face, std::u16string_view text) const
{
    std::tuple key {pageFont(face), std::u16string(text), ratio};
    auto &boxes = known().inkBoxes;
    if (const auto found = boxes.find(key); found != boxes.end())
        return found->second;
    // Drawn at the ratio and divided by it again, so the box is in panel pixels but as fine as the
    // device's.
    const render::Rect box = inkOf(raster(std::get<0>(key), text, ratio), ratio);
    return boxes.emplace(std::move(key), box).first->second;
}

render::InkPoints Canvas2dMetrics::inkPoints(const render::Face &face, std::u16string_view glyph,
                                             int fine) const
{
    // Drawn fine times larger on the panel's own pixels, as the desktop draws it.
    const std::u16string font = pageFont(face, fine);
    std::tuple key {font, std::u16string(glyph), fine};
    auto &points = known().inkPoints;
    if (const auto found = points.find(key); found != points.end())
        return found->second;
    // Scale 1 here, since the enlargement is in the font's size; the ratio plays no part, and
    // canvases of different ratios share the entry.
    const render::InkPoints found
        = render::scanInkPoints(glyphRaster(raster(font, glyph, 1)), fine);
    return points.emplace(std::move(key), found).first->second;
}

render::Path Canvas2dMetrics::glyphPath(const render::Face &, std::u16string_view) const
{
    return {};
}

Canvas2d::Canvas2d(double pixelRatio) : ratio(pixelRatio), measure(pixelRatio)
{
    // Acts on the page's context at once: Module.kzContext must be set by now, and a transform
    // already on it is lost.
    kz_set_ratio(ratio);
}

void Canvas2d::save()
{
    kz_save();
}

void Canvas2d::restore()
{
    kz_restore();
}

void Canvas2d::transform(const render::Transform &t)
{
    // x becomes m11 * x + m21 * y + dx, and y becomes m12 * x + m22 * y + dy, before the transform
    // already in force is applied.
    kz_transform(t.m11, t.m12, t.m21, t.m22, t.dx, t.dy);
}

void Canvas2d::clip(const render::Rect &box)
{
    // A clip can only narrow the one before it; restore() brings back the wider one.
    kz_crisp_box(box.x, box.y, box.width, box.height, 1, 0);
}

void Canvas2d::fillRect(const render::Rect &box, render::Color color)
{
    // An invalid colour paints nothing, here as in the other fills, lines and text.
    if (color.valid)
        kz_crisp_box(box.x, box.y, box.width, box.height, 0, rgba(color));
}

namespace {

void fillContours(const std::vector<std::vector<render::Point>> &contours, bool evenOdd,
                  render::Color color)
{
    if (!color.valid)
        return;
    std::vector<double> points;
    std::vector<int> counts;
    for (const std::vector<render::Point> &contour : contours) {
        counts.push_back(int(contour.size()));
        for (const render::Point &p : contour) {
            points.push_back(p.x);
            points.push_back(p.y);
        }
    }
    // The page reads both arrays during the call, so they may go when it returns.
    kz_fill_contours(points.data(), counts.data(), int(counts.size()), evenOdd ? 1 : 0,
                     rgba(color));
}

} // namespace

void Canvas2d::fillPolygon(const std::vector<render::Point> &corners, render::Color color)
{
    // As the desktop's painter fills a polygon: odd-even.
    fillContours({corners}, true, color);
}

void Canvas2d::fillPath(const render::Path &outline, render::Color color)
{
    fillContours(outline.contours, false, color);
}

void Canvas2d::strokeLine(render::Point from, render::Point to, double width, render::Color color)
{
    if (color.valid)
        kz_stroke_line(from.x, from.y, to.x, to.y, width, rgba(color));
}

void Canvas2d::drawText(render::Point baseline, std::u16string_view text, const render::Face &face,
                        render::Color color)
{
    if (!color.valid)
        return;
    // The font keeps its panel size because the context's transform already enlarges it; passing
    // the ratio would enlarge it twice.
    const std::u16string font = pageFont(face);
    kz_draw_text(baseline.x, baseline.y, text.data(), units(text), font.data(), units(font),
                 rgba(color));
}

bool Canvas2d::panelPixels() const
{
    // Exactly 1, where a panel pixel is a device pixel; transforms added since are not looked at.
    return ratio == 1;
}

} // namespace kazumiru::web
