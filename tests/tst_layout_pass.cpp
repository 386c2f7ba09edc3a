#include "window_fixture.h"

#include <QGroupBox>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

QList<int> tops(const auto &slot, int count)
{
    QList<int> t;
    for (int i = 0; i < count; ++i)
        t << slot(i).y();
    return t;
}

void resizeClient(MainWindow &w, int width, int height)
{
    w.resize(width, height);
    QCoreApplication::processEvents();
}

} // namespace

class TestLayoutPass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sizes_data();
    void sizes();
    void noControlsOverlap_data();
    void noControlsOverlap();
    void narrowSpellLeavesNoTrace();
    void speedCaptionsByTheirMarks_data();
    void speedCaptionsByTheirMarks();
    void startsMaximisedWhenTooLarge();
    void neverBelowMinimum();
    void minimisedChangesNothing();
    void headerReprint_data();
    void headerReprint();
    void scaledColumnsStayInStep();
};

void TestLayoutPass::sizes_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<double>("scaleX");
    QTest::addColumn<double>("scaleY");
    QTest::addColumn<double>("mainPoints");
    QTest::addColumn<QList<int>>("questionTops");
    QTest::addColumn<QList<int>>("answerTops");
    QTest::addColumn<int>("slotWidth"); // mon(1), 960 x scaleX
    QTest::addColumn<int>("greetingWidth"); // Label2(0), 961 x scaleY
    QTest::addColumn<int>("fileListWidth");

    QTest::newRow("start-up size")
        << QSize(1009, 602) << 1.0 << 1.0 << 48.0 << QList<int> {144, 116, 178, 145, 88, 150, 113}
        << QList<int> {304, 276, 338, 305, 248, 310} << 960 << 961 << 233;
    // The smallest window: 12000 x 7005 twips outside (7000 is not a whole pixel). The strips
    // close up below the design width, so the file list keeps room for a name.
    QTest::newRow("minimum size") << QSize(784, 429) << 0.770 << 0.608 << 29.17
                                  << QList<int> {88, 71, 109, 88, 54, 92, 69}
                                  << QList<int> {185, 168, 206, 185, 151, 189} << 739 << 584 << 159;
    QTest::newRow("wider only") << QSize(1400, 602) << 1.40 << 1.0 << 48.0
                                << QList<int> {144, 116, 178, 145, 88, 150, 113}
                                << QList<int> {304, 276, 338, 305, 248, 310} << 1344 << 961 << 624;
    QTest::newRow("taller only") << QSize(1009, 900) << 1.0 << 1.676 << 48.0
                                 << QList<int> {241, 213, 275, 243, 185, 247, 210}
                                 << QList<int> {509, 481, 543, 511, 453, 515} << 960 << 1610 << 233;
}

void TestLayoutPass::sizes()
{
    QFETCH(QSize, client);
    QFETCH(double, scaleX);
    QFETCH(double, scaleY);
    QFETCH(double, mainPoints);
    QFETCH(QList<int>, questionTops);
    QFETCH(QList<int>, answerTops);
    QFETCH(int, slotWidth);
    QFETCH(int, greetingWidth);
    QFETCH(int, fileListWidth);

    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load({u"x^2+[1/2]"_qs, u"r2:"_qs}));
    resizeClient(w, client.width(), client.height());
    QCOMPARE(w.size(), client);
    QVERIFY(std::abs(w.scaleX - scaleX) < 0.002);
    QVERIFY(std::abs(w.scaleY - scaleY) < 0.002);
    QCOMPARE(w.fontScale, std::min(w.scaleX, w.scaleY));
    QVERIFY(std::abs(ui(w).mon(0).pointSize() - mainPoints) < 0.05);
    QVERIFY(std::abs(ui(w).mon(3).pointSize() - mainPoints / 2) < 0.05);
    QCOMPARE(tops([&](int i) { return ui(w).mon(i); }, 7), questionTops);
    QCOMPARE(tops([&](int i) { return ui(w).kota(i); }, 6), answerTops);
    QCOMPARE(ui(w).mon(1).width(), slotWidth);
    QCOMPARE(ui(w).Label2[0]->width(), greetingWidth);
    QCOMPARE(ui(w).File1->width(), fileListWidth);

    // Anchored to the bottom and right edges; the panel takes the rest.
    const int W = (client.width() + 16) * 15;
    const int H = (client.height() + 38) * 15;
    QCOMPARE(ui(w).Command1->y(), qRound((H - 1680) / 15.0));
    QCOMPARE(ui(w).Option2[3]->y(), qRound((H - 1200) / 15.0));
    // Below the design width the strips close up instead (noControlsOverlap).
    if (client.width() >= 1009)
        QCOMPARE(ui(w).Command2->x(), qRound((W - 1815) / 15.0));
    QCOMPARE(ui(w).Picture1->size(), QSize(qRound((W - 720) / 15.0), qRound((H - 2985) / 15.0)));
    QCOMPARE(ui(w).Label1->pos(), QPoint(16, 8)); // nothing else moves
    QCOMPARE(ui(w).mon(0).x(), 20);
    QCOMPARE(ui(w).kota(3).x(), 8);
}

