// The panel renderer, measured as ink in rendered images: where the large root signs and the
// exponents stand, and that the window's panel draws exactly what a bare renderer draws.
#include "drill/loaded_file.h"
#include "drill/problem_set.h"
#include "notation_pair.h"
#include "platform/qt/local_files.h"
#include "platform/qt/panel_renderer.h"
#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"
#include "window_fixture.h"
#include "worksheet/panel_drawing.h"

#include <QDirIterator>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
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

// Black ink on white, one panel only, no header.
QImage sideInk(const DisplayValue &display, QSize panel, Side side, bool rootSign = true)
{
    PanelScene scene = sceneFor(display, false);
    scene.rootSignVisible = rootSign && display.rootSign.visible;
    RenderOptions options;
    options.question = side == Side::Question;
    options.answer = side == Side::Answer;
    options.header = false;
    options.background = colorOf(Qt::white);
    return renderPanel(scene, panel, options).convertToFormat(QImage::Format_RGB32);
}

QImage questionInk(const DisplayValue &display, QSize panel, bool rootSign)
{
    return sideInk(display, panel, Side::Question, rootSign);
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

// A horizontal stroke in an image: rows [top, bottom], columns [left, right].
struct Rule
{
    int left;
    int right;
    int top;
    int bottom;
    int length() const { return right - left + 1; }
    double middle() const { return (top + bottom) / 2.0; }
};

// Horizontal strokes at least minLength long: runs of ink in a row, joined with the runs of
// the rows below that start and end at nearly the same columns. Two strokes that touch become
// one thick stroke.
QList<Rule> rulesIn(const QImage &image, int minLength)
{
    QList<Rule> rules;
    for (int y = 0; y < image.height(); ++y) {
        int x = 0;
        while (x < image.width()) {
            if (!dark(image, x, y)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < image.width() && dark(image, x, y))
                ++x;
            if (x - start < minLength)
                continue;
            auto joined = std::find_if(rules.begin(), rules.end(), [&](const Rule &r) {
                return r.bottom == y - 1 && std::abs(r.left - start) <= 3
                    && std::abs(r.right - (x - 1)) <= 3;
            });
            if (joined != rules.end())
                joined->bottom = y;
            else
                rules.append({start, x - 1, y, y});
        }
    }
    return rules;
}

bool inkInRow(const QImage &image, int y, int from, int to)
{
    for (int x = std::max(0, from); x <= to && x < image.width(); ++x) {
        if (y >= 0 && y < image.height() && dark(image, x, y))
            return true;
    }
    return false;
}

// Rows of ink nearest a stroke above and below it, within its columns.
int clearAbove(const QImage &image, const Rule &rule)
{
    int y = rule.top - 1;
    while (y >= 0 && !inkInRow(image, y, rule.left, rule.right))
        --y;
    return rule.top - 1 - y;
}

int clearBelow(const QImage &image, const Rule &rule)
{
    int y = rule.bottom + 1;
    while (y < image.height() && !inkInRow(image, y, rule.left, rule.right))
        ++y;
    return y - rule.bottom - 1;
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

bool inkInColumn(const QImage &image, int x)
{
    for (int y = 0; y < image.height(); ++y) {
        if (dark(image, x, y))
            return true;
    }
    return false;
}

// Runs of columns where test(x) holds, joined across gaps of fewer than `join` columns.
template<typename Test> QList<Span> columnRuns(int width, int join, Test test)
{
    QList<Span> runs;
    for (int x = 0; x < width; ++x) {
        if (!test(x))
            continue;
        if (!runs.isEmpty() && x - runs.last().last <= join)
            runs.last().last = x;
        else
            runs.append({x, x});
    }
    return runs;
}

// Columns of ink that one image has where the other shows bare paper, as runs. The same glyph
// can be rasterised a shade differently from one drawing to the next.
QList<Span> addedInk(const QImage &with, const QImage &without, int join)
{
    return columnRuns(with.width(), join, [&](int x) {
        for (int y = 0; y < with.height(); ++y) {
            if (dark(with, x, y)
                && qGray(reinterpret_cast<const QRgb *>(without.constScanLine(y))[x]) >= 192)
                return true;
        }
        return false;
    });
}

// The line with its exponents drawing nothing: every raised character stands in for an
// invisible one of the same cell, so the slots and the area they cover stay as they were.
DisplayValue withoutExponents(DisplayValue display, Side side)
{
    std::u16string &raised
        = (side == Side::Question ? display.question : display.answer).slots[exponentLine];
    for (char16_t &c : raised) {
        if (c != u' ' && c != u'\u3000')
            c = u'\u200B';
    }
    return display;
}

DisplayValue withoutRootSigns(DisplayValue display)
{
    display.rootSign.visible = false;
    return display;
}

// The pixels of a main-line column on paper: the worksheet sets the main line at 18 points,
// read back here at 200 dpi.
constexpr int paperDpi = 200;
constexpr double paperColumn = 18.0 * paperDpi / 72;

// Each display drawn as a worksheet draws a problem, on a PDF page of its own, and read back
// with poppler. The panel is laid out wide enough that no line is drawn smaller.
QList<QImage> onPaper(const QList<DisplayValue> &displays, Side side)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"sheet.pdf"_qs);
    const worksheet::PanelSide panelSide
        = side == Side::Question ? worksheet::PanelSide::Question : worksheet::PanelSide::Answer;
    const int panelWidth = 3 * geometry::panelWidth;
    {
        // Drawn at 720 dpi as the worksheets are, on a page just larger than the problem.
        const double scale = 18.0 * 10 / worksheet::mainLineEm; // device pixels per panel pixel
        const render::Rect area = worksheet::usedArea(displays.first(), panelSide, panelWidth);
        const QRectF target(QPointF(100, 100), QSizeF(area.width, area.height) * scale);
        QPdfWriter writer(pdf);
        writer.setResolution(720);
        writer.setPageSize(QPageSize((target.size() + QSizeF(200, 200)) / 10, QPageSize::Point));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
        QPainter painter(&writer);
        for (qsizetype i = 0; i < displays.size(); ++i) {
            if (i > 0)
                writer.newPage();
            worksheet::drawPanel(painter, target, displays.at(i), panelSide, panelWidth);
        }
    }
    QProcess render;
    render.start(u"pdftoppm"_qs,
                 {u"-r"_qs, QString::number(paperDpi), u"-gray"_qs, u"-png"_qs, pdf,
                  dir.filePath(u"page"_qs)});
    if (!render.waitForFinished(30000) || render.exitCode() != 0)
        return {};
    QList<QImage> pages;
    for (qsizetype i = 0; i < displays.size(); ++i)
        pages.append(rgb(QImage(dir.filePath(u"page-%1.png"_qs.arg(i + 1)))));
    return pages;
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
    void strokesMeetAndStandApart_data();
    void strokesMeetAndStandApart();
    void longLinesFitTheWidth_data();
    void longLinesFitTheWidth();
    void joinHoldsAtAnyScale_data();
    void joinHoldsAtAnyScale();
    void exponentsStandAtTheirBases_data();
    void exponentsStandAtTheirBases();
    void everyRootOverAFractionHasItsSign_data();
    void everyRootOverAFractionHasItsSign();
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
    const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
    const ProblemFile &file = loaded.file;
    QCOMPARE(loaded.error, ReadError::None);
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
        const qint64 line = 2 * qint64(pair);
        std::u16string question = set.problem.lineAt(line);
        typesetQuestion(display, question, set.problem.kindAt(line));
        std::u16string answer = set.problem.lineAt(line + 1);
        typesetAnswer(display, answer, set.problem.kindAt(line + 1));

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
            scene.header.push_back(numberHeader(pair));
        scene.header.push_back(countHeader(pairs - 1, test::ui(w).Picture1->width()));
        // The first glyphs drawn at a new large size are rasterised a shade differently from
        // the cached ones that follow, whoever draws them: warm the cache first.
        renderPanel(scene, test::ui(w).Picture1->size());
        const QImage window = rgb(test::ui(w).Picture1->grab().toImage());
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

enum Check {
    Join = 1, // the sign's top right meets the overline's left end
    Axis = 2, // the fraction bars stand level with the stroke of "－"
    Clear = 4, // the bar keeps clear of the numerator's and the denominator's ink
    Distinct = 8, // the overline and the bar are two strokes
};

void TestPanelRenderer::strokesMeetAndStandApart_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("answer"); // the line goes on the answer panel
    QTest::addColumn<bool>("lowestOverline"); // the overline lies below the bar
    QTest::addColumn<int>("checks");
    QTest::addColumn<QSize>("panel");
    struct Construct
    {
        const char *name;
        const char16_t *upright; // digits only: the upright face
        const char16_t *brush; // with letters: the brush face
        bool answer;
        bool lowest;
        int checks;
    };
    const Construct constructs[] = {
        {"root over a run", u"r12:", u"r(x+1):", false, false, Join},
        {"root over a run, answer", u"6r2:", u"xr2:", true, false, Join},
        {"root over a fraction", u"r[1/2]", u"r[x/2]", false, false, Join | Clear},
        {"root in a numerator", u"[r2:/3]", u"[rx:/3]", false, false, Join | Clear | Distinct},
        {"root in a denominator", u"[4/r2:]", u"[x/r2:]", false, true, Join | Clear | Distinct},
        {"root in a denominator, answer", u"[r6:/r2:]", u"[rx:/r2:]", true, true,
         Join | Clear | Distinct},
        {"fraction beside minus and plus", u"[1/2]-[1/3]+1", u"[2x+y/3]-[x-y/2]", false, false,
         Axis | Clear},
        {"exponent under an overline", u"r(2^2+1):", u"r(x^2+1):", false, false, Join},
        {"parentheses under an overline", u"r(16+9):", u"r(x+9):", false, false, Join},
        {"parentheses under an overline, answer", u"r(2+3):", u"r(x+3):", true, false, Join},
    };
    for (const Construct &c : constructs) {
        for (const QSize &panel : {startPanel, fullScreenPanel}) {
            const char *scale = panel == startPanel ? "scale 1" : "full screen";
            QTest::addRow("%s, upright, %s", c.name, scale)
                << QString::fromUtf16(c.upright) << c.answer << c.lowest << c.checks << panel;
            QTest::addRow("%s, brush, %s", c.name, scale)
                << QString::fromUtf16(c.brush) << c.answer << c.lowest << c.checks << panel;
        }
    }
}

