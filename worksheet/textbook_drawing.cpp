/*
 * Measures a textbook-set problem without a painter, and draws one scaled into a target rectangle.
 * Both paths go through textbookSide, but drawing lays the boxes out again with the canvas's own
 * metrics, so its scale comes from that fresh area.
 */
#include "worksheet/textbook_drawing.h"

#include "platform/qt/qt_canvas.h"
#include "render/textbook_layout.h"

#include <QPainter>

namespace kazumiru::worksheet {

render::Rect textbookArea(const std::vector<MathBox> &boxes, double wrapWidth,
                          std::u16string_view japaneseFamily)
{
    const render::QtFontMetrics metrics(nullptr);
    return textbookSide(boxes, metrics, wrapWidth, japaneseFamily).area;
}

void drawTextbook(QPainter &painter, const QRectF &target, const std::vector<MathBox> &boxes,
                  double wrapWidth, std::u16string_view japaneseFamily)
{
    if (target.isEmpty())
        return;
    const QTransform page = painter.worldTransform();
    render::QtCanvas canvas(painter);
    const auto [block, area] = textbookSide(boxes, canvas.metrics(), wrapWidth, japaneseFamily);
    if (!area.isEmpty()) {
        // Points pass through these calls in reverse: area's corner moves to the origin, is
        // scaled, then lands on target's corner. A 200-wide area in a 100-wide target scales by
        // 0.5.
        painter.translate(target.topLeft());
        painter.scale(target.width() / area.width, target.height() / area.height);
        painter.translate(-area.x, -area.y);
        render::paintTextbook(canvas, block, {0, -block.baseline}, render::black);
    }
    // Puts back the caller's transform, so the shift and scale don't carry into later drawing.
    painter.setWorldTransform(page);
}

std::u16string_view textbookJapaneseFamily(const Worksheet &sheet)
{
    return textbookJapaneseFamily(sheet.primarySchool);
}

} // namespace kazumiru::worksheet
