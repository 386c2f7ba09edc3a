/*
 * Drives the main window with simulated keys and clicks and checks which of them start, pause,
 * step and end a run, switch full screen, or stay with the count box. A run takes place inside the
 * key press or click that starts it, so what is to happen in its middle is put on the fixture's
 * clock beforehand, at times in milliseconds. Those actions press further keys and note what they
 * see in local variables, which are compared once the starting call has returned. Each test builds
 * its own window, so no state passes from one to the next.
 */
#include "window_fixture.h"

#include <QLineEdit>
#include <QScreen>

using namespace kazumiru;
using namespace kazumiru::test;

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it fills
// the rows for the slot of the same name, which then runs once for each row, so the two names must
// stay in step.
class TestPresenterKeys : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wholeRunFromKeys_data();
    void wholeRunFromKeys();
    void keysOfUnusableControlsDoNothing_data();
    void keysOfUnusableControlsDoNothing();
    void noNestedRunFromAKey();
    void countBoxKeepsItsKeys();
    void countBoxTakesWhatIsTyped_data();
    void countBoxTakesWhatIsTyped();
    void focusLeavesTheLoadButtonForThePanel();
    void focusedButtonNotPressedTwice();
    void fullScreen();
    void manualRunFromKeysAndClicks();
    void everyKeyOfAManualRun_data();
    void everyKeyOfAManualRun();
};

void TestPresenterKeys::wholeRunFromKeys_data()
{
    QTest::addColumn<int>("startKey");
    QTest::addColumn<int>("pauseKey");
    QTest::addColumn<int>("stepKey");
    QTest::newRow("F5, Space, PageDown")
        << int(Qt::Key_F5) << int(Qt::Key_Space) << int(Qt::Key_PageDown);
    QTest::newRow("Enter, B, Right") << int(Qt::Key_Return) << int(Qt::Key_B) << int(Qt::Key_Right);
    QTest::newRow("F5, period, Left")
        << int(Qt::Key_F5) << int(Qt::Key_Period) << int(Qt::Key_Left);
}

// Starts, pauses, steps and resumes with the row's keys. A problem takes 4000 ms for its question
// and 2000 ms for its answer, so 7000 ms falls 1000 ms into problem 2's question.
void TestPresenterKeys::wholeRunFromKeys()
{
    QFETCH(int, startKey);
    QFETCH(int, pauseKey);
    QFETCH(int, stepKey);

    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(10)));
    ui(w).Picture1->setFocus();
    QStringList questions;
    // Called for the run's waits. An answer waits 2000 ms, so a wait of another length marks a
    // question, and the list becomes the order of the questions: problem 1, problem 2, then the
    // one stepped to.
    f.clock.onWait = [&](qint64 ms) {
        if (ms != 2000)
            questions << ui(w).mon(0).text();
    };
    // Problem 2's question is up from 6000 to 10000 ms.
    f.clock.at(7000, [&] { QTest::keyClick(ui(w).Picture1, Qt::Key(pauseKey)); });
    // Stays -1 if the action at 7100 ms is not reached, so the comparison with 1 fails then too.
    int pausedBeforeStep = -1;
    f.clock.at(7100, [&] {
        // Read before the step key, to show that the pause key alone had paused the run.
        pausedBeforeStep = w.drill().state().tomaru;
        QTest::keyClick(ui(w).Picture1, Qt::Key(stepKey));
    });
    f.clock.at(7200, [&] { QTest::keyClick(ui(w).Picture1, Qt::Key(pauseKey)); });
    // Returns after the run has ended. The actions must be on the clock before this line.
    QTest::keyClick(ui(w).Picture1, Qt::Key(startKey));
    // A step goes from the problem on the panel: back to 1, or on to 3.
    const QString after = stepKey == Qt::Key_Left ? u"問１"_qs : u"問３"_qs;
    QCOMPARE(pausedBeforeStep, 1);
    QCOMPARE(questions.value(1), u"問２"_qs);
    QCOMPARE(questions.value(2), after);
    // The second press of the pause key, at 7200 ms, resumed the run.
    QCOMPARE(w.drill().state().tomaru, 0);
}

void TestPresenterKeys::keysOfUnusableControlsDoNothing_data()
{
    QTest::addColumn<int>("key");
    QTest::newRow("Space without a run") << int(Qt::Key_Space);
    QTest::newRow("PageDown without a pause") << int(Qt::Key_PageDown);
    QTest::newRow("PageUp without a pause") << int(Qt::Key_PageUp);
    QTest::newRow("F5 before a load") << int(Qt::Key_F5);
    QTest::newRow("Enter before a load") << int(Qt::Key_Enter);
}