void TestPanelRenderer::strokesMeetAndStandApart()
{
    QFETCH(QString, line);
    QFETCH(bool, answer);
    QFETCH(bool, lowestOverline);
    QFETCH(int, checks);
    QFETCH(QSize, panel);
    const DisplayValue display = answer ? notationPair(u"1"_qs, line) : typesetLine(line);
    const Side side = answer ? Side::Answer : Side::Question;
    sideInk(display, panel, side); // see windowDrawsWhatTheRendererDraws
    const QImage image = sideInk(display, panel, side);
    const PanelLayout layout = panelLayout(panel);
    const double scale = layout.fontScale;
    const double column = layout.question[mainLine].column();
    const int tolerance = panel == startPanel ? 1 : 2;

    const QList<Rule> rules = rulesIn(image, int(column * 0.8));
    QVERIFY(!rules.isEmpty());
    // The overline lies above the numerator or below the bar; the bar is the stroke on the
    // other side.
    Rule overline = rules.first();
    for (const Rule &r : rules) {
        if (lowestOverline ? r.top > overline.top : r.top < overline.top)
            overline = r;
    }
    std::optional<Rule> bar;
    for (const Rule &r : rules) {
        const bool candidate = lowestOverline ? r.top < overline.top : true;
        if (candidate && (!bar || r.top > bar->top))
            bar = r;
    }
    QVERIFY(bar);

    if (checks & Join) {
        // A row of ink all along the overline is the overline, though the sign's stroke runs
        // into it from the left.
        auto fullRow = [&](int y) {
            for (int x = overline.left; x <= overline.right; ++x) {
                if (y >= image.height() || !dark(image, x, y))
                    return false;
            }
            return true;
        };
        while (fullRow(overline.bottom + 1))
            ++overline.bottom;
        // The sign: the ink just left of the overline's end and under it, not the overline
        // itself, nor a fraction bar above the sign's column.
        const int from = int(overline.left - column);
        int firstRow = std::max(0, int(overline.top - column / 2));
        for (const Rule &r : rules) {
            if (r.bottom < overline.top && r.right >= from && r.left < overline.left)
                firstRow = std::max(firstRow, r.bottom + 1);
        }
        auto onOverline = [&](int x, int y) {
            return y >= overline.top && y <= overline.bottom && x >= overline.left;
        };
        int signTop = image.height();
        int touching = 0;
        int topRight = -1;
        for (int y = firstRow; y < std::min(image.height(), int(overline.bottom + column)); ++y) {
            for (int x = std::max(0, from); x <= overline.left + tolerance; ++x) {
                if (!dark(image, x, y) || onOverline(x, y))
                    continue;
                if (y < signTop) {
                    signTop = y;
                    topRight = x;
                }
                if (y <= signTop + tolerance)
                    topRight = std::max(topRight, x);
                if (x >= overline.left - 1 - tolerance && y >= overline.top - tolerance
                    && y <= overline.bottom + 1 + tolerance)
                    ++touching;
            }
        }
        const QString where
            = u"sign's top right at (%1, %2), overline from (%3, %4)"_qs.arg(topRight)
                  .arg(signTop)
                  .arg(overline.left)
                  .arg(overline.top);
        QVERIFY2(topRight >= 0, "no sign left of the overline");
        QVERIFY2(signTop >= overline.top - tolerance,
                 qPrintable(u"the sign stands above: "_qs + where));
        QVERIFY2(touching > 0,
                 qPrintable(u"a gap between sign and overline: "_qs + where + u" to row "_qs
                            + QString::number(overline.bottom)));
        QVERIFY2(overline.left >= topRight - tolerance,
                 qPrintable(u"the overline sticks out left: "_qs + where));
        // No step where they meet: the sign's own ink, left of where the overline begins,
        // rises to the overline's rows (a pixel further for the rising stroke's antialiasing).
        int stepTop = image.height();
        for (int x = std::max(0, int(overline.left - column / 4)); x < overline.left; ++x) {
            for (int y = firstRow; y < stepTop; ++y) {
                if (dark(image, x, y))
                    stepTop = y;
            }
        }
        QVERIFY2(stepTop <= overline.bottom + 2 * tolerance,
                 qPrintable(u"a step: the sign's ink left of the overline starts at row %1, "
                            "the overline ends at row %2"_qs.arg(stepTop)
                                .arg(overline.bottom)));
        // Nothing touches the overline from below: the radicand and its exponents stand free.
        QVERIFY2(!inkInRow(image, overline.bottom + 1, overline.left + int(column / 4),
                           overline.right - 2),
                 "ink touches the overline from below");
    }
    if (checks & Axis) {
        // The "－" between the two fractions: a shorter stroke between their bars.
        const QList<Rule> strokes = rulesIn(image, int(column * 0.4));
        std::optional<Rule> minus;
        for (const Rule &r : strokes) {
            if (r.length() < column * 0.8 && std::abs(r.middle() - bar->middle()) < column / 4
                && r.left > rules.first().right)
                minus = minus ? *minus : r;
        }
        QVERIFY2(minus, "no minus stroke beside the bars");
        // A brush stroke tapers: its height is the middle of the rows where it is thickest.
        std::vector<int> inkPerRow;
        const int firstRow = int(minus->middle() - column / 4);
        for (int y = firstRow; y < minus->middle() + column / 4; ++y) {
            int ink = 0;
            for (int x = minus->left; x <= minus->right; ++x)
                ink += dark(image, x, y) ? 1 : 0;
            inkPerRow.push_back(ink);
        }
        const int thickest = *std::max_element(inkPerRow.begin(), inkPerRow.end());
        int top = -1;
        int bottom = -1;
        for (std::size_t i = 0; i < inkPerRow.size(); ++i) {
            if (2 * inkPerRow[i] >= thickest) {
                top = top < 0 ? int(i) : top;
                bottom = int(i);
            }
        }
        const double minusMiddle = firstRow + (top + bottom) / 2.0;
        for (const Rule &r : rules) {
            if (r.length() >= column * 0.8 && std::abs(r.middle() - bar->middle()) < column / 4)
                QVERIFY2(std::abs(r.middle() - minusMiddle) <= tolerance,
                         qPrintable(u"bar at %1, minus at %2"_qs.arg(r.middle()).arg(minusMiddle)));
        }
    }
    if (checks & Clear) {
        QVERIFY2(clearAbove(image, *bar) >= 2 * scale && clearBelow(image, *bar) >= 2 * scale,
                 qPrintable(u"%1 px clear above the bar, %2 below"_qs.arg(clearAbove(image, *bar))
                                .arg(clearBelow(image, *bar))));
    }
    if (checks & Distinct) {
        int crossing = 0;
        for (const Rule &r : rules)
            crossing += r.left < overline.right && r.right > overline.left ? 1 : 0;
        QVERIFY2(crossing >= 2, "the overline and the bar run together");
        QVERIFY(overline.bottom - overline.top < column / 8);
    }
}

