#include "fake_view.h"
#include "platform/qt/local_files.h"
#include "platform/qt/run_clock.h"
#include "window_fixture.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <random>
#include <sys/resource.h>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

QString wide(int n)
{
    QString s = QString::number(n);
    for (QChar &c : s)
        c = QChar(c.unicode() - u'0' + u'０');
    return s;
}

// Plain wide lines, so each shows as it stands on the main line: "問１" asks, "答１" answers.
QStringList wideSet(int lineCount)
{
    QStringList lines;
    for (int i = 0; i < lineCount; ++i) {
        if (i < 2)
            lines << (i == 0 ? u"題名"_qs : u"副題"_qs);
        else
            lines << (i % 2 == 0 ? u"問"_qs : u"答"_qs) + wide(i / 2);
    }
    return lines;
}

// What a run put on the screen, one entry for each wait as it begins: "Q問３" while a question
// is up, "A答３" while an answer is. At the default speed only the answer waits 2000 ms.
struct Recorder
{
    QStringList shown;
    QList<qint64> waits;
    QList<qint64> starts;

    void attach(SimClock &clock, const std::function<QString()> &question,
                const std::function<QString()> &answer)
    {
        clock.onWait = [this, &clock, question, answer](qint64 ms) {
            shown << (ms == 2000 ? u"A"_qs + answer() : u"Q"_qs + question());
            waits << ms;
            starts << clock.now - clock.start;
        };
    }
    void attach(WindowFixture &f)
    {
        MainWindow *w = f.window.get();
        attach(
            f.clock, [w] { return ui(*w).mon(0).text(); }, [w] { return ui(*w).kota(0).text(); });
    }
    void attach(DrillFixture &f)
    {
        RecordingView *v = &f.view;
        attach(
            f.clock, [v] { return v->question(); }, [v] { return v->answer(); });
    }
};

QStringList expected(const QList<int> &problems, bool answers = true)
{
    QStringList out;
    for (int p : problems) {
        out << u"Q問"_qs + wide(p);
        if (answers)
            out << u"A答"_qs + wide(p);
    }
    return out;
}

QList<int> range(int from, int to)
{
    QList<int> r;
    for (int i = from; i <= to; ++i)
        r << i;
    return r;
}

} // namespace

class TestDrillRun : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sequentialRun_data();
    void sequentialRun();
    void runHeadersAndTimes();
    void switchesDuringWait();
    void countEdges_data();
    void countEdges();
    void randomRunOrders_data();
    void randomRunOrders();
    void randomRunsBuildOnEachOther();
    void pauseAndStep_data();
    void pauseAndStep();
    void stepOnTheWindow();
    void longPauseEndsWaitAtResume();
    void pauseAfterEmptyRunHoldsNextRun();
    void nestedRun();
    void repeatedClicksNestBoundedly();
    void manualRunKeys_data();
    void manualRunKeys();
    void firstRunAtShownSpeed();
    void realManualWaitSleeps();
    void quitInsideWait();
    void realWaitSleeps();
    void realWaitWakesAndNests();
};

void TestDrillRun::sequentialRun_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("22 lines, every problem") << 22 << u"すべて"_qs << expected(range(1, 10));
    QTest::newRow("22 lines, 25 repeats the set")
        << 22 << u"25"_qs << expected(range(1, 10) + range(1, 10) + range(1, 5));
    // The unpaired seventh line never joins the cycle: whole problems repeat.
    QTest::newRow("7 lines, 10") << 7 << u"10"_qs << expected({1, 2, 1, 2, 1, 2, 1, 2, 1, 2});
    QTest::newRow("typed count with blanks") << 8 << u"  2"_qs << expected({1, 2});
}

void TestDrillRun::sequentialRun()
{
    QFETCH(int, lineCount);
    QFETCH(QString, count);
    QFETCH(QStringList, shown);

    DrillFixture f;
    QVERIFY(f.load(wideSet(lineCount)));
    Recorder r;
    r.attach(f);
    f.view.count = count;
    f.drill.runSequential();
    QCOMPARE(r.shown, shown);
    QVERIFY(f.view.isEnabled(Control::Load));
    QVERIFY(!f.view.isEnabled(Control::Pause));
    QCOMPARE(f.drill.state().questionNo, std::optional<qint64>(shown.size() / 2 + 1));
}