void TestLayoutPass::noControlsOverlap_data()
{
    QTest::addColumn<QSize>("client"); // empty: full screen
    QTest::newRow("minimum size") << QSize(784, 429);
    QTest::newRow("between minimum and design") << QSize(900, 500);
    QTest::newRow("design size") << QSize(1009, 602);
    QTest::newRow("large") << QSize(1600, 1000);
    QTest::newRow("full screen") << QSize();
}

// Every control on the window, whoever added it, stays inside the window and clear of every
// other, and the file list keeps room for the start of a name. The design's own option buttons
// share a pixel row with their neighbours, so a sliver of one pixel is not an overlap.
void TestLayoutPass::noControlsOverlap()
{
    QFETCH(QSize, client);
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(6)));
    if (client.isEmpty()) {
        w.showFullScreen();
        QTRY_COMPARE(w.size(), w.screen()->size());
    } else {
        resizeClient(w, client.width(), client.height());
        QCOMPARE(w.size(), client);
    }
    // What a pause shows as well.
    for (QWidget *c :
         {static_cast<QWidget *>(ui(w).Label6), static_cast<QWidget *>(ui(w).Label7),
          static_cast<QWidget *>(ui(w).Command5[0]), static_cast<QWidget *>(ui(w).Command5[1])})
        c->show();
    QList<QWidget *> controls;
    for (QWidget *c : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(&w) && !c->isWindow())
            controls << c;
    QVERIFY(controls.size() >= 20);
    for (QWidget *c : controls)
        QVERIFY2(w.rect().contains(c->geometry()), qPrintable(c->objectName()));
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
            const QRect both = controls[i]->geometry() & controls[j]->geometry();
            QVERIFY2(
                both.width() <= 1 || both.height() <= 1,
                qPrintable(controls[i]->objectName() + u" over "_qs + controls[j]->objectName()));
        }
    // Inside the speed frame, the quit button's old victims.
    for (QRadioButton *o : ui(w).Option1)
        QVERIFY2(ui(w).Frame1->rect().contains(o->geometry()), qPrintable(o->objectName()));
    QVERIFY(ui(w).File1->width() >= 120);
}

// Closed up below the design width, the strips open again as the window grows back: every
// control returns to where it stood before.
void TestLayoutPass::narrowSpellLeavesNoTrace()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(6)));
    const auto places = [&w] {
        QStringList seen;
        for (QWidget *c : w.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (!c->isWindow())
                seen << c->objectName() + u' ' + QString::number(c->x()) + u','
                        + QString::number(c->y()) + u' ' + QString::number(c->width()) + u'x'
                        + QString::number(c->height());
        return seen;
    };
    resizeClient(w, 1400, 602);
    const QStringList wide = places();
    resizeClient(w, 784, 429);
    QVERIFY(places() != wide);
    resizeClient(w, 1400, 602);
    QCOMPARE(places(), wide);
}

void TestLayoutPass::speedCaptionsByTheirMarks_data()
{
    noControlsOverlap_data();
}

// Each speed option's caption, as drawn, stands nearer its own mark than the mark of the option
// after it, at every size of the window: the reader pairs them by distance.
void TestLayoutPass::speedCaptionsByTheirMarks()
{
    QFETCH(QSize, client);
    WindowFixture f;
    MainWindow &w = *f.window;
    if (client.isEmpty()) {
        w.showFullScreen();
        QTRY_COMPARE(w.size(), w.screen()->size());
    } else {
        resizeClient(w, client.width(), client.height());
    }
    struct Ink
    {
        int markLeft = 0, markRight = 0, captionLeft = 0, captionRight = 0; // frame columns
    };
    QList<Ink> inks;
    for (QRadioButton *o : ui(w).Option1) {
        // A column is inked where any pixel differs from the frame's green: the mark's outline
        // is a darker green.
        const QImage image = o->grab().toImage();
        QList<bool> inked(image.width(), false);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                inked[x] = inked[x]
                    || std::abs(c.red()) + std::abs(c.green() - 128) + std::abs(c.blue()) > 8;
            }
        // The mark is the first run of inked columns; the caption is all the ink after it.
        int x = 0;
        auto skip = [&](bool ink) {
            while (x < image.width() && inked[x] == ink)
                ++x;
        };
        skip(false);
        Ink ink;
        ink.markLeft = o->x() + x;
        skip(true);
        ink.markRight = o->x() + x - 1;
        skip(false);
        QVERIFY2(x < image.width(), qPrintable(o->objectName() + u": no caption"_qs));
        ink.captionLeft = o->x() + x;
        ink.captionRight = o->x() + int(inked.lastIndexOf(true));
        inks.append(ink);
    }
    for (qsizetype i = 1; i < inks.size(); ++i) {
        const int own = inks[i].captionLeft - inks[i].markRight - 1;
        const int before = inks[i].markLeft - inks[i - 1].captionRight - 1;
        QVERIFY2(own >= 1 && own < before,
                 qPrintable(u"%1: %2 blank columns before its caption, %3 after the one before"_qs
                                .arg(ui(w).Option1[i]->objectName())
                                .arg(own)
                                .arg(before)));
    }
}