void TestPanelRenderer::longLinesFitTheWidth_data()
{
    QTest::addColumn<int>("columns");
    QTest::addColumn<QSize>("panel");
    QTest::addColumn<bool>("allShown");
    QTest::addColumn<double>("size"); // of the glyphs, against the full size
    for (const QSize &panel : {startPanel, fullScreenPanel}) {
        const char *scale = panel == startPanel ? "scale 1" : "full screen";
        QTest::addRow("10 columns, %s: full size", scale) << 10 << panel << true << 1.0;
        QTest::addRow("20 columns, %s: shrunk, all shown", scale) << 20 << panel << true << 0.75;
        QTest::addRow("40 columns, %s: cut at the floor", scale) << 40 << panel << false << 0.6;
    }
}

void TestPanelRenderer::longLinesFitTheWidth()
{
    QFETCH(int, columns);
    QFETCH(QSize, panel);
    QFETCH(bool, allShown);
    QFETCH(double, size);
    // Full-width "１" and "－" in turn: every column one glyph with a gap on each side.
    QString line;
    for (int i = 0; i < columns; ++i)
        line += i % 2 == 0 ? u'1' : u'-';
    const QImage image = sideInk(typesetLine(line), panel, Side::Question);
    const QImage one = sideInk(typesetLine(u"1"_qs), panel, Side::Question);
    auto inkRuns = [](const QImage &im, int &height) {
        int runs = 0;
        bool inRun = false;
        int top = im.height();
        int bottom = -1;
        for (int x = 0; x < im.width(); ++x) {
            bool ink = false;
            for (int y = 0; y < im.height(); ++y) {
                if (dark(im, x, y)) {
                    ink = true;
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
            }
            runs += ink && !inRun ? 1 : 0;
            inRun = ink;
        }
        height = bottom - top + 1;
        return runs;
    };
    int height = 0;
    int fullHeight = 0;
    const int shown = inkRuns(image, height);
    inkRuns(one, fullHeight);
    if (allShown)
        QCOMPARE(shown, columns);
    else
        QVERIFY2(shown < columns && shown > columns / 2, qPrintable(QString::number(shown)));
    // The "１" is the tallest glyph: the line's ink height is its height at the drawn size.
    QVERIFY2(std::abs(height - size * fullHeight) <= 0.05 * fullHeight + 2,
             qPrintable(u"ink %1 px high, %2 at full size"_qs.arg(height).arg(fullHeight)));
    // All shown: the last glyph ends inside the panel.
    if (allShown)
        QVERIFY(!inkInRow(image.transformed(QTransform().rotate(90)), image.width() - 1, 0,
                          image.height()));
}

void TestPanelRenderer::joinHoldsAtAnyScale_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<double>("scale"); // device pixels per panel pixel, as on paper
    for (const char16_t *line : {u"r12:", u"r(16+9):", u"[r2:/3]"}) {
        for (double scale : {2.5, 4.3, 6.0})
            QTest::addRow("%s at %.1f", qPrintable(QString::fromUtf16(line)), scale)
                << QString::fromUtf16(line) << scale;
    }
}

