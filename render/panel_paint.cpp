#include "render/panel_paint.h"

#include "notation/panel_fit.h"
#include "render/design_faces.h"
#include "render/panel_marks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace kazumiru::render {

namespace {

// A panel drawn smaller shrinks towards the vertical middle of its main line, so its slots
// keep their places relative to one another.
Transform fitTransform(const DisplayValue &display, Side side, const PanelLayout &layout,
                       bool fitToWidth)
{
    const double k = fitToWidth ? fitFactor(display, side, layout) : 1;
    if (k == 1)
        return {};
    const SlotPlace &main = layout.slot(side, mainLine);
    return Transform::scaleAbout(0, main.topLeft.y + main.height / 2.0, k, k);
}

// Drawn smaller by the fit, a slot's text shrinks while a set width's end stays where it is.
void drawSlot(Canvas &canvas, const marks::SlotMarks &slot, const SlotPlace &place,
              const Transform &fit, Color ink, Color fill)
{
    // A slot with nothing to draw changes no pixel; on paper it would still cost its state.
    if (slot.glyphs.empty() && slot.rules.empty() && !(slot.opaque && fill.valid))
        return;
    canvas.save();
    Rect box = fit.mapRect(slot.box);
    if (slot.opaque && fill.valid)
        canvas.fillRect(box, fill);
    if (!place.followsText)
        box.setRight(slot.box.right());
    // A slot cuts its text at its sides; above and below, ink may reach past its box.
    canvas.clip({box.left(), box.top() - box.height, box.width, 3 * box.height});
    canvas.transform(fit);
    for (const marks::Glyph &glyph : slot.glyphs) {
        if (glyph.stretch.isIdentity()) {
            canvas.drawText(glyph.baseline, glyph.text, slot.face, ink);
            continue;
        }
        canvas.save();
        canvas.transform(glyph.stretch);
        canvas.drawText(glyph.baseline, glyph.text, slot.face, ink);
        canvas.restore();
    }
    for (const Rect &rule : slot.rules)
        canvas.fillRect(rule, ink);
    canvas.restore();
}

Point offset(Point p, double dx, double dy)
{
    return {p.x + dx, p.y + dy};
}

// The large sign over a fraction, drawn as strokes so that it fills its blank column from the
// overline above the numerator down to the denominator, and its top meets the overline.
void drawRootSign(Canvas &canvas, const marks::LargeSign &sign, Color ink)
{
    const double t = sign.thickness;
    const double column = sign.column;
    const double x0 = sign.left;
    const double top = sign.top;
    const double bottom = sign.bottom;
    const double h = bottom - top;
    const Point tickStart {x0 + 0.10 * column, top + 0.62 * h};
    const Point tickEnd {x0 + 0.26 * column, top + 0.55 * h};
    const Point foot {x0 + 0.50 * column, bottom};
    const double thick = 2.4 * t;
    canvas.strokeLine(tickStart, tickEnd, t, ink);
    // The thick stroke down to the foot.
    canvas.fillPolygon(
        {tickEnd, offset(tickEnd, thick, -0.35 * thick), offset(foot, 0.5 * thick, 0), foot}, ink);
    // The thin stroke up to the overline: a band t thick, cut level with the overline.
    const double right = sign.right;
    const double dx = t * std::hypot(right - foot.x, h) / h;
    canvas.fillPolygon(
        {foot, offset(foot, dx, 0), {right, top + t}, {right, top}, {right - dx, top}}, ink);
    // A solid end where it meets the overline, however thin the overline.
    const double cap = std::max(t, 2.0);
    const double capWidth = std::max(dx, cap);
    canvas.fillPolygon(
        {{right - capWidth, top}, {right, top}, {right, top + cap}, {right - capWidth, top + cap}},
        ink);
}

Color inkFor(const PanelScene &scene, Side side, const RenderOptions &options)
{
    if (options.ink.valid)
        return options.ink;
    return side == Side::Answer && scene.answerBlue ? answerBlue : black;
}

bool sideShown(const PanelScene &scene, Side side, const RenderOptions &options)
{
    return side == Side::Question ? options.question && scene.questionVisible
                                  : options.answer && scene.answerVisible;
}

Rect panelBox(const PanelLayout &layout)
{
    return {0, 0, double(layout.panel.width), double(layout.panel.height)};
}

// The chosen panels' slot texts and large signs, where they reach, past the panel's edges too.
Rect slotBoxes(const PanelScene &scene, const PanelLayout &layout, const RenderOptions &options)
{
    Rect box;
    const DisplayValue &display = scene.display;
    for (Side side : {Side::Question, Side::Answer}) {
        if (!sideShown(scene, side, options))
            continue;
        const Transform fit = fitTransform(display, side, layout, options.fitToWidth);
        for (int i = 0; i < slotCount; ++i) {
            const std::u16string_view text = marks::slotText(display, side, i);
            if (allSpace(text))
                continue;
            box = box.united(fit.mapRect(slotBox(layout.slot(side, i), text)));
        }
        if (side == Side::Question && scene.rootSignVisible) {
            const SlotPlace &sign = layout.rootSign;
            const double column = layout.question[mainLine].column();
            for (double left : rootSignColumnLefts(display, layout))
                box = box.united(
                    fit.mapRect({left, double(sign.topLeft.y), column, double(sign.height)}));
        }
    }
    return box;
}

} // namespace