// Nothing is loaded in any row, so none of these keys has a control it could work. The state must
// stay as it was at the start.
void TestPresenterKeys::keysOfUnusableControlsDoNothing()
{
    QFETCH(int, key);

    WindowFixture f;
    MainWindow &w = *f.window;
    ui(w).Picture1->setFocus();
    QTest::keyClick(ui(w).Picture1, Qt::Key(key));
    QCOMPARE(w.drill().state().tomaru, 0);
    QCOMPARE(w.drill().state().kotaetobasi, 0);
    QVERIFY(!w.drill().state().questionNo.has_value());
    // A key without a usable control is passed over silently, not answered with a beep.
    QCOMPARE(f.beeper.beeps.size(), 0);
}

// Presses both start keys in the middle of a run. Six lines are a title pair and two problems, so
// one run asks two questions; a second run started inside the first would add its own to the same
// counter.
void TestPresenterKeys::noNestedRunFromAKey()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(6)));
    int questions = 0;
    f.clock.onWait = [&](qint64 ms) { questions += ms != 2000; };
    f.clock.at(1000, [&] {
        QTest::keyClick(ui(w).Picture1, Qt::Key_F5);
        QTest::keyClick(ui(w).Picture1, Qt::Key_Return);
    });
    ui(w).Command1->click();
    QCOMPARE(questions, 2);
}

// Space, period and B pause the run when pressed on the panel, but in the count box they are text.
// The typed text has each of them, and Left moves the cursor instead of stepping.
void TestPresenterKeys::countBoxKeepsItsKeys()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(10)));
    int pausedAfterTyping = -1;
    f.clock.at(1000, [&] {
        ui(w).Combo2->setFocus();
        ui(w).Combo2->clearEditText();
        QTest::keyClicks(ui(w).Combo2->lineEdit(), u"25 2.5b"_qs);
        QTest::keyClick(ui(w).Combo2->lineEdit(), Qt::Key_Left);
        pausedAfterTyping = w.drill().state().tomaru;
    });
    ui(w).Command1->click();
    QCOMPARE(pausedAfterTyping, 0); // neither Space nor "." nor "b" paused the run
    QCOMPARE(ui(w).Combo2->currentText(), u"25 2.5b"_qs);
    // Seven characters leave the cursor at 7; Left takes it to 6.
    QCOMPARE(ui(w).Combo2->lineEdit()->cursorPosition(), 6);
}

void TestPresenterKeys::countBoxTakesWhatIsTyped_data()
{
    QTest::addColumn<QString>("typed"); // over the whole text, selected
    QTest::addColumn<bool>("enter"); // Enter in the box before ランダム
    QTest::addColumn<double>("total"); // the run's count
    // Each typed text begins one of the list's: "50", "100", "20", "すべて".
    QTest::newRow("5, Enter") << u"5"_qs << true << 5.0;
    QTest::newRow("1") << u"1"_qs << false << 1.0;
    QTest::newRow("2, Enter") << u"2"_qs << true << 2.0;
    QTest::newRow("す: no number, no problems") << u"す"_qs << true << 0.0;
}

// Checks that the box does not complete a typed text to the list entry it begins. 22 lines hold
// ten problems, so totals of 5, 1 and 2 can't be mistaken for a run of the whole file.
void TestPresenterKeys::countBoxTakesWhatIsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, enter);
    QFETCH(double, total);

    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(22)));
    w.activateWindow();
    ui(w).Combo2->setFocus();
    // Focus arrives only once the window is active, which may take a few turns of the event loop.
    QTRY_VERIFY(ui(w).Combo2->lineEdit()->hasFocus());
    // Selects the old text, so that the first character typed replaces it instead of being added
    // to it.
    QTest::keyClick(ui(w).Combo2->lineEdit(), Qt::Key_A, Qt::ControlModifier);
    for (QChar c : typed) // as a keyboard or an input method sends them, one at a time
        QTest::sendKeyEvent(QTest::Click, ui(w).Combo2->lineEdit(), Qt::Key_unknown, QString(c),
                            Qt::NoModifier);
    QCOMPARE(ui(w).Combo2->currentText(), typed);
    if (enter)
        QTest::keyClick(ui(w).Combo2->lineEdit(), Qt::Key_Return);
    // Compared again here and after the click, since Enter or leaving the box could also bring in
    // a list entry.
    QCOMPARE(ui(w).Combo2->currentText(), typed);
    QTest::mouseClick(ui(w).Command4, Qt::LeftButton);
    // For す the total must be set to 0, which differs from an empty optional.
    QCOMPARE(w.drill().state().questionTotal, std::optional<double>(total));
    QCOMPARE(ui(w).Combo2->currentText(), typed);
}

