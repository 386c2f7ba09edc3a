#include "worksheet/panel_drawing.h"

#include "platform/qt/panel_renderer.h"

#include <QPainter>

namespace kazumiru::worksheet {

void drawPanel(QPainter &painter, const QRectF &target, const DisplayValue &display, PanelSide side,
               int panelWidth)
{
    const render::Rect used = usedArea(display, side, panelWidth);
    const QRectF area(used.x, used.y, used.width, used.height);
    if (area.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / area.width(), target.height() / area.height());
    painter.translate(-area.topLeft());
    painter.setClipRect(area, Qt::IntersectClip);
    render::paintPanel(painter, render::sceneFor(display, false), sheetPanelLayout(panelWidth),
                       paperInk(side));
    painter.restore();
}

} // namespace kazumiru::worksheet
