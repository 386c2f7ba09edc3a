// The Qt side of the drawing's seams: what the font metrics report is where the canvas puts
// ink, on the panel's raster and on a device of another resolution.
#include "platform/qt/qt_canvas.h"
#include "render/design_faces.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace kazumiru;
using namespace kazumiru::render;

namespace {

constexpr Point origin {40, 140};

QImage blankImage(int dpi = 96)
{
    QImage image(320, 220, QImage::Format_RGB32);
    image.setDotsPerMeterX(int(std::lround(dpi / 0.0254)));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::white);
    return image;
}

bool dark(const QImage &image, int x, int y)
{
    return qGray(image.pixel(x, y)) < 128;
}

// The dark pixels' box, and how many there are.
struct Ink
{
    QRect box;
    int count = 0;
};

Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (dark(image, x, y)) {
                ink.box |= QRect(x, y, 1, 1);
                ++ink.count;
            }
        }
    }
    return ink;
}

// Rows [first, last] of dark pixels in one column.
std::pair<int, int> darkRows(const QImage &image, int x)
{
    int first = -1;
    int last = -1;
    for (int y = 0; y < image.height(); ++y) {
        if (dark(image, x, y)) {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return {first, last};
}

Face face(std::u16string_view family, double points = 48, bool italic = false)
{
    return {std::u16string(family), points, italic};
}

} // namespace

class TestQtCanvas : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void outlineFillsWhereTextDraws_data();
    void outlineFillsWhereTextDraws();
    void mathConstantsMatchTheDrawnStrokes_data();
    void mathConstantsMatchTheDrawnStrokes();
    void metricsKeepPanelPixelsOnAnyDevice_data();
    void metricsKeepPanelPixelsOnAnyDevice();
    void italicFaceLeans();
};

void TestQtCanvas::outlineFillsWhereTextDraws_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("glyph");
    for (std::u16string_view family : {faces::mincho, faces::gyosho}) {
        const QString name = QString::fromStdU16String(std::u16string(family));
        for (const QString &glyph : {u"√"_qs, u"２"_qs, u"ａ"_qs, u"問"_qs})
            QTest::newRow(qPrintable(name + u' ' + glyph)) << name << glyph;
    }
}

// A size variant of a sign is drawn as a filled outline: it must stand where the glyph does.
void TestQtCanvas::outlineFillsWhereTextDraws()
{
    QFETCH(QString, family);
    QFETCH(QString, glyph);
    const Face f = face(family.toStdU16String());
    QImage asText = blankImage();
    QImage asPath = blankImage();
    {
        QPainter painter(&asText);
        QtCanvas(painter).drawText(origin, glyph.toStdU16String(), f, black);
    }
    {
        QPainter painter(&asPath);
        QtCanvas canvas(painter);
        Path outline = canvas.metrics().glyphPath(f, glyph.toStdU16String());
        QVERIFY(!outline.isEmpty());
        for (auto &contour : outline.contours) {
            for (Point &p : contour)
                p = {p.x + origin.x, p.y + origin.y};
        }
        canvas.fillPath(outline, black);
    }
    const Ink text = inkOf(asText);
    const Ink path = inkOf(asPath);
    QVERIFY(text.count > 50);
    for (const auto &[a, b] : {std::pair {text.box.left(), path.box.left()},
                               {text.box.right(), path.box.right()},
                               {text.box.top(), path.box.top()},
                               {text.box.bottom(), path.box.bottom()}})
        QVERIFY2(std::abs(a - b) <= 1, qPrintable(u"%1 / %2"_qs.arg(a).arg(b)));
    QVERIFY2(std::abs(text.count - path.count) <= text.count / 10,
             qPrintable(u"%1 / %2"_qs.arg(text.count).arg(path.count)));
}

void TestQtCanvas::mathConstantsMatchTheDrawnStrokes_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::newRow("mincho") << QString::fromStdU16String(std::u16string(faces::mincho)) << 48.0;
    QTest::newRow("gyosho") << QString::fromStdU16String(std::u16string(faces::gyosho)) << 48.0;
    QTest::newRow("gyosho small") << QString::fromStdU16String(std::u16string(faces::gyosho))
                                  << 29.0;
}