// Loading with a click leaves the focus on the load button, which the run then disables: the
// focus must go to the panel, not on to the count box, or the remote's keys type into it.
void TestPresenterKeys::focusLeavesTheLoadButtonForThePanel()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(10)));
    w.activateWindow();
    ui(w).Command6->setFocus();
    QTRY_VERIFY(ui(w).Command6->hasFocus());
    bool paused = false;
    QString caption;
    bool panelFocused = false;
    // The results are kept in variables because a failing QVERIFY in here would return from this
    // action only, skipping the click on Command3 that lets the paused run go on.
    f.clock.at(1000, [&] {
        panelFocused = ui(w).Picture1->hasFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        paused = w.drill().state().tomaru == 1;
        // Page keys step even from the count box, which has no use for them.
        ui(w).Combo2->setFocus();
        QTest::keyClick(ui(w).Combo2->lineEdit(), Qt::Key_PageDown);
        caption = ui(w).Label7->text();
        QTest::keyClick(ui(w).Combo2->lineEdit(), Qt::Key_Escape);
        ui(w).Command3->click();
    });
    QTest::keyClick(ui(w).Command6, Qt::Key_F5);
    QVERIFY(panelFocused);
    QVERIFY(paused);
    QCOMPARE(caption, u"第 2問から"_qs); // paused in problem 1, one on: problem 2
    QCOMPARE(ui(w).Combo2->currentText(), u"すべて"_qs);
}

// Space on the focused pause button could count both as the shortcut and as a press of the button.
// The pause would then be switched on and straight off again, and the state read after one key
// would be 0, not 1.
void TestPresenterKeys::focusedButtonNotPressedTwice()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(10)));
    int pausedAfter = -1;
    f.clock.at(1000, [&] {
        ui(w).Command3->setFocus();
        QTest::keyClick(ui(w).Command3, Qt::Key_Space);
        pausedAfter = w.drill().state().tomaru;
        QTest::keyClick(ui(w).Command3, Qt::Key_Space);
    });
    ui(w).Command1->click();
    QCOMPARE(pausedAfter, 1);
    QCOMPARE(w.drill().state().tomaru, 0);
}

// F11 switches full screen on and off; Escape switches it off. The expected places follow from the
// window's width: at 1600, the panel is (1616 * 15 - 720) / 15 = 1568 wide, and the button ends at
// (1616 * 15 - 480) / 15 = 1584. QRect::right() is one less than left plus width, hence the + 1.
void TestPresenterKeys::fullScreen()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load({u"[1/2]"_qs, u"r3:"_qs}));
    QTest::keyClick(ui(w).Picture1, Qt::Key_F11);
    // Full screen is granted by the platform some time after the request, so the state is polled.
    QTRY_VERIFY(w.isFullScreen());
    QTRY_COMPARE(w.size(), w.screen()->size());
    // Laid out at the screen's size.
    QCOMPARE(ui(w).Picture1->width(), qRound(((w.width() + 16) * 15 - 720) / 15.0));
    // Against the right edge (a screen narrower than the design closes the strip up).
    QCOMPARE(ui(w).Command2->geometry().right() + 1,
             qRound(((w.width() + 16) * 15 - 1815 + 1335) / 15.0));
    QTest::keyClick(ui(w).Picture1, Qt::Key_Escape);
    QTRY_VERIFY(!w.isFullScreen());
    QTest::keyClick(ui(w).Picture1, Qt::Key_F11);
    QTRY_VERIFY(w.isFullScreen());
    QTest::keyClick(ui(w).Picture1, Qt::Key_F11);
    QTRY_VERIFY(!w.isFullScreen());
}

