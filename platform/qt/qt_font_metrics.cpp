/*
 * Measures text, finds glyph ink and extracts glyph outlines with Qt's fonts, for one paint
 * device. Nearly every question goes through measured(), which builds a face's fonts and metrics
 * once and keeps them. Ink points come from a glyph painted into an image at panel resolution and
 * scanned by the core, and are kept in a table shared by all instances.
 */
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
    // Room for the tallest line plus the widest character, with 4 pixels to spare: a height of 20
    // and a width of 30.5 give 51 + 4 = 55. The origin's offset of 2 uses half of the spare as a
    // margin at the left and top.
    const int size = int(std::ceil(metrics.height() + metrics.maxWidth())) + 4;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(std::lround(geometry::panelDpi / 0.0254)));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::transparent);
    const QPointF origin(2, 2 + metrics.ascent());
    {
        // The block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(origin, glyph.toString());
    }
    GlyphRaster raster {size, size, origin.x(), origin.y(), {}};
    // One byte for each pixel, row by row: in a raster 55 wide, x 3 of row 2 is at 2 * 55 + 3 =
    // 113. Black ink on a transparent image makes the alpha alone the coverage.
    raster.coverage.resize(std::size_t(size) * std::size_t(size));
    for (int y = 0; y < size; ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x)
            raster.coverage[std::size_t(y) * std::size_t(size) + std::size_t(x)]
                = std::uint8_t(qAlpha(line[x]));
    }
    return scanInkPoints(raster, fine);
}

} // namespace

// On a 1200 dpi printer 12 points become 12 * 96 / 1200 = 0.96, which is 16 device pixels, as 12
// points are at 96 dpi. Without a device, or with one that reports no resolution, the points stay
// as they are.
QFont panelFont(const Face &face, const QPaintDevice *device)
{
    const int dpi = device ? device->logicalDpiY() : 0;
    return designFontOf(face, dpi > 0 ? face.points * geometry::panelDpi / dpi : face.points);
}

// What is worked out once for each face and then looked up.
struct QtFontMetrics::Measured
{
    Face face;
    QFont font; // for the device drawn on
    QFont inkFont; // the same on the 96 dpi panel, to find its glyphs' ink
    QFontMetricsF metrics;
};

// The device is kept as a bare pointer and read whenever a new face is measured, so it must
// outlive this object. The substitutes are installed before the first font is made.
QtFontMetrics::QtFontMetrics(const QPaintDevice *on) : device(on)
{
    installFontSubstitutes();
}

// Defined here, where Measured is complete, because the unique_ptrs in the header need its full
// type to delete it.
QtFontMetrics::~QtFontMetrics() = default;

// Tries the last face, then the others, then builds a new entry. Each entry has its own
// allocation, so references handed out, and the pointer in last, stay good when the vector grows.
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
    // For a longer text the tight box is needed, as a string's plain bounding box can take in more
    // than its ink.
    return plain(text.size() == 1 ? metrics.boundingRect(QChar(text.front()))
                                  : metrics.tightBoundingRect(qtString(text)));
}

InkPoints QtFontMetrics::inkPoints(const Face &face, std::u16string_view glyph, int fine) const
{
    // Kept for the program's life: the same few glyphs are asked for on every paint.
    static QHash<QString, InkPoints> known;
    const QFont &inkFont = measured(face).inkFont;
    // Keyed by the panel font, not the device's, so a printer and the window share an entry; the
    // scale is part of the key because it changes the scan.
    const QString key = inkFont.key() + u'|' + qtString(glyph) + u'|' + QString::number(fine);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    const InkPoints points = findInkPoints(inkFont, qtString(glyph), fine);
    known.insert(key, points);
    return points;
}

// Characters map straight to glyphs, without shaping. Each outline is shifted by the advances
// before it: after advances of 10 and 12 the third glyph starts at 22. Curves are flattened, as
// the core's contours hold only points.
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
