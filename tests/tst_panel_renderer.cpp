// The panel renderer, measured as ink in rendered images: where the large root sign stands,
// and that the window's panel draws exactly what a bare renderer draws.
#include "panel_renderer.h"
#include "problem_set.h"
#include "window_fixture.h"

#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include <optional>

using namespace kazumiru;
using namespace kazumiru::render;

namespace {

// The projector's full screen: the panel of a 1920 x 1080 window.
const QSize fullScreenPanel(1872, 881);
const QSize startPanel(geometry::panelWidth, geometry::panelHeight);

DisplayValue typesetLine(const QString &line)
{
    DisplayValue display;
    std::u16string text = line.toStdU16String();
    typesetQuestion(display, text, LineKind::Notation);
    return display;
}

// Black ink on white, the question panel only, no header.
QImage questionInk(const DisplayValue &display, QSize panel, bool rootSign)
{
    PanelScene scene = sceneFor(display, false);
    scene.rootSignVisible = rootSign;
    RenderOptions options;
    options.answer = false;
    options.header = false;
    options.background = Qt::white;
    return renderPanel(scene, panel, options).convertToFormat(QImage::Format_RGB32);
}

bool dark(QRgb pixel)
{
    return qGray(pixel) < 128;
}

bool dark(const QImage &image, int x, int y)
{
    return dark(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]);
}

struct Span
{
    int first = -1;
    int last = -1;
    bool empty() const { return first < 0; }
};

// Columns holding ink that one image has and the other has not.
Span differingColumns(const QImage &with, const QImage &without)
{
    Span span;
    for (int x = 0; x < with.width(); ++x) {
        for (int y = 0; y < with.height(); ++y) {
            if (dark(with, x, y) && !dark(without, x, y)) {
                if (span.first < 0)
                    span.first = x;
                span.last = x;
                break;
            }
        }
    }
    return span;
}

// The left end of the lowest horizontal stroke at least minLength long that starts right of
// a column: a fraction bar on the main line lies below the overline above its numerator.
std::optional<int> lowestRuleStart(const QImage &image, int minLength, int after)
{
    for (int y = image.height() - 1; y >= 0; --y) {
        int run = 0;
        for (int x = after + 1; x < image.width(); ++x) {
            run = dark(image, x, y) ? run + 1 : 0;
            if (run >= minLength)
                return x - run + 1;
        }
    }
    return std::nullopt;
}

// The rightmost ink left of a column.
int lastInkBefore(const QImage &image, int column)
{
    for (int x = column - 1; x >= 0; --x) {
        for (int y = 0; y < image.height(); ++y) {
            if (dark(image, x, y))
                return x;
        }
    }
    return -1;
}

QStringList sampleFiles()
{
    QStringList files;
    QDirIterator it(QStringLiteral(KAZUMIRU_EXAMPLES), {u"*.txt"_qs}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    files.sort();
    return files;
}

QImage rgb(const QImage &image)
{
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

class TestPanelRenderer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rootSignStandsInItsColumn_data();
    void rootSignStandsInItsColumn();
    void windowDrawsWhatTheRendererDraws_data();
    void windowDrawsWhatTheRendererDraws();
    void surrogatePairIsOneCell();
};

void TestPanelRenderer::rootSignStandsInItsColumn_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QSize>("panel");
    // Digits keep the question in the upright face, letters put it in the brush face.
    const QString upright = u"1+2+3+4+5+6+7+8"_qs;
    const QString brush = u"a+b+x+y+a+b+x+y"_qs;
    for (int columns = 0; columns <= 14; ++columns) {
        for (const QSize &panel : {startPanel, fullScreenPanel}) {
            const char *scale = panel == startPanel ? "scale 1" : "full screen";
            QTest::addRow("%d columns, upright, %s", columns, scale)
                << upright.left(columns) + u"r[1/2]"_qs << panel;
            QTest::addRow("%d columns, brush, %s", columns, scale)
                << brush.left(columns) + u"r[x/2]"_qs << panel;
        }
    }
    // Earlier fractions and exponents make fewer columns than characters.
    QTest::newRow("after two fractions") << u"[1/2]+[1/2]+r[1/2]"_qs << startPanel;
    QTest::newRow("after exponents, full screen") << u"x^2+y^2+r[x/2]"_qs << fullScreenPanel;
    QTest::newRow("after characters beyond the BMP")
        << u"\U00020BB7+\U00020BB7+r[1/2]"_qs << startPanel;
}