// Steps through a manual run with Right, a click, Left and End, noting the panel before each. The
// fifth look comes after the run, when problem 1 is still up.
void TestPresenterKeys::manualRunFromKeysAndClicks()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(!ui(w).manualButton->isVisible() && !ui(w).endButton->isVisible());
    QVERIFY(f.load(problemLines(8)));
    QVERIFY(ui(w).manualButton->isVisible() && ui(w).manualButton->isEnabled());
    QVERIFY(ui(w).endButton->isVisible() && !ui(w).endButton->isEnabled());
    QStringList seen;
    auto look = [&] {
        // Written as question/answer. A hidden answer slot counts as empty, whatever text it
        // holds.
        seen << ui(w).mon(0).text() + u'/'
                + (ui(w).kota(0).isVisible() ? ui(w).kota(0).text().trimmed() : QString());
    };
    f.clock.at(100, [&] {
        look();
        QVERIFY(ui(w).Picture1->printedText().contains(u"手動"_qs));
        QVERIFY(!ui(w).manualButton->isEnabled() && ui(w).endButton->isEnabled());
        QTest::keyClick(ui(w).Picture1, Qt::Key_Right);
    });
    f.clock.at(200, [&] {
        look();
        // On a slot, which lies on the panel.
        QTest::mouseClick(ui(w).Picture1, Qt::LeftButton, {}, ui(w).mon(0).geometry().center());
    });
    f.clock.at(300, [&] {
        look();
        QTest::keyClick(ui(w).Picture1, Qt::Key_Left);
    });
    f.clock.at(400, [&] {
        look();
        QTest::keyClick(ui(w).Picture1, Qt::Key_End);
    });
    QTest::keyClick(ui(w).Picture1, Qt::Key_M);
    look();
    QCOMPARE(seen,
             QStringList({u"問１/"_qs, u"問１/答１"_qs, u"問２/"_qs, u"問１/"_qs, u"問１/"_qs}));
    // "手動" went with the run; its last problem and the count stay.
    QCOMPARE(ui(w).Picture1->printedText(), u"No. 1 \n全 3 問"_qs);
    QVERIFY(ui(w).Command6->isEnabled() && ui(w).manualButton->isEnabled()
            && !ui(w).endButton->isEnabled());
}

void TestPresenterKeys::everyKeyOfAManualRun_data()
{
    QTest::addColumn<bool>("shift"); // on the M that starts the run
    QTest::addColumn<int>("key"); // after two steps on
    QTest::addColumn<QString>("seen"); // after M, each step and the key; "|": the run ended

    // The first three looks: the question, its answer after one step, the next question after two.
    // The space at the end joins on the fourth look.
    const QString on = u"問１/ 問１/答１ 問２/ "_qs;
    QTest::newRow("→") << false << int(Qt::Key_Right) << on + u"問２/答２"_qs;
    QTest::newRow("PageDown") << false << int(Qt::Key_PageDown) << on + u"問２/答２"_qs;
    QTest::newRow("Return") << false << int(Qt::Key_Return) << on + u"問２/答２"_qs;
    QTest::newRow("Enter") << false << int(Qt::Key_Enter) << on + u"問２/答２"_qs;
    QTest::newRow("←") << false << int(Qt::Key_Left) << on + u"問１/"_qs;
    QTest::newRow("PageUp") << false << int(Qt::Key_PageUp) << on + u"問１/"_qs;
    QTest::newRow("End") << false << int(Qt::Key_End) << on + u"問２/|"_qs;
    // The draws swap the two problems.
    QTest::newRow("Shift+M: random order")
        << true << int(Qt::Key_Right) << u"問２/ 問２/答２ 問１/ 問１/答１"_qs;
}

// Six lines give two problems, enough for a step on to the second and back. The row's key is
// pressed at 300 ms and judged by the fourth look.
void TestPresenterKeys::everyKeyOfAManualRun()
{
    QFETCH(bool, shift);
    QFETCH(int, key);
    QFETCH(QString, seen);

    // Draws alternate between 0.0 and 0.6, so the random order is the same each time. The count is
    // shared, so copies of the function go on from one another instead of each starting at 0.
    auto flip = std::make_shared<int>(0);
    WindowFixture f([flip] { return (*flip)++ % 2 == 0 ? 0.0 : 0.6; });
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(6)));
    QStringList looks;
    auto look = [&] {
        looks << ui(w).mon(0).text() + u'/'
                + (ui(w).kota(0).isVisible() ? ui(w).kota(0).text().trimmed() : QString())
                + (w.drill().running() ? QString() : u"|"_qs);
    };
    f.clock.at(100, [&] {
        look();
        QTest::keyClick(ui(w).Picture1, Qt::Key_Right);
    });
    f.clock.at(200, [&] {
        look();
        QTest::keyClick(ui(w).Picture1, Qt::Key_Right);
    });
    f.clock.at(300, [&] {
        look();
        QTest::keyClick(ui(w).Picture1, Qt::Key(key));
    });
    // Ends the run for the rows whose key did not.
    f.clock.at(400, [&] {
        look();
        QTest::keyClick(ui(w).Picture1, Qt::Key_End);
    });
    QTest::keyClick(ui(w).Picture1, Qt::Key_M, shift ? Qt::ShiftModifier : Qt::NoModifier);
    if (looks.size() < 4)
        look(); // the key ended the run: the clock's later actions run outside it
    QCOMPARE(looks.join(u' '), seen);
    QVERIFY(!w.drill().running());
}

// Supplies main() with a QApplication. The class is declared in a source file, so its moc output
// has to be included below.
QTEST_MAIN(TestPresenterKeys)
#include "tst_presenter_keys.moc"
