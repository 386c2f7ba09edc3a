// 大きく表示 measured as ink: a problem grows to fill the panel, question and answer at one
// size, never meeting, and a short answer does not swallow the screen.
#include "notation/typesetter.h"
#include "notation_pair.h"
#include "platform/qt/panel_renderer.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace kazumiru;
using namespace kazumiru::render;

namespace {

// The panel of a 1920 x 1080 window in full screen, and the whole screen with the strips hidden.
const QSize fullScreenPanel(1872, 881);
const QSize wholeScreen(1920, 1080);

// One side's ink, black on white, laid out in large type or not.
QImage ink(const DisplayValue &display, QSize panel, Side side, bool large = true)
{
    PanelScene scene = sceneFor(display, false);
    RenderOptions options;
    options.question = side == Side::Question;
    options.answer = side == Side::Answer;
    options.header = false;
    options.background = colorOf(Qt::white);
    const PanelLayout base = panelLayout(panel);
    QImage image(panel, QImage::Format_RGB32);
    QPainter painter(&image);
    paintPanel(painter, scene, large ? largeTypeLayout(display, base) : base, options);
    return image;
}

// The box of the dark pixels; null when there are none.
QRect inkBox(const QImage &image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(line[x]) < 128)
                box = box.united(QRect(x, y, 1, 1));
        }
    }
    return box;
}

} // namespace

class TestLargeType : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tenColumnsFillMostOfTheWidth_data();
    void tenColumnsFillMostOfTheWidth();
    void questionAndAnswerNeverMeet_data();
    void questionAndAnswerNeverMeet();
    void oneSizeForQuestionAndAnswer_data();
    void oneSizeForQuestionAndAnswer();
    void shortAnswerStaysALine();
    void offIsTheDesign();
};

void TestLargeType::tenColumnsFillMostOfTheWidth_data()
{
    QTest::addColumn<QSize>("panel");
    QTest::newRow("full screen") << fullScreenPanel;
    QTest::newRow("strips hidden") << wholeScreen;
}

void TestLargeType::tenColumnsFillMostOfTheWidth()
{
    QFETCH(QSize, panel);
    const DisplayValue problem = notationPair(u"3x+5=2x-8"_qs, u"x=-13"_qs); // 9 full columns
    const DisplayValue tenColumns = notationPair(u"12345+6789"_qs, u"19134"_qs);
    const QRect large = inkBox(ink(tenColumns, panel, Side::Question));
    const QRect usual = inkBox(ink(tenColumns, panel, Side::Question, false));
    QVERIFY2(large.width() > 0.8 * panel.width(), qPrintable(QString::number(large.width())));
    QVERIFY(large.width() > 1.3 * usual.width());
    // Grown, it is still whole: nothing cut at the right edge.
    QVERIFY(large.right() < panel.width() - 1);
    QVERIFY(inkBox(ink(problem, panel, Side::Question)).width() > 0.7 * panel.width());
}

void TestLargeType::questionAndAnswerNeverMeet_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QSize>("panel");
    const QList<QPair<const char *, QSize>> sizes = {{"design size", {977, 441}},
                                                     {"4:3 projector", {1000, 600}},
                                                     {"full screen", fullScreenPanel},
                                                     {"whole screen", wholeScreen},
                                                     {"tall", {900, 1200}}};
    const QList<std::array<QString, 3>> pairs = {
        {u"fractions"_qs, u"[1/2]+[1/3]"_qs, u"[5/6]"_qs},
        {u"root over a fraction"_qs, u"r[1/2]"_qs, u"[r2:/2]"_qs},
        {u"roots"_qs, u"r12:"_qs, u"2r3:"_qs},
        {u"exponents"_qs, u"x^2+y^2"_qs, u"(x+y)^2"_qs},
        {u"short"_qs, u"1+1"_qs, u"2"_qs},
    };
    for (const auto &[name, question, answer] : pairs) {
        for (const auto &[size, panel] : sizes)
            QTest::newRow(qPrintable(name + u", "_qs + QLatin1String(size)))
                << question << answer << panel;
    }
}

void TestLargeType::questionAndAnswerNeverMeet()
{
    QFETCH(QString, question);
    QFETCH(QString, answer);
    QFETCH(QSize, panel);
    const DisplayValue display = notationPair(question, answer);
    const QRect q = inkBox(ink(display, panel, Side::Question));
    const QRect a = inkBox(ink(display, panel, Side::Answer));
    QVERIFY(!q.isNull() && !a.isNull());
    const QString rows = u"question rows %1-%2, answer rows %3-%4"_qs.arg(q.top())
                             .arg(q.bottom())
                             .arg(a.top())
                             .arg(a.bottom());
    QVERIFY2(q.bottom() < a.top(), qPrintable(rows));
    // Clear of the header's band at the top, and whole at the bottom.
    QVERIFY2(q.top() >= largeTypeHeaderBand / 2, qPrintable(rows));
    QVERIFY2(a.bottom() < panel.height() - 1, qPrintable(rows));
}

// Question and answer grow by one factor, however short the answer: they keep the proportion
// the usual type gives them (their faces differ).
void TestLargeType::oneSizeForQuestionAndAnswer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("as long as the question") << u"1111112"_qs;
    QTest::newRow("one character") << u"1"_qs;
}

void TestLargeType::oneSizeForQuestionAndAnswer()
{
    QFETCH(QString, answer);
    const DisplayValue display = notationPair(u"1111111+1"_qs, answer);
    auto height = [&](Side side, bool large) {
        return double(inkBox(ink(display, fullScreenPanel, side, large)).height());
    };
    const double question = height(Side::Question, true) / height(Side::Question, false);
    const double grown = height(Side::Answer, true) / height(Side::Answer, false);
    QVERIFY2(question > 1.3, qPrintable(QString::number(question)));
    QVERIFY2(std::abs(grown - question) < 0.03, qPrintable(u"%1 %2"_qs.arg(question).arg(grown)));
}

void TestLargeType::shortAnswerStaysALine()
{
    const DisplayValue display = notationPair(u"1"_qs, u"1"_qs);
    const QRect one = inkBox(ink(display, wholeScreen, Side::Answer));
    QVERIFY2(one.height() < wholeScreen.height() / 5, qPrintable(QString::number(one.height())));
    // Larger than the usual type all the same.
    QVERIFY(one.height() > 1.3 * inkBox(ink(display, wholeScreen, Side::Answer, false)).height());
}

// A line that needs the usual fit to shrink is drawn exactly as without large type.
void TestLargeType::offIsTheDesign()
{
    const DisplayValue wide = notationPair(u"1234567890+1234567890"_qs, u"2469135780"_qs);
    for (Side side : {Side::Question, Side::Answer})
        QCOMPARE(ink(wide, {977, 441}, side), ink(wide, {977, 441}, side, false));
}

QTEST_MAIN(TestLargeType)
#include "tst_large_type.moc"