bool allSpace(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), [](char16_t c) {
        return c == u' ' || (c >= u'\t' && c <= u'\r') || c == u'\u0085' || c == u'\u00A0'
            || c == u'\u1680' || (c >= u'\u2000' && c <= u'\u200A') || c == u'\u2028'
            || c == u'\u2029' || c == u'\u202F' || c == u'\u205F' || c == u'\u3000';
    });
}

PanelScene sceneFor(const DisplayValue &display, bool blue)
{
    PanelScene scene;
    scene.display = display;
    scene.rootSignVisible = display.rootSign.visible;
    scene.answerBlue = blue;
    return scene;
}

Face headerFace(double points)
{
    return {std::u16string(faces::pGothic), points};
}

double fitFactor(const DisplayValue &display, Side side, const PanelLayout &layout)
{
    return geometry::fitFactor(side == Side::Question ? display.question : display.answer,
                               side == Side::Question,
                               {layout.panel.width, layout.scaleX, layout.fontScale});
}

void paintScene(Canvas &canvas, const PanelScene &scene, const PanelLayout &layout,
                const RenderOptions &options)
{
    const FontMetrics &metrics = canvas.metrics();
    canvas.save();
    const Rect panel {0, 0, double(layout.panel.width), double(layout.panel.height)};
    canvas.clip(panel);
    if (options.background.valid)
        canvas.fillRect(panel, options.background);
    if (options.header) {
        const Color ink = options.ink.valid ? options.ink : black;
        for (const HeaderPrint &print : scene.header) {
            const Face face = headerFace(print.points);
            canvas.drawText({double(print.x), print.y + metrics.ascent(face)}, print.text, face,
                            ink);
        }
    }
    const DisplayValue &display = scene.display;
    const bool panelPixels = canvas.panelPixels();
    std::array<std::optional<marks::SideMarks>, 2> sides;
    for (Side side : {Side::Question, Side::Answer}) {
        if (sideShown(scene, side, options))
            sides[std::size_t(side)]
                = marks::markSide(display, side, layout, scene.rootSignVisible && options.question,
                                  metrics, panelPixels);
    }
    for (const SlotRef &ref : lineStacking) {
        const std::optional<marks::SideMarks> &marks = sides[std::size_t(ref.side)];
        if (!marks)
            continue;
        drawSlot(canvas, marks->slots[std::size_t(ref.index)], layout.slot(ref.side, ref.index),
                 fitTransform(display, ref.side, layout, options.fitToWidth),
                 inkFor(scene, ref.side, options), options.background);
    }
    if (options.question && scene.rootSignVisible) {
        // Over a hidden question the sign stands alone, as the window shows it.
        const marks::SideMarks question = sides[0]
            ? *sides[0]
            : marks::markSide(display, Side::Question, layout, true, metrics, panelPixels);
        canvas.save();
        canvas.transform(fitTransform(display, Side::Question, layout, options.fitToWidth));
        for (const marks::LargeSign &sign : question.signs)
            drawRootSign(canvas, sign, inkFor(scene, Side::Question, options));
        canvas.restore();
    }
    canvas.restore();
}

Rect slotsExtent(const PanelScene &scene, const PanelLayout &layout, const RenderOptions &options)
{
    return slotBoxes(scene, layout, options).intersected(panelBox(layout));
}

Rect sceneExtent(const FontMetrics &metrics, const PanelScene &scene, const PanelLayout &layout,
                 const RenderOptions &options)
{
    Rect box = slotBoxes(scene, layout, options);
    if (options.header) {
        for (const HeaderPrint &print : scene.header) {
            const Face face = headerFace(print.points);
            box = box.united({double(print.x), double(print.y), metrics.advance(face, print.text),
                              metrics.lineHeight(face)});
        }
    }
    return box.intersected(panelBox(layout));
}

} // namespace kazumiru::render
