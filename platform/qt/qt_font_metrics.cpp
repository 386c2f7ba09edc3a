#include "platform/qt/qt_font_metrics.h"

#include "notation/panel_geometry.h"
#include "platform/qt/fonts.h"

#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kazumiru::render {

namespace {

QString qtString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar *>(text.data()), qsizetype(text.size()));
}

Rect plain(const QRectF &r)
{
    return {r.x(), r.y(), r.width(), r.height()};
}

QFont designFontOf(const Face &face, double points)
{
    return designFont(QString::fromStdU16String(face.family), points, face.italic);
}

// Drawn on the 96 dpi panel raster; `fine` times larger to find the outline's ink.
InkPoints findInkPoints(const QFont &panelSize, QStringView glyph, int fine)
{
    QFont font = panelSize;
    font.setPointSizeF(panelSize.pointSizeF() * fine);
    const QFontMetricsF metrics(font);
    const int size = int(std::ceil(metrics.height() + metrics.maxWidth())) + 4;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(std::lround(geometry::panelDpi / 0.0254)));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::transparent);
    const QPointF origin(2, 2 + metrics.ascent());
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(origin, glyph.toString());
    }
    InkPoints points;
    std::vector<int> rowInk(std::size_t(size), 0);
    int top = -1;
    int bottom = -1;
    auto dark = [&](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]) >= 128;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            rowInk[std::size_t(y)] += dark(x, y) ? 1 : 0;
        if (rowInk[std::size_t(y)] > 0) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    if (top < 0)
        return points;
    // The top right: the rightmost ink near the top, where a brush sign's flourish ends.
    const int band = top + std::max(2, (bottom - top) / 6);
    int right = -1;
    for (int y = top; y <= band; ++y) {
        for (int x = size - 1; x > right; --x) {
            if (dark(x, y)) {
                right = x;
                break;
            }
        }
    }
    // The stroke's thickness across the last panel pixel, not at its very point.
    const int probe = std::max(0, right - fine / 2);
    int y = top;
    while (y < size && !dark(probe, y))
        ++y;
    const int strokeTop = y;
    while (y < size && dark(probe, y))
        ++y;
    const QPointF topRight = QPointF(right + 1 - origin.x(), top - origin.y()) / fine;
    points.topRight = {topRight.x(), topRight.y()};
    points.tipThickness = std::max(fine, y - strokeTop) / double(fine);
    const auto thickest = std::max_element(rowInk.begin(), rowInk.end());
    int from = int(thickest - rowInk.begin());
    int to = from;
    auto thick = [&](int row) { return rowInk[std::size_t(row)] * 2 >= *thickest; };
    while (from > 0 && thick(from - 1))
        --from;
    while (to + 1 < size && thick(to + 1))
        ++to;
    points.strokeMiddle = ((from + to + 1) / 2.0 - origin.y()) / fine;
    points.bottom = (bottom + 1 - origin.y()) / fine;
    int rightmost = right;
    for (int row = top; row <= bottom; ++row) {
        for (int x = size - 1; x > rightmost; --x) {
            if (dark(x, row)) {
                rightmost = x;
                break;
            }
        }
    }
    points.right = (rightmost + 1 - origin.x()) / fine;
    return points;
}

} // namespace

QFont panelFont(const Face &face, const QPaintDevice *device)
{
    const int dpi = device ? device->logicalDpiY() : 0;
    return designFontOf(face, dpi > 0 ? face.points * geometry::panelDpi / dpi : face.points);
}

struct QtFontMetrics::Measured
{
    Face face;
    QFont font; // for the device drawn on
    QFont inkFont; // the same on the 96 dpi panel, to find its glyphs' ink
    QFontMetricsF metrics;
};

QtFontMetrics::QtFontMetrics(const QPaintDevice *on) : device(on)
{
    installFontSubstitutes();
}

QtFontMetrics::~QtFontMetrics() = default;

const QtFontMetrics::Measured &QtFontMetrics::measured(const Face &face) const
{
    if (last && last->face == face)
        return *last;
    for (const auto &m : faces) {
        if (m->face == face) {
            last = m.get();
            return *last;
        }
    }
    const QFont font = panelFont(face, device);
    faces.push_back(std::make_unique<Measured>(
        Measured {face, font, designFontOf(face, face.points),
                  device ? QFontMetricsF(font, device) : QFontMetricsF(font)}));
    last = faces.back().get();
    return *last;
}

const QFont &QtFontMetrics::font(const Face &face) const
{
    return measured(face).font;
}

double QtFontMetrics::ascent(const Face &face) const
{
    return measured(face).metrics.ascent();
}

double QtFontMetrics::descent(const Face &face) const
{
    return measured(face).metrics.descent();
}

double QtFontMetrics::lineHeight(const Face &face) const
{
    return measured(face).metrics.height();
}

double QtFontMetrics::advance(const Face &face, std::u16string_view text) const
{
    return measured(face).metrics.horizontalAdvance(qtString(text));
}

Rect QtFontMetrics::inkBox(const Face &face, std::u16string_view text) const
{
    const QFontMetricsF &metrics = measured(face).metrics;
    return plain(text.size() == 1 ? metrics.boundingRect(QChar(text.front()))
                                  : metrics.tightBoundingRect(qtString(text)));
}

InkPoints QtFontMetrics::inkPoints(const Face &face, std::u16string_view glyph, int fine) const
{
    // Kept for the program's life: the same few glyphs are asked for on every paint.
    static QHash<QString, InkPoints> known;
    const QFont &inkFont = measured(face).inkFont;
    const QString key = inkFont.key() + u'|' + qtString(glyph) + u'|' + QString::number(fine);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const InkPoints points = findInkPoints(inkFont, qtString(glyph), fine);
    known.insert(key, points);
    return points;
}

Path QtFontMetrics::glyphPath(const Face &face, std::u16string_view glyph) const
{
    const QRawFont raw = QRawFont::fromFont(measured(face).font);
    const QList<quint32> indexes = raw.glyphIndexesForString(qtString(glyph));
    Path path;
    QPointF pen;
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(indexes);
    for (qsizetype i = 0; i < indexes.size(); ++i) {
        const QPainterPath outline = raw.pathForGlyph(indexes[i]).translated(pen);
        pen += advances[i];
        for (const QPolygonF &polygon : outline.toFillPolygons()) {
            std::vector<Point> contour;
            contour.reserve(std::size_t(polygon.size()));
            for (const QPointF &p : polygon)
                contour.push_back({p.x(), p.y()});
            path.contours.push_back(std::move(contour));
        }
    }
    return path;
}

} // namespace kazumiru::render