void TestDrillRun::runHeadersAndTimes()
{
    WindowFixture f;
    QVERIFY(f.load(wideSet(22)));
    MainWindow &w = *f.window;
    QCOMPARE(ui(w).Picture1->printedText(), u"全 10 問"_qs);
    QVERIFY(ui(w).Command1->isEnabled() && ui(w).Command4->isEnabled()
            && !ui(w).Command3->isEnabled());

    QStringList headers;
    QList<qint64> waits;
    bool loadDisabled = true;
    bool answerBlue = true;
    f.clock.onWait = [&](qint64 ms) {
        headers << ui(w).Picture1->printedText();
        waits << ms;
        loadDisabled = loadDisabled && !ui(w).Command6->isEnabled();
        if (ms == 2000)
            answerBlue = answerBlue && ui(w).kota(0).isVisible()
                && ui(w).kota(5).textColor() == QColor(0, 0, 255);
    };
    ui(w).Option1[0]->click(); // 0.2: 800 ms for the question
    ui(w).Combo2->setEditText(u"3"_qs);
    ui(w).Command1->click();

    QCOMPARE(waits, QList<qint64>({800, 2000, 800, 2000, 800, 2000}));
    QCOMPARE(headers.first(), u"No. 1 \n全 3 問"_qs);
    QCOMPARE(headers.last(), u"No. 3 \n全 3 問"_qs);
    QVERIFY(loadDisabled);
    QVERIFY(answerBlue);
    QCOMPARE(f.beeper.beeps, QList<qint64>({0, 800, 2800, 3600, 5600, 6400}));
}

void TestDrillRun::switchesDuringWait()
{
    WindowFixture f;
    QVERIFY(f.load(wideSet(10)));
    MainWindow &w = *f.window;
    ui(w).Option1[3]->click(); // 1.0: 4000 ms questions
    Recorder r;
    r.attach(f);
    // Problem 2's question wait runs from 6000 to 10000 ms.
    f.clock.at(7000, [&] { ui(w).Check1->click(); }); // answers off: problem 2 loses its answer
    f.clock.at(7500, [&] { ui(w).Check2->click(); }); // beeps off from here
    f.clock.at(11000, [&] { ui(w).Check1->click(); });
    ui(w).Command1->click();
    QCOMPARE(r.shown,
             QStringList({u"Q問１"_qs, u"A答１"_qs, u"Q問２"_qs, u"Q問３"_qs, u"A答３"_qs,
                          u"Q問４"_qs, u"A答４"_qs}));
    QCOMPARE(f.beeper.beeps, QList<qint64>({0, 4000, 6000}));
}

void TestDrillRun::countEdges_data()
{
    QTest::addColumn<QString>("count");
    QTest::addColumn<int>("problems");
    QTest::addColumn<bool>("pauseEnabledAfter");
    QTest::addColumn<double>("headerTotal");

    // A run without problems leaves the load's "全 10 問" alone.
    QTest::newRow("zero") << u"0"_qs << 0 << true << 10.0;
    QTest::newRow("no number") << u"abc"_qs << 0 << true << 10.0;
    QTest::newRow("negative") << u"-3"_qs << 0 << true << 10.0;
    QTest::newRow("not finite") << u"1e999"_qs << 0 << true << 10.0;
    QTest::newRow("fraction") << u"  2.5"_qs << 2 << true << 2.5;
    QTest::newRow("101 reaches the empty slots") << u"101"_qs << 101 << false << 101.0;
}

void TestDrillRun::countEdges()
{
    QFETCH(QString, count);
    QFETCH(int, problems);
    QFETCH(bool, pauseEnabledAfter);
    QFETCH(double, headerTotal);

    DrillFixture f;
    QVERIFY(f.load(wideSet(22)));
    Recorder r;
    r.attach(f);
    f.view.count = count;
    f.drill.runSequential();
    QCOMPARE(r.shown.size(), problems * 2);
    QCOMPARE(f.view.isEnabled(Control::Pause), pauseEnabledAfter);
    QVERIFY(f.view.isEnabled(Control::Load));
    QCOMPARE(f.view.header.total, std::optional<double>(headerTotal));
    QCOMPARE(f.view.header.number.has_value(), problems > 0);
    if (problems == 101) {
        // Slots 202 and 203 are never written: problem 101 is empty, question and answer.
        QCOMPARE(r.shown.at(200), u"Q"_qs);
        QCOMPARE(r.shown.at(199), u"A答１０"_qs);
    }
}