// The fraction bar stands on the axis the minus sign's stroke marks, as thick as the bar glyph.
void TestQtCanvas::mathConstantsMatchTheDrawnStrokes()
{
    QFETCH(QString, family);
    QFETCH(double, points);
    const Face f = face(family.toStdU16String(), points);
    QImage minus = blankImage();
    QImage bar = blankImage();
    MathConstants constants;
    {
        QPainter painter(&minus);
        QtCanvas canvas(painter);
        constants = canvas.metrics().mathConstants(f, 1);
        canvas.drawText(origin, u"－", f, black);
    }
    {
        QPainter painter(&bar);
        QtCanvas(painter).drawText(origin, u"―", f, black);
    }
    // The minus sign's stroke in its middle column: the brush face's tail lies to one side.
    const Ink minusInk = inkOf(minus);
    const auto [strokeTop, strokeBottom] = darkRows(minus, minusInk.box.center().x());
    const double strokeMiddle = (strokeTop + strokeBottom + 1) / 2.0;
    QVERIFY2(std::abs(origin.y - constants.axisHeight - strokeMiddle) <= 1.5,
             qPrintable(
                 u"axis %1, stroke %2"_qs.arg(origin.y - constants.axisHeight).arg(strokeMiddle)));
    QVERIFY(constants.axisHeight > 0);
    // A brush bar tapers: the rule is as thick as its ink is high at its thickest.
    const int barHeight = inkOf(bar).box.height();
    QVERIFY2(std::abs(constants.ruleThickness - barHeight) <= 1.5,
             qPrintable(u"rule %1, drawn %2"_qs.arg(constants.ruleThickness).arg(barHeight)));
}

void TestQtCanvas::metricsKeepPanelPixelsOnAnyDevice_data()
{
    QTest::addColumn<int>("dpi");
    QTest::newRow("72 dpi") << 72;
    QTest::newRow("300 dpi") << 300;
    QTest::newRow("1200 dpi") << 1200;
}

// A PDF page or a printer gets type of the same panel pixels: the marks placed by the metrics
// then land where the panel's would.
void TestQtCanvas::metricsKeepPanelPixelsOnAnyDevice()
{
    QFETCH(int, dpi);
    const Face f = face(faces::mincho);
    const QImage panel = blankImage();
    const QImage other = blankImage(dpi);
    const QtFontMetrics onPanel(&panel);
    const QtFontMetrics onOther(&other);
    for (const char16_t *text : {u"２", u"３ｘ＋５", u"√"}) {
        QVERIFY(std::abs(onPanel.advance(f, text) - onOther.advance(f, text)) < 1);
        const Rect a = onPanel.inkBox(f, text);
        const Rect b = onOther.inkBox(f, text);
        QVERIFY(std::abs(a.top() - b.top()) < 1.5 && std::abs(a.right() - b.right()) < 1.5);
    }
    QVERIFY(std::abs(onPanel.ascent(f) - onOther.ascent(f)) < 1);
    QCOMPARE(onOther.inkPoints(f, u"√", 1).topRight.x, onPanel.inkPoints(f, u"√", 1).topRight.x);
}

// The italic face slants: its upright stroke's ink stands further right at the top.
void TestQtCanvas::italicFaceLeans()
{
    auto leanOf = [](bool italic) {
        QImage image = blankImage();
        {
            QPainter painter(&image);
            QtCanvas(painter).drawText(origin, u"I", face(faces::pGothic, 48, italic), black);
        }
        const Ink ink = inkOf(image);
        auto leftmost = [&](int y) {
            for (int x = 0; x < image.width(); ++x) {
                if (dark(image, x, y))
                    return x;
            }
            return -1;
        };
        return leftmost(ink.box.top() + 2) - leftmost(ink.box.bottom() - 2);
    };
    QVERIFY2(std::abs(leanOf(false)) <= 1, qPrintable(QString::number(leanOf(false))));
    QVERIFY2(leanOf(true) >= 5, qPrintable(QString::number(leanOf(true))));
}

QTEST_MAIN(TestQtCanvas)
#include "tst_qt_canvas.moc"