void TestPanelRenderer::joinHoldsAtAnyScale()
{
    QFETCH(QString, line);
    QFETCH(double, scale);
    // The question drawn large through a scaled painter, as a worksheet draws it.
    RenderOptions options;
    options.answer = false;
    options.header = false;
    options.background = Color::none();
    options.ink = black;
    const PanelScene scene = sceneFor(typesetLine(line), false);
    const QRectF extent = sceneExtent(scene, panelLayout(startPanel), options);
    QImage image((extent.size() * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        paintFitted(painter, QRectF(QPointF(0, 0), image.size()), scene, options);
    }
    const double column = panelLayout(startPanel).question[mainLine].column() * scale;
    const QList<Rule> rules = rulesIn(image, int(column * 0.8));
    QVERIFY(!rules.isEmpty());
    const Rule overline = *std::min_element(
        rules.begin(), rules.end(), [](const Rule &a, const Rule &b) { return a.top < b.top; });
    // In the overline's rows, no blank column between the sign's ink and the overline.
    auto inkAt = [&](int x) {
        for (int y = overline.top; y <= overline.bottom; ++y) {
            if (x >= 0 && dark(image, x, y))
                return true;
        }
        return false;
    };
    int blank = overline.left - 1;
    while (blank > overline.left - column / 2 && inkAt(blank))
        --blank;
    for (int x = blank - 1; x > blank - column / 2; --x)
        QVERIFY2(!inkAt(x),
                 qPrintable(u"a gap at column %1 between the sign's ink at %2 and the overline "
                            "from %3, rows %4 to %5"_qs.arg(blank)
                                .arg(x)
                                .arg(overline.left)
                                .arg(overline.top)
                                .arg(overline.bottom)));
}

enum class Surface { Start, FullScreen, Paper };

void TestPanelRenderer::exponentsStandAtTheirBases_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("answer"); // the line goes on the answer panel
    QTest::addColumn<int>("surface");
    QTest::addColumn<int>("exponents");
    // Digits keep the line in the upright face, letters put it in the brush face.
    const QStringList upright = {u"5"_qs, u"2"_qs, u"3"_qs, u"7"_qs};
    const QStringList brush = {u"a"_qs, u"b"_qs, u"c"_qs, u"x"_qs, u"y"_qs};
    const std::pair<Surface, const char *> surfaces[] = {{Surface::Start, "scale 1"},
                                                         {Surface::FullScreen, "full screen"},
                                                         {Surface::Paper, "paper"}};
    for (int n = 1; n <= 8; ++n) {
        QStringList uprightTerms;
        QStringList brushTerms;
        for (int i = 0; i < n; ++i) {
            uprightTerms << upright.at(i % upright.size()) + u"^2"_qs;
            brushTerms << brush.at(i % brush.size()) + u"^2"_qs;
        }
        for (const auto &[surface, name] : surfaces) {
            QTest::addRow("%d exponents, upright, %s", n, name)
                << uprightTerms.join(u'+') << false << int(surface) << n;
            QTest::addRow("%d exponents, brush, %s", n, name)
                << brushTerms.join(u'+') << false << int(surface) << n;
        }
    }
    for (const auto &[surface, name] : surfaces) {
        QTest::addRow("answer with products after the squares, %s", name)
            << u"a^2+b^2+c^2+2ab+2bc+2ca"_qs << true << int(surface) << 3;
        QTest::addRow("exponents of two digits set together, %s", name)
            << u"x^12+y^10+5^12"_qs << false << int(surface) << 3;
        QTest::addRow("exponents after brackets and kept open across them, %s", name)
            << u"(a+b)^2-x^(2)+(a-b)^3"_qs << false << int(surface) << 3;
    }
    QTest::newRow("after a character beyond the BMP")
        << u"\U00020BB7+5^2+5^2+5^2+5^2"_qs << false << int(Surface::Start) << 4;
    QTest::newRow("answer after a question's exponents, full screen")
        << u"5^2+5^2+5^2+5^2+5^2"_qs << true << int(Surface::FullScreen) << 5;
}