void TestDrillRun::randomRunOrders_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<int>("orders");
    QTest::newRow("two problems") << 6 << 2;
    QTest::newRow("three problems") << 8 << 6;
}

void TestDrillRun::randomRunOrders()
{
    QFETCH(int, lineCount);
    QFETCH(int, orders);

    QSet<QString> seen;
    for (int seed = 0; seed < 60 && seen.size() < orders; ++seed) {
        auto engine = std::make_shared<std::mt19937>(seed);
        DrillFixture f([engine] { return std::uniform_real_distribution<>(0, 1)(*engine); });
        QVERIFY(f.load(wideSet(lineCount)));
        Recorder r;
        r.attach(f);
        f.view.answers = false;
        f.drill.runRandom();
        QCOMPARE(r.shown.size(), lineCount / 2 - 1);
        seen.insert(r.shown.join(u','));
    }
    QCOMPARE(seen.size(), orders);
}

void TestDrillRun::randomRunsBuildOnEachOther()
{
    // Draws alternate 0 and 0.6: with two problems every swap exchanges them, 21 times.
    auto flip = std::make_shared<int>(0);
    WindowFixture f([flip] { return (*flip)++ % 2 == 0 ? 0.0 : 0.6; });
    QVERIFY(f.load(wideSet(6)));
    ui(*f.window).Check1->setChecked(false);
    Recorder r;
    r.attach(f);
    ui(*f.window).Command4->click();
    QCOMPARE(r.shown, QStringList({u"Q問２"_qs, u"Q問１"_qs}));
    r.shown.clear();
    ui(*f.window).Command4->click(); // 21 more swaps on the order the first run left
    QCOMPARE(r.shown, QStringList({u"Q問１"_qs, u"Q問２"_qs}));
    r.shown.clear();
    ui(*f.window).Command4->click();
    QCOMPARE(r.shown, QStringList({u"Q問２"_qs, u"Q問１"_qs}));
    r.shown.clear();
    ui(*f.window).Command6->click(); // a load restores file order, then 21 swaps
    ui(*f.window).Command4->click();
    QCOMPARE(r.shown, QStringList({u"Q問２"_qs, u"Q問１"_qs}));
}

void TestDrillRun::pauseAndStep_data()
{
    QTest::addColumn<int>("pauseAt"); // ms from the run's start
    QTest::addColumn<QList<int>>("steps"); // 0 back, 1 forward, while paused
    QTest::addColumn<QString>("caption"); // resume label after the steps
    QTest::addColumn<QString>("paused"); // the panel after the steps, while paused
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QList<int>>("goesOn"); // when the first two waits after the resume begin

    // Each problem takes 4000 + 2000 ms; problem 5's question is up from 24000 to 28000, its
    // answer to 30000. The steps come 100 ms apart, the resume 100 ms after the last.
    QTest::newRow("question of 5, no step: its answer, then 6")
        << 25000 << QList<int> {} << u"第 6問から"_qs << u"5 問５"_qs << expected(range(1, 10))
        << QList<int> {28000, 30000};
    QTest::newRow("question of 1, forward: 2 comes next")
        << 1000 << QList<int> {1} << u"第 2問から"_qs << u"2 問２"_qs
        << QStringList {u"Q問１"_qs} + expected(range(2, 10)) << QList<int> {1300, 5300};
    QTest::newRow("question of 1, forward twice: 3")
        << 1000 << QList<int> {1, 1} << u"第 3問から"_qs << u"3 問３"_qs
        << QStringList {u"Q問１"_qs} + expected(range(3, 10)) << QList<int> {1400, 5400};
    QTest::newRow("question of 1, back stays on the first")
        << 1000 << QList<int> {0, 0} << u"第 1問から"_qs << u"1 問１"_qs
        << QStringList {u"Q問１"_qs} + expected(range(1, 10)) << QList<int> {1400, 5400};
    QTest::newRow("question of 5, back: 4")
        << 25000 << QList<int> {0} << u"第 4問から"_qs << u"4 問４"_qs
        << expected(range(1, 4)) + QStringList {u"Q問５"_qs} + expected(range(4, 10))
        << QList<int> {25300, 29300};
    QTest::newRow("question of 5, forward and back: 5 from its question")
        << 25000 << QList<int> {1, 0} << u"第 5問から"_qs << u"5 問５"_qs
        << expected(range(1, 4)) + QStringList {u"Q問５"_qs} + expected(range(5, 10))
        << QList<int> {25400, 29400};
    QTest::newRow("answer of 5, no step: 6 after the answer's time")
        << 29000 << QList<int> {} << u"第 6問から"_qs << u"5 問５／答５"_qs
        << expected(range(1, 10)) << QList<int> {30000, 34000};
    QTest::newRow("answer of 5, forward: 6 at the resume")
        << 29000 << QList<int> {1} << u"第 6問から"_qs << u"6 問６"_qs << expected(range(1, 10))
        << QList<int> {29300, 33300};
    QTest::newRow("answer of 5, back: 4")
        << 29000 << QList<int> {0} << u"第 4問から"_qs << u"4 問４"_qs
        << expected(range(1, 5)) + expected(range(4, 10)) << QList<int> {29300, 33300};
    QTest::newRow("question of 9, forward onto the last and past it")
        << 49000 << QList<int> {1, 1} << u"第 10問から"_qs << u"10 問１０"_qs
        << expected(range(1, 8)) + QStringList {u"Q問９"_qs} + expected({10})
        << QList<int> {49400, 53400};
}