// The offscreen screen (800 x 800) is narrower than the start-up window with its frame.
void TestLayoutPass::startsMaximisedWhenTooLarge()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    w.hide();
    const QRect available = w.screen()->availableGeometry();
    QVERIFY(available.width() < 1009 + 16);
    w.showAsStarted();
    QTRY_VERIFY(w.isMaximized());
    QTRY_VERIFY(available.contains(w.frameGeometry()));
}

void TestLayoutPass::neverBelowMinimum()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    resizeClient(w, 300, 200);
    QCOMPARE(w.size(), QSize(784, 429));
    resizeClient(w, 2000, 100);
    QCOMPARE(w.size(), QSize(2000, 429));
    QVERIFY(ui(w).Command1->y() + ui(w).Command1->height() <= w.height());
}

void TestLayoutPass::minimisedChangesNothing()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    const QRect before = ui(w).Command1->geometry();
    w.setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    w.resize(1400, 800);
    QCoreApplication::processEvents();
    QCOMPARE(ui(w).Command1->geometry(), before);
    w.setWindowState(Qt::WindowNoState);
    QCoreApplication::processEvents();
    QCOMPARE(ui(w).Command1->y(), qRound(((800 + 38) * 15 - 1680) / 15.0));
}

void TestLayoutPass::headerReprint_data()
{
    QTest::addColumn<QString>("moment");
    QTest::addColumn<QString>("printed");
    QTest::newRow("before any load") << u"start"_qs << QString();
    QTest::newRow("after a load") << u"loaded"_qs << u"全 10 問"_qs;
    QTest::newRow("during a run") << u"running"_qs << u"No. 2 \n全 10 問"_qs;
    // A step back from problem 2 puts problem 1 on the panel, and the header says so.
    QTest::newRow("paused after a step back") << u"stepped"_qs << u"No. 1 \n全 10 問"_qs;
    QTest::newRow("after a run of 10: the last problem shown")
        << u"ended"_qs << u"No. 10 \n全 10 問"_qs;
    QTest::newRow("a new load prints only its count") << u"reloaded"_qs << u"全 1 問"_qs;
}

void TestLayoutPass::headerReprint()
{
    QFETCH(QString, moment);
    QFETCH(QString, printed);

    WindowFixture f;
    MainWindow &w = *f.window;
    QString seen;
    int countFromRight = 177;
    auto resizeAndRead = [&] {
        resizeClient(w, w.width() + 50, w.height() + 20);
        seen = ui(w).Picture1->printedText();
        if (!ui(w).Picture1->prints().isEmpty())
            countFromRight = ui(w).Picture1->width() - ui(w).Picture1->prints().last().x;
    };
    if (moment != u"start")
        QVERIFY(f.load(problemLines(22)));
    if (moment == u"running") {
        f.clock.at(7000, resizeAndRead);
    } else if (moment == u"stepped") {
        f.clock.at(7000, [&] { ui(w).Command3->click(); });
        f.clock.at(7100, [&] { ui(w).Command5[0]->click(); });
        f.clock.at(7200, [&] {
            resizeAndRead();
            ui(w).Command3->click();
        });
    }
    if (moment == u"running" || moment == u"stepped" || moment == u"ended" || moment == u"reloaded")
        ui(w).Command1->click();
    if (moment == u"reloaded")
        QVERIFY(f.load(problemLines(4), u"small.txt"_qs));
    if (moment != u"running" && moment != u"stepped")
        resizeAndRead();
    QCOMPARE(seen, printed);
    // The count stands 177 pixels left of the panel's new right edge.
    QCOMPARE(countFromRight, 177);
}

// After scaling, every slot's column is still one em of its own type, and the exponent
// slot's exactly half the main slot's, so the columns of all slots stay in step.
void TestLayoutPass::scaledColumnsStayInStep()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load({u"[1/2]+x^2"_qs, u"(1.5)"_qs}));
    resizeClient(w, 850, 470);
    const double column = ui(w).mon(0).columnWidth();
    QVERIFY(column < 64);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(ui(w).mon(i).columnWidth(), i == 3 ? column / 2 : column);
        QCOMPARE(ui(w).kota(i).columnWidth(), i == 3 ? column / 2 : column);
    }
    // A size-following slot takes its grid extent and one em of height.
    QCOMPARE(ui(w).mon(0).width(), int(std::ceil(ui(w).mon(0).textExtent())));
    QCOMPARE(ui(w).mon(0).height(), qRound(column));
}

QTEST_MAIN(TestLayoutPass)
#include "tst_layout_pass.moc"
