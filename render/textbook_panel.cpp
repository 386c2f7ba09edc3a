#include "render/textbook_panel.h"

#include "notation/panel_fit.h"
#include "render/design_faces.h"

#include <algorithm>

namespace kazumiru::render {

TextbookOnPanel textbookOnPanel(const FontMetrics &metrics, const PanelLayout &layout, Side side,
                                const std::vector<MathBox> &boxes, bool fitToWidth)
{
    const SlotPlace &main = layout.slot(side, mainLine);
    // The answer's panel starts with a blank column: its first character stands one further.
    const double left = main.topLeft.x + (side == Side::Answer ? main.column() : 0);
    const double room = std::max(1.0, layout.panel.width - left); // where a plain line wraps
    TextbookStyle style;
    style.points = main.points;
    // A wrapped line's two lines stand where the panel's upper and lower lines do.
    const SlotPlace &upper = layout.slot(side, upperLine);
    const SlotPlace &lower = layout.slot(side, lowerLine);
    const double em = main.points * 96.0 / 72.0;
    if (lower.topLeft.y > upper.topLeft.y)
        style.lineSpacing = (lower.topLeft.y - upper.topLeft.y) / em;
    TextbookOnPanel set;
    set.block = layTextbook(boxes, metrics, style, room);
    // The panel holds a plain line on two lines; a longer one is set smaller to keep to two,
    // down to the panel's smallest fit, as a panel's long line is.
    double wrapFit = 1;
    while (fitToWidth && set.block.lines > 2 && wrapFit > geometry::minimumFit) {
        wrapFit = std::max(geometry::minimumFit, wrapFit - 0.05);
        set.block = layTextbook(boxes, metrics, style, (left + room) / wrapFit - left);
    }
    // On the panel's main line, as the panel's own first line stands.
    const double baseline
        = main.topLeft.y + metrics.ascent({std::u16string(faces::mincho), main.points});
    const double middle = main.topLeft.y + main.height / 2.0;
    // A wrapped line is centred on the main line, as the panel shows a split one.
    set.origin = {
        left, set.block.lines > 1 ? middle - set.block.height / 2 : baseline - set.block.baseline};
    set.fitCentre = {0, middle};
    // Shrunk towards the panel's left edge as the slots are, the side's left moving in with it.
    const double right = left + set.block.width;
    if (fitToWidth && right > layout.panel.width)
        set.fit = std::max(geometry::minimumFit, layout.panel.width / right);
    set.fit = std::min(set.fit, wrapFit);
    return set;
}

void paintTextbookOnPanel(Canvas &canvas, const PanelLayout &layout, const TextbookOnPanel &set,
                          Color ink)
{
    canvas.save();
    canvas.clip({0, 0, double(layout.panel.width), double(layout.panel.height)});
    if (set.fit != 1)
        canvas.transform(Transform::scaleAbout(set.fitCentre.x, set.fitCentre.y, set.fit, set.fit));
    paintTextbook(canvas, set.block, set.origin, ink);
    canvas.restore();
}

void paintTextbookScene(Canvas &canvas, const PanelScene &scene, const PanelLayout &layout,
                        const TextbookLines &lines, RenderOptions options)
{
    const bool question = options.question && scene.questionVisible;
    const bool answer = options.answer && scene.answerVisible;
    options.question = false;
    options.answer = false;
    paintScene(canvas, scene, layout, options);
    const bool blue = scene.answerBlue && !options.ink.valid;
    const Color ink = options.ink.valid ? options.ink : black;
    if (question)
        paintTextbookOnPanel(canvas, layout,
                             textbookOnPanel(canvas.metrics(), layout, Side::Question,
                                             lines.question, options.fitToWidth),
                             ink);
    if (answer)
        paintTextbookOnPanel(canvas, layout,
                             textbookOnPanel(canvas.metrics(), layout, Side::Answer, lines.answer,
                                             options.fitToWidth),
                             blue ? answerBlue : ink);
}

} // namespace kazumiru::render
