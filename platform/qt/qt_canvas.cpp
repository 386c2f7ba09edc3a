/*
 * Carries out the drawing core's canvas calls on a QPainter, turning the core's colours,
 * rectangles and point lists into Qt's. Text is drawn in the fonts that the canvas's own
 * QtFontMetrics chose for the painter's device, so what the core measures is what gets drawn.
 */
#include "platform/qt/qt_canvas.h"

#include "notation/panel_geometry.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace kazumiru::render {

QColor qtColor(Color c)
{
    return c.valid ? QColor(c.r, c.g, c.b, c.a) : QColor();
}

Color colorOf(const QColor &color)
{
    if (!color.isValid())
        return Color::none();
    const QColor rgb = color.toRgb();
    return {std::uint8_t(rgb.red()), std::uint8_t(rgb.green()), std::uint8_t(rgb.blue()),
            std::uint8_t(rgb.alpha())};
}

namespace {

QRectF qtRect(const Rect &r)
{
    return {r.x, r.y, r.width, r.height};
}

QPolygonF qtPolygon(const std::vector<Point> &points)
{
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const Point &p : points)
        polygon.append(QPointF(p.x, p.y));
    return polygon;
}

} // namespace

// The painter is borrowed and must outlive the canvas; it must already be painting on its device,
// whose resolution sets the font sizes.
QtCanvas::QtCanvas(QPainter &onto) : painter(onto), measure(onto.device()) { }

void QtCanvas::save()
{
    painter.save();
}

void QtCanvas::restore()
{
    painter.restore();
}

void QtCanvas::transform(const Transform &t)
{
    // True combines the transform with the one in force, so nested calls add up until restore
    // takes them back.
    painter.setTransform(QTransform(t.m11, t.m12, t.m21, t.m22, t.dx, t.dy), true);
}

void QtCanvas::clip(const Rect &box)
{
    painter.setClipRect(qtRect(box), Qt::IntersectClip);
}

void QtCanvas::fillRect(const Rect &box, Color color)
{
    // Color::none() paints nothing, which leaves the paper or image below as it was.
    if (color.valid)
        painter.fillRect(qtRect(box), qtColor(color));
}

void QtCanvas::fillPolygon(const std::vector<Point> &corners, Color color)
{
    // Saved and restored so that antialiasing, pen and brush don't leak into later calls such as
    // fillRect, which sets no hint of its own.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(qtColor(color));
    painter.drawPolygon(qtPolygon(corners));
    painter.restore();
}

void QtCanvas::fillPath(const Path &outline, Color color)
{
    QPainterPath path;
    for (const std::vector<Point> &contour : outline.contours)
        path.addPolygon(qtPolygon(contour));
    // With the winding rule, contours that overlap in the same direction stay filled; the default
    // odd-even rule would leave a hole there.
    path.setFillRule(Qt::WindingFill);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, qtColor(color));
    painter.restore();
}

void QtCanvas::strokeLine(Point from, Point to, double width, Color color)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(qtColor(color), width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
    painter.restore();
}

void QtCanvas::drawText(Point baseline, std::u16string_view text, const Face &face, Color color)
{
    painter.setFont(measure.font(face));
    painter.setPen(qtColor(color));
    painter.drawText(QPointF(baseline.x, baseline.y),
                     QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size())));
}

bool QtCanvas::panelPixels() const
{
    // The transform types are ordered from none and translation up to scaling, rotation and
    // beyond, so any scaling or turning answers false, as does a device of another resolution.
    return painter.deviceTransform().type() <= QTransform::TxTranslate
        && painter.device()->logicalDpiY() == int(geometry::panelDpi);
}

} // namespace kazumiru::render
