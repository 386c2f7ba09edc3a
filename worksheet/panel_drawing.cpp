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
    // No state saved and no clip of its own: the slots cut their lines as the panel does, and a
    // sheet's size grows with every clip.
    const QTransform page = painter.worldTransform();
    painter.translate(target.topLeft());
    painter.scale(target.width() / area.width(), target.height() / area.height());
    painter.translate(-area.topLeft());
    render::paintPanel(painter, render::sceneFor(display, false), sheetPanelLayout(panelWidth),
                       paperInk(side));
    painter.setWorldTransform(page);
}

} // namespace kazumiru::worksheet