void TestPanelRenderer::rootSignStandsInItsColumn()
{
    QFETCH(QString, line);
    QFETCH(QSize, panel);
    const DisplayValue display = typesetLine(line);
    QVERIFY(display.rootSign.visible);
    questionInk(display, panel, true); // see windowDrawsWhatTheRendererDraws
    const QImage with = questionInk(display, panel, true);
    const QImage without = questionInk(display, panel, false);
    const Span sign = differingColumns(with, without);
    QVERIFY(!sign.empty());
    const double column = panelLayout(panel).question[mainLine].column();
    const std::optional<int> bar = lowestRuleStart(without, int(column * 0.8), sign.first);
    QVERIFY(bar);
    // The blank column lies between the last ink of the text before it and the fraction bar.
    const int before = lastInkBefore(without, *bar - int(column / 2));
    QVERIFY2(
        sign.first > before,
        qPrintable(
            u"sign starts at %1, the text before it ends at %2"_qs.arg(sign.first).arg(before)));
    QVERIFY2(sign.last < *bar,
             qPrintable(u"sign ends at %1, the fraction starts at %2"_qs.arg(sign.last).arg(*bar)));
    QVERIFY2(
        sign.last - sign.first >= column / 2,
        qPrintable(
            u"sign %1 px wide in a %2 px column"_qs.arg(sign.last - sign.first + 1).arg(column)));
}

void TestPanelRenderer::windowDrawsWhatTheRendererDraws_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("fullScreen");
    for (const QString &path : sampleFiles()) {
        const QString name = QDir(QStringLiteral(KAZUMIRU_EXAMPLES)).relativeFilePath(path);
        QTest::newRow(qPrintable(name + u", scale 1"_qs)) << path << false;
        QTest::newRow(qPrintable(name + u", full screen"_qs)) << path << true;
    }
}

void TestPanelRenderer::windowDrawsWhatTheRendererDraws()
{
    QFETCH(QString, path);
    QFETCH(bool, fullScreen);
    ProblemFile file;
    QCOMPARE(readProblemFile(path, file), ReadError::None);
    ProblemSet set;
    set.load(file);
    const int pairs = set.lineCount / 2;
    QVERIFY(pairs > 1);

    test::WindowFixture f;
    MainWindow &w = *f.window;
    if (fullScreen)
        w.resize(1904, 1042);
    QCoreApplication::processEvents();
    for (int pair = 0; pair < pairs; ++pair) {
        DisplayValue display;
        std::u16string question = set.problem.lineAt(2 * pair).toStdU16String();
        typesetQuestion(display, question, set.problem.kindAt(2 * pair));
        std::u16string answer = set.problem.lineAt(2 * pair + 1).toStdU16String();
        typesetAnswer(display, answer, set.problem.kindAt(2 * pair + 1));

        w.erasePrints();
        if (pair > 0)
            w.printNumberHeader(pair);
        w.printCountHeader(pairs - 1);
        w.setGreetingsVisible(false);
        w.setQuestionSlotsVisible(true);
        w.setAnswerSlotsVisible(true);
        w.setAnswerSlotsBlue(pair > 0);
        w.showLines(display);

        PanelScene scene = sceneFor(display, pair > 0);
        if (pair > 0)
            scene.header.append(numberHeader(pair));
        scene.header.append(countHeader(pairs - 1, w.Picture1->width()));
        // The first glyphs drawn at a new large size are rasterised a shade differently from
        // the cached ones that follow, whoever draws them: warm the cache first.
        renderPanel(scene, w.Picture1->size());
        const QImage window = rgb(w.Picture1->grab().toImage());
        const QImage bare = rgb(renderPanel(scene, window.size()));
        QVERIFY2(window == bare, qPrintable(u"pair %1 differs"_qs.arg(pair)));
    }
}

void TestPanelRenderer::surrogatePairIsOneCell()
{
    // "𠮷" lies beyond the BMP: one full-width cell, then the next character's.
    DisplayValue display;
    display.question.slots[mainLine] = u"\U00020BB7\u3000\uFF11";
    display.question.face = SlotFace::Mincho;
    const QImage image = questionInk(display, startPanel, false);
    const double column = panelLayout(startPanel).question[mainLine].column();
    const int left = geometry::questionLefts[mainLine];
    // The "１" stands in the third column, not one half column earlier or later.
    int firstInkOfOne = -1;
    for (int x = int(left + 2 * column); x < image.width() && firstInkOfOne < 0; ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (dark(image, x, y)) {
                firstInkOfOne = x;
                break;
            }
        }
    }
    QVERIFY(firstInkOfOne > 0);
    QVERIFY(firstInkOfOne < left + 3 * column);
    QVERIFY(lastInkBefore(image, int(left + 2 * column)) < left + column);
}

QTEST_MAIN(TestPanelRenderer)
#include "tst_panel_renderer.moc"