void TestPanelRenderer::exponentsStandAtTheirBases()
{
    QFETCH(QString, line);
    QFETCH(bool, answer);
    QFETCH(int, surface);
    QFETCH(int, exponents);
    const DisplayValue display = answer ? notationPair(line, line) : typesetLine(line);
    const Side side = answer ? Side::Answer : Side::Question;
    const DisplayValue bare = withoutExponents(display, side);
    QImage with;
    QImage without;
    double column = paperColumn;
    if (Surface(surface) == Surface::Paper) {
        const QList<QImage> pages = onPaper({display, bare}, side);
        QCOMPARE(pages.size(), 2);
        with = pages.at(0);
        without = pages.at(1);
    } else {
        const QSize panel = Surface(surface) == Surface::Start ? startPanel : fullScreenPanel;
        sideInk(display, panel, side); // see windowDrawsWhatTheRendererDraws
        with = sideInk(display, panel, side);
        without = sideInk(bare, panel, side);
        // A line too long for the panel is drawn smaller, its columns with it.
        const PanelLayout layout = panelLayout(panel);
        column = layout.question[mainLine].column() * fitFactor(display, side, layout);
    }
    QVERIFY(!with.isNull() && with.size() == without.size());
    // The characters of one exponent stand together; exponents of different bases do not.
    const QList<Span> raised = addedInk(with, without, int(column / 8));
    const QList<Span> glyphs
        = columnRuns(without.width(), 0, [&](int x) { return inkInColumn(without, x); });
    QCOMPARE(raised.size(), exponents);
    for (const Span &exponent : raised) {
        // The base: the last glyph of the main line that begins left of the exponent.
        const auto base = std::find_if(glyphs.rbegin(), glyphs.rend(),
                                       [&](const Span &g) { return g.first < exponent.first; });
        QVERIFY(base != glyphs.rend());
        const QString where = u"exponent's ink from %1 to %2, its base's from %3 to %4 (a "
                              "column is %5)"_qs.arg(exponent.first)
                                  .arg(exponent.last)
                                  .arg(base->first)
                                  .arg(base->last)
                                  .arg(column);
        QVERIFY2(exponent.first > base->last, qPrintable(u"on its base: "_qs + where));
        QVERIFY2(exponent.first - base->last <= column / 3, qPrintable(u"adrift: "_qs + where));
    }
}