void TestDrillRun::pauseAndStep()
{
    QFETCH(int, pauseAt);
    QFETCH(QList<int>, steps);
    QFETCH(QString, caption);
    QFETCH(QString, paused);
    QFETCH(QStringList, shown);
    QFETCH(QList<int>, goesOn);

    DrillFixture f;
    QVERIFY(f.load(wideSet(22)));
    const RecordingView &v = f.view;
    Recorder r;
    r.attach(f);
    const QList<Control> pausedControls
        = {Control::PausedLabel, Control::ResumeLabel, Control::StepBack, Control::StepForward};
    auto pausedLook = [&] {
        return std::all_of(pausedControls.begin(), pausedControls.end(),
                           [&](Control c) { return v.isVisible(c); });
    };
    auto anyPausedControl = [&] {
        return std::any_of(pausedControls.begin(), pausedControls.end(),
                           [&](Control c) { return v.isVisible(c); });
    };
    bool lookedPaused = false;
    bool resumable = false;
    QString seenCaption;
    QString seenPanel;
    qint64 resumedAt = 0;
    f.clock.at(pauseAt, [&] { f.drill.pauseResume(); });
    int t = pauseAt + 100;
    for (int k : steps)
        f.clock.at(t += 100, [&f, k] { f.drill.step(k); });
    f.clock.at(t + 100, [&] {
        lookedPaused = pausedLook();
        resumable = v.isEnabled(Control::Pause);
        seenCaption = v.resumeCaption;
        seenPanel = v.panel();
        resumedAt = f.clock.now - f.clock.start;
        f.drill.pauseResume();
    });
    f.drill.runSequential();
    QVERIFY(lookedPaused);
    QVERIFY(resumable);
    QCOMPARE(seenCaption, caption);
    QCOMPARE(seenPanel, paused);
    QCOMPARE(r.shown, shown);
    // A step neither beeps nor waits: one beep for every question and answer the run waited on.
    QCOMPARE(f.beeper.beeps.size(), shown.size());
    const auto next = std::lower_bound(r.starts.begin(), r.starts.end(), resumedAt);
    QVERIFY(r.starts.end() - next >= 2);
    QCOMPARE((QList<int> {int(*next), int(*(next + 1))}), goesOn);
    QVERIFY(!anyPausedControl());
    QVERIFY(!v.isEnabled(Control::Pause)); // the last problem came as usual
    QCOMPARE(f.drill.state().kotaetobasi, 0);
}

void TestDrillRun::stepOnTheWindow()
{
    // Paused during problem 1's answer of 3, two steps on: the window shows each problem's
    // number and question without a beep or an answer, and on the last 再開 can still be used.
    WindowFixture f;
    QVERIFY(f.load(wideSet(8)));
    MainWindow &w = *f.window;
    ui(w).Option1[3]->click();
    Recorder r;
    r.attach(f);
    QStringList seen;
    auto look = [&] {
        seen << ui(w).Picture1->printedText() + u' ' + ui(w).mon(0).text() + u'/'
                + (ui(w).kota(0).isVisible() ? ui(w).kota(0).text().trimmed() : QString()) + u' '
                + ui(w).Label7->text() + (ui(w).Command3->isEnabled() ? u" 再開"_qs : QString())
                + u' ' + QString::number(f.beeper.beeps.size());
    };
    f.clock.at(5000, [&] { ui(w).Command3->click(); });
    f.clock.at(5100, [&] {
        ui(w).Command5[1]->click();
        look();
    });
    f.clock.at(5200, [&] {
        ui(w).Command5[1]->click();
        look();
        ui(w).Command3->click();
    });
    ui(w).Command1->click();
    QCOMPARE(seen,
             QStringList({u"No. 2 \n全 3 問 問２/ 第 2問から 再開 2"_qs,
                          u"No. 3 \n全 3 問 問３/ 第 3問から 再開 2"_qs}));
    QCOMPARE(r.shown, expected({1, 3}));
    QCOMPARE(r.starts.mid(2), QList<qint64>({5200, 9200}));
}

