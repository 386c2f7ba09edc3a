#include "panel_renderer.h"

#include "layout/layout_pass.h"
#include "panel_number.h"
#include "qt_canvas.h"

#include <QPainter>

#include <cmath>

namespace kazumiru::render {

namespace {

Color plain(const QColor &colour)
{
    if (!colour.isValid())
        return Color::none();
    const QColor rgb = colour.toRgb();
    return {std::uint8_t(rgb.red()), std::uint8_t(rgb.green()), std::uint8_t(rgb.blue()),
            std::uint8_t(rgb.alpha())};
}

PaintOptions plain(const RenderOptions &options)
{
    return {options.question,          options.answer,     options.header,
            plain(options.background), plain(options.ink), options.fitToWidth};
}

SceneView plain(const PanelScene &scene)
{
    SceneView view {&scene.display,      scene.questionVisible, scene.rootSignVisible,
                    scene.answerVisible, scene.answerBlue,      {}};
    view.header.reserve(std::size_t(scene.header.size()));
    for (const HeaderPrint &print : scene.header)
        view.header.push_back({print.text.toStdU16String(), print.points, print.x, print.y});
    return view;
}

} // namespace

HeaderPrint numberHeader(qint64 questionNo)
{
    const PixelPoint at = layout::headerPlaces(geometry::panelWidth).number;
    return {u"No."_qs + QString::fromStdU16String(panelNumber(double(questionNo))),
            layout::numberHeaderPoints, at.x, at.y};
}

HeaderPrint countHeader(double questionTotal, int panelWidth)
{
    const PixelPoint at = layout::headerPlaces(panelWidth).count;
    return {u"全"_qs + QString::fromStdU16String(panelNumber(questionTotal)) + u"問"_qs,
            layout::countHeaderPoints, at.x, at.y};
}

PanelScene sceneFor(const DisplayValue &display, bool blue)
{
    PanelScene scene;
    scene.display = display;
    scene.rootSignVisible = display.rootSign.visible;
    scene.answerBlue = blue;
    return scene;
}

void paintPanel(QPainter &painter, const PanelScene &scene, const PanelLayout &layout,
                const RenderOptions &options)
{
    QtCanvas canvas(painter);
    paintScene(canvas, plain(scene), layout, plain(options));
}

QRectF sceneExtent(const PanelScene &scene, const PanelLayout &layout, const RenderOptions &options)
{
    const QtFontMetrics metrics(nullptr);
    const Rect box = render::sceneExtent(metrics, plain(scene), layout, plain(options));
    return box.isEmpty() ? QRectF() : QRectF(box.x, box.y, box.width, box.height);
}

void paintFitted(QPainter &painter, const QRectF &target, const PanelScene &scene,
                 const RenderOptions &options)
{
    const PanelLayout layout = panelLayout(QSize(geometry::panelWidth, geometry::panelHeight));
    const QRectF extent = sceneExtent(scene, layout, options);
    if (extent.isEmpty() || target.isEmpty())
        return;
    const double s = std::min(target.width() / extent.width(), target.height() / extent.height());
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    painter.translate(target.left(), target.center().y() - extent.height() * s / 2);
    painter.scale(s, s);
    painter.translate(-extent.topLeft());
    painter.setClipRect(extent, Qt::IntersectClip);
    paintPanel(painter, scene, layout, options);
    painter.restore();
}

QImage renderPanel(const PanelScene &scene, QSize panel, const RenderOptions &options)
{
    // Opaque as a window's backing store, so text is antialiased the same way.
    QImage image(panel,
                 options.background.isValid() ? QImage::Format_RGB32
                                              : QImage::Format_ARGB32_Premultiplied);
    // 96 dpi, as the panel's type sizes count.
    const int dotsPerMeter = int(std::lround(geometry::panelDpi / 0.0254));
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintPanel(painter, scene, panelLayout(panel), options);
    return image;
}

} // namespace kazumiru::render