void TestPanelRenderer::everyRootOverAFractionHasItsSign_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("surface");
    QTest::addColumn<int>("signs");
    struct Line
    {
        const char *name;
        const char16_t *text;
        int signs;
    };
    const Line lines[] = {
        {"two, upright", u"r[1/2]+r[1/3]", 2},
        {"two, brush", u"r[x/2]+r[y/3]", 2},
        {"three, upright", u"r[1/2]+r[1/3]+r[1/4]", 3},
        {"three, brush, one of two columns", u"r[a/2]-r[12/b]+r[x/y]", 3},
        {"two side by side", u"r[1/2]r[3/4]", 2},
        {"two after a fraction that leaves the bar line short", u"[1/23]+r[1/2]+r[12/3]", 2},
        {"two around a fraction that centres its numerator", u"r[1/2]+[r2:/1.5]+r[1/3]", 2},
    };
    const std::pair<Surface, const char *> surfaces[] = {{Surface::Start, "scale 1"},
                                                         {Surface::FullScreen, "full screen"},
                                                         {Surface::Paper, "paper"}};
    for (const Line &l : lines) {
        for (const auto &[surface, name] : surfaces)
            QTest::addRow("%s, %s", l.name, name)
                << QString::fromUtf16(l.text) << int(surface) << l.signs;
    }
}