void TestDrillRun::longPauseEndsWaitAtResume()
{
    WindowFixture f;
    QVERIFY(f.load(wideSet(22)));
    MainWindow &w = *f.window;
    ui(w).Option1[3]->click(); // 1.0: 4000 ms questions
    Recorder r;
    r.attach(f);
    ui(w).Combo2->setEditText(u"6"_qs);
    f.clock.at(25000, [&] { ui(w).Command3->click(); });
    f.clock.at(35000, [&] { ui(w).Command3->click(); }); // 10 s paused in a 4 s wait
    ui(w).Command1->click();
    QCOMPARE(r.shown, expected(range(1, 6)));
    // Problem 5's answer comes at the moment of the resume, not 4000 ms after the question.
    QCOMPARE(r.starts.at(9), 35000);
}

void TestDrillRun::pauseAfterEmptyRunHoldsNextRun()
{
    WindowFixture f;
    QVERIFY(f.load(wideSet(8)));
    MainWindow &w = *f.window;
    ui(w).Combo2->setEditText(u"0"_qs);
    ui(w).Command1->click();
    QVERIFY(ui(w).Command3->isEnabled());
    ui(w).Command3->click();
    QCOMPARE(w.drill().state().tomaru, 1);
    Recorder r;
    r.attach(f);
    // One problem: its start would disable the button that has to resume it.
    ui(w).Combo2->setEditText(u"1"_qs);
    QString question;
    f.clock.at(50000, [&] {
        question = ui(w).mon(0).text();
        ui(w).Command3->click();
    });
    ui(w).Command1->click();
    QCOMPARE(question, u"問１"_qs);
    // The question wait held until the resume; the answer follows at once.
    QCOMPARE(r.shown, QStringList {u"A答１"_qs});
    QCOMPARE(r.starts.at(0), 50000);
}

void TestDrillRun::nestedRun()
{
    DrillFixture f;
    QVERIFY(f.load(wideSet(8)));
    Recorder r;
    r.attach(f);
    // During problem 2's question a second run starts from problem 1, runs to its end, and the
    // first run goes on with the number the second left (4: problem 1 again, by the tail fill).
    f.clock.at(7000, [&] { f.drill.runSequential(); });
    f.drill.runSequential();
    const QStringList shown = QStringList {u"Q問１"_qs, u"A答１"_qs, u"Q問２"_qs}
        + expected({1, 2, 3}) + QStringList {u"A答１"_qs};
    QCOMPARE(r.shown, shown);
    QCOMPARE(f.drill.state().questionNo, std::optional<qint64>(5));
    QVERIFY(f.view.isEnabled(Control::Load));
}

void TestDrillRun::repeatedClicksNestBoundedly()
{
    // An autoclicker on スタート: a click every 2 ms for 4.4 s of a run of 10 problems.
    WindowFixture f;
    QVERIFY(f.load(wideSet(22)));
    MainWindow &w = *f.window;
    int deepest = 0;
    for (int t = 0; t < 4400; t += 2)
        f.clock.at(t, [&] {
            deepest = std::max(deepest, w.drill().depth());
            ui(w).Command1->click();
        });
    ui(w).Command1->click();
    QCOMPARE(deepest, Drill::maxRunDepth);
    QVERIFY(!w.drill().running());
    // Nothing is left queued: the runs ended within a run's length of the last click.
    QVERIFY(f.clock.now - f.clock.start < 4400 + 10 * 6000);
    QVERIFY(ui(w).Command6->isEnabled() && ui(w).Command1->isEnabled());
    Recorder r;
    r.attach(f);
    ui(w).Combo2->setEditText(u"2"_qs);
    ui(w).Command1->click();
    QCOMPARE(r.shown, expected({1, 2}));
}

