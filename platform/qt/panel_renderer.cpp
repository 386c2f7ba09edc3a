/*
 * Paints a panel scene on a QPainter through QtCanvas, at the painter's own scale, fitted into a
 * rectangle, or into a new image. The fitted and image forms choose a layout, prepare the painter
 * and then end in paintPanel.
 */
#include "platform/qt/panel_renderer.h"

#include <QPainter>

#include <cmath>

namespace kazumiru::render {

void paintPanel(QPainter &painter, const PanelScene &scene, const PanelLayout &layout,
                const RenderOptions &options)
{
    QtCanvas canvas(painter);
    paintScene(canvas, scene, layout, options);
}

QRectF sceneExtent(const PanelScene &scene, const PanelLayout &layout, const RenderOptions &options)
{
    const QtFontMetrics metrics(nullptr);
    const Rect box = render::sceneExtent(metrics, scene, layout, options);
    return box.isEmpty() ? QRectF() : QRectF(box.x, box.y, box.width, box.height);
}

void paintFitted(QPainter &painter, const QRectF &target, const PanelScene &scene,
                 const RenderOptions &options)
{
    const PanelLayout layout = panelLayout(QSize(geometry::panelWidth, geometry::panelHeight));
    const QRectF extent = sceneExtent(scene, layout, options);
    // An empty extent would make the scale below divide by zero.
    if (extent.isEmpty() || target.isEmpty())
        return;
    // The smaller ratio keeps everything inside: an extent of 400 by 100 in a target of 200 by 100
    // gives 0.5, so it is drawn 200 by 50, starting 25 below the target's top.
    const double s = std::min(target.width() / extent.width(), target.height() / extent.height());
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.left(), target.center().y() - extent.height() * s / 2);
    painter.scale(s, s);
    // The last transform set is the first applied to a point: the extent's corner goes to the
    // origin, then is scaled, then moved into the target.
    painter.translate(-extent.topLeft());
    painter.setClipRect(extent, Qt::IntersectClip);
    paintPanel(painter, scene, layout, options);
    painter.restore();
}

QImage renderPanel(const PanelScene &scene, QSize panel, const RenderOptions &options)
{
    // Opaque as a window's backing store, so text is antialiased the same way.
    QImage image(panel,
                 options.background.valid ? QImage::Format_RGB32
                                          : QImage::Format_ARGB32_Premultiplied);
    // 96 dpi, as the panel's type sizes count.
    const int dotsPerMeter = int(std::lround(geometry::panelDpi / 0.0254));
    // 96 / 0.0254 rounds to 3780. It is set before painting because the canvas sizes its fonts by
    // the image's resolution.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintPanel(painter, scene, panelLayout(panel), options);
    return image;
}

} // namespace kazumiru::render