void TestPanelRenderer::everyRootOverAFractionHasItsSign()
{
    QFETCH(QString, line);
    QFETCH(int, surface);
    QFETCH(int, signs);
    const DisplayValue display = typesetLine(line);
    QImage with;
    QImage without;
    double column = paperColumn;
    if (Surface(surface) == Surface::Paper) {
        const QList<QImage> pages = onPaper({display, withoutRootSigns(display)}, Side::Question);
        QCOMPARE(pages.size(), 2);
        with = pages.at(0);
        without = pages.at(1);
    } else {
        const QSize panel = Surface(surface) == Surface::Start ? startPanel : fullScreenPanel;
        questionInk(display, panel, true); // see windowDrawsWhatTheRendererDraws
        with = questionInk(display, panel, true);
        without = questionInk(display, panel, false);
        column = panelLayout(panel).question[mainLine].column();
    }
    QVERIFY(!with.isNull() && with.size() == without.size());
    const QList<Span> drawn = addedInk(with, without, int(column / 4));
    QCOMPARE(drawn.size(), signs);
    const QList<Rule> rules = rulesIn(with, int(column * 0.8));
    for (const Span &sign : drawn) {
        QVERIFY2(sign.last - sign.first >= column / 2,
                 qPrintable(u"a sign %1 px wide"_qs.arg(sign.last - sign.first + 1)));
        // Its own overline begins where the sign ends, its own fraction bar lies below that,
        // and the sign reaches down past the bar.
        const auto overline = std::find_if(rules.begin(), rules.end(), [&](const Rule &r) {
            return r.left >= sign.first && r.left <= sign.last + 3
                && r.right > sign.last + column / 2;
        });
        QVERIFY2(
            overline != rules.end(),
            qPrintable(u"no overline starts where the sign ending at %1 does"_qs.arg(sign.last)));
        const auto bar = std::find_if(rules.begin(), rules.end(), [&](const Rule &r) {
            return r.top > overline->bottom + column / 2 && r.left > sign.first
                && r.left < overline->right;
        });
        QVERIFY2(bar != rules.end(), "no fraction bar under the overline");
        QVERIFY2(
            std::abs(overline->right - bar->right) <= column / 4,
            qPrintable(u"the overline ends at %1, its fraction's bar at %2"_qs.arg(overline->right)
                           .arg(bar->right)));
        int lowest = -1;
        for (int x = sign.first; x <= sign.last; ++x) {
            for (int y = 0; y < with.height(); ++y) {
                if (dark(with, x, y) && !dark(without, x, y))
                    lowest = std::max(lowest, y);
            }
        }
        QVERIFY2(
            lowest > bar->bottom + column / 4,
            qPrintable(u"the sign ends at row %1, the bar at %2"_qs.arg(lowest).arg(bar->bottom)));
    }
}

QTEST_MAIN(TestPanelRenderer)
#include "tst_panel_renderer.moc"