namespace {

// Stands for a click of スタート in a key sequence.
constexpr int startClick = -1;
constexpr int shiftM = int(RunKey::ManualRandom);

} // namespace

void TestDrillRun::manualRunKeys_data()
{
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<bool>("answers");
    QTest::addColumn<QList<int>>("keys"); // the first starts the run
    QTest::addColumn<QStringList>("panels"); // after each key
    QTest::addColumn<int>("timedWaits");
    QTest::addColumn<int>("beeps");

    const int M = int(RunKey::Manual), R = int(RunKey::Next), L = int(RunKey::Back),
              E = int(RunKey::End);
    QTest::newRow("file order, answers on: next and back")
        << 8 << true << QList<int> {M, R, R, L, R, R, R, L, E}
        << QStringList {u"1 手動 問１"_qs,       u"1 手動 問１／答１"_qs, u"2 手動 問２"_qs,
                        u"1 手動 問１"_qs,       u"1 手動 問１／答１"_qs, u"2 手動 問２"_qs,
                        u"2 手動 問２／答２"_qs, u"1 手動 問１"_qs,       u"1 問１"_qs}
        << 0 << 8;
    // The draws swap the two problems: the shuffled order is 2, 1.
    QTest::newRow("random order; next after the last ends the run")
        << 6 << true << QList<int> {shiftM, R, R, R, R, R}
        << QStringList {u"1 手動 問２"_qs,       u"1 手動 問２／答２"_qs, u"2 手動 問１"_qs,
                        u"2 手動 問１／答１"_qs, u"2 問１／答１"_qs,      u"2 問１／答１"_qs}
        << 0 << 4;
    QTest::newRow("answers off: next goes from question to question")
        << 8 << false << QList<int> {M, R, R, L, R, R}
        << QStringList {u"1 手動 問１"_qs, u"2 手動 問２"_qs, u"3 手動 問３"_qs,
                        u"2 手動 問２"_qs, u"3 手動 問３"_qs, u"3 問３"_qs}
        << 0 << 5;
    QTest::newRow("back at the first problem does nothing")
        << 8 << true << QList<int> {M, L, R, L, L, E}
        << QStringList {u"1 手動 問１"_qs,       u"1 手動 問１"_qs,       u"1 手動 問１／答１"_qs,
                        u"1 手動 問１／答１"_qs, u"1 手動 問１／答１"_qs, u"1 問１／答１"_qs}
        << 0 << 2;
    // The run is over: "手動" goes with it, the problem and the count stay.
    QTest::newRow("End in a manual run; the keys do nothing after it")
        << 8 << true << QList<int> {M, R, E, R, L}
        << QStringList {u"1 手動 問１"_qs, u"1 手動 問１／答１"_qs, u"1 問１／答１"_qs,
                        u"1 問１／答１"_qs, u"1 問１／答１"_qs}
        << 0 << 2;
    QTest::newRow("End in a nested timed run ends both")
        << 8 << true << QList<int> {startClick, startClick, E, R}
        << QStringList {u"1 問１"_qs, u"1 問１"_qs, u"1 問１"_qs, u"1 問１"_qs} << 2 << 2;
    QTest::newRow("M during a timed run does nothing")
        << 8 << true << QList<int> {startClick, M, shiftM, R, E}
        << QStringList {u"1 問１"_qs, u"1 問１"_qs, u"1 問１"_qs, u"1 問１"_qs, u"1 問１"_qs} << 1
        << 1;
}

void TestDrillRun::manualRunKeys()
{
    QFETCH(int, lineCount);
    QFETCH(bool, answers);
    QFETCH(QList<int>, keys);
    QFETCH(QStringList, panels);
    QFETCH(int, timedWaits);
    QFETCH(int, beeps);

    auto flip = std::make_shared<int>(0);
    DrillFixture f([flip] { return (*flip)++ % 2 == 0 ? 0.0 : 0.6; });
    QVERIFY(f.load(wideSet(lineCount)));
    f.view.answers = answers;
    Recorder r;
    r.attach(f);
    auto press = [&f](int key) {
        if (key == startClick) {
            f.drill.runSequential();
        } else {
            f.drill.use(RunKey(key));
        }
    };
    QStringList seen;
    for (int i = 1; i < keys.size(); ++i)
        f.clock.at(100 * i, [&, key = keys[i]] {
            seen << f.view.panel();
            press(key);
        });
    press(keys.first());
    // The keys after the run's end come as they would: outside any run.
    while (!f.clock.actions.empty()) {
        auto action = std::move(f.clock.actions.begin()->second);
        f.clock.actions.erase(f.clock.actions.begin());
        action();
    }
    seen << f.view.panel();
    QCOMPARE(seen, panels);
    QCOMPARE(r.waits.size(), timedWaits);
    QCOMPARE(f.beeper.beeps.size(), beeps);
    // Ended as a finished run ends: the load button back, nothing to pause or end.
    QVERIFY(!f.drill.running());
    QVERIFY(f.view.isEnabled(Control::Load) && f.view.isEnabled(Control::Manual));
    QVERIFY(!f.view.isEnabled(Control::Pause) && !f.view.isEnabled(Control::End));
}

void TestDrillRun::firstRunAtShownSpeed()
{
    WindowFixture f;
    QVERIFY(f.load(wideSet(6)));
    QVERIFY(ui(*f.window).Option1[2]->isChecked());
    QCOMPARE(ui(*f.window).Option1[2]->text(), u"0.7"_qs);
    Recorder r;
    r.attach(f);
    ui(*f.window).Command1->click();
    QCOMPARE(r.waits, QList<qint64>({2800, 2000, 2800, 2000}));
}

void TestDrillRun::quitInsideWait()
{
    WindowFixture f;
    QVERIFY(f.load(wideSet(8)));
    MainWindow &w = *f.window;
    f.clock.at(1000, [&] { ui(w).Command2->click(); });
    ui(w).Command1->click();
    QCOMPARE(f.ended, 1);
}

static double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void TestDrillRun::realWaitSleeps()
{
    EventLoopClock clock;
    QElapsedTimer wall;
    const double cpuBefore = cpuSeconds();
    wall.start();
    const qint64 deadline = clock.nowMs() + 300;
    while (clock.nowMs() < deadline)
        clock.waitEvents(deadline);
    const qint64 elapsed = wall.elapsed();
    const double cpu = cpuSeconds() - cpuBefore;
    QVERIFY2(elapsed >= 300, qPrintable(QString::number(elapsed)));
    QVERIFY2(elapsed < 3000, qPrintable(QString::number(elapsed)));
    // A polling wait would use about as much processor time as wall time.
    QVERIFY2(cpu < 0.3 * elapsed / 1000.0, qPrintable(QString::number(cpu)));
}

void TestDrillRun::realWaitWakesAndNests()
{
    EventLoopClock clock;
    QStringList order;
    QTimer::singleShot(50, [&] {
        const qint64 inner = clock.nowMs() + 100;
        clock.waitEvents(inner);
        order << u"inner"_qs;
    });
    QTimer::singleShot(400, [&] { clock.wake(); });
    const qint64 start = clock.nowMs();
    clock.waitEvents(-1); // no deadline: only the wake ends it
    order << u"outer"_qs;
    QCOMPARE(order, QStringList({u"inner"_qs, u"outer"_qs}));
    QVERIFY(clock.nowMs() - start >= 390);
}

void TestDrillRun::realManualWaitSleeps()
{
    // A manual run of one problem without answers on the real clock: it waits for "next",
    // asleep, and ends on it.
    EventLoopClock clock;
    DrillFixture f;
    LocalFiles files;
    Drill drill(
        f.view, clock, f.beeper, [] { return 0.5; }, files, qtTextCodec());
    drill.startUp();
    QVERIFY(f.load(wideSet(6)));
    drill.load(u"set.txt");
    f.view.answers = false;
    f.view.count = u"1"_qs;
    bool waitedForNext = false;
    QTimer::singleShot(400, [&] {
        waitedForNext = drill.manualRunning() && f.view.question() == u"問１"_qs;
        drill.use(RunKey::Next);
    });
    QElapsedTimer wall;
    const double cpuBefore = cpuSeconds();
    wall.start();
    drill.runManual(false); // returns when the run has ended
    const qint64 elapsed = wall.elapsed();
    const double cpu = cpuSeconds() - cpuBefore;
    QVERIFY(waitedForNext);
    QVERIFY(!drill.running());
    QVERIFY2(elapsed >= 390 && elapsed < 3000, qPrintable(QString::number(elapsed)));
    QVERIFY2(cpu < 0.3 * elapsed / 1000.0, qPrintable(QString::number(cpu)));
}

QTEST_MAIN(TestDrillRun)
#include "tst_drill_run.moc"
