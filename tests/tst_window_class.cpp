// The window in class on one screen: the presenter view's word that there is no second
// screen, the control strips hidden in full screen, large type on the window's panel.
#include "message_boxes.h"
#include "window_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QScreen>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

QAction *action(const MainWindow &w, const char *name)
{
    return named<QAction>(w, QString::fromLatin1(name));
}

// What the window shows at a point of its client area: the panel, or a control of a strip.
QWidget *shownAt(MainWindow &w, QPoint at)
{
    QWidget *child = w.childAt(at);
    return child && ui(w).Picture1->isAncestorOf(child) ? ui(w).Picture1 : child;
}

void moveMouse(QWidget *widget, QPoint at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

} // namespace

class TestWindowClass : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void presenterViewNeedsASecondScreen_data();
    void presenterViewNeedsASecondScreen();
    void hiddenStripsLeaveThePanelAlone();
    void hiddenStripsCoverTabAndCentreTheGreetings();
    void hiddenStripsComeBack_data();
    void hiddenStripsComeBack();
    void largeTypeOnTheWindow();
    void countBoxKeepsPAndH();
};

void TestWindowClass::presenterViewNeedsASecondScreen_data()
{
    QTest::addColumn<bool>("fromKey");
    QTest::newRow("menu entry") << false;
    QTest::newRow("P") << true;
}

void TestWindowClass::presenterViewNeedsASecondScreen()
{
    QFETCH(bool, fromKey);
    QCOMPARE(QGuiApplication::screens().size(), 1);
    WindowFixture f;
    MainWindow &w = *f.window;
    QAction *presenter = action(w, "presenterAction");
    QCOMPARE(presenter->text(), u"発表者ビュー"_qs);
    BoxWatch box;
    if (fromKey)
        QTest::keyClick(ui(w).Picture1, Qt::Key_P);
    else
        presenter->trigger();
    QVERIFY(box.seen);
    QCOMPARE(box.title, u"カズミル"_qs);
    QCOMPARE(box.text,
             u"2つ目の画面が見つかりません。\n\n発表者ビューは、プロジェクターなどの画面をもう1つ"
             "つないでから使ってください。"_qs);
    QVERIFY(!presenter->isChecked());
    QVERIFY(!w.presenterView());
    QCOMPARE(QApplication::topLevelWidgets().count(&w), 1);
    for (QWidget *top : QApplication::topLevelWidgets())
        QVERIFY(top == &w || !top->isVisible());
}

// In full screen, H: the panel fills the screen, and the keys and a click still run the drill.
void TestWindowClass::hiddenStripsLeaveThePanelAlone()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(8)));
    QAction *hide = action(w, "hideControlsAction");
    QCOMPARE(hide->text(), u"操作ボタンを隠す"_qs);
    // Not in a window: the strips have nowhere to go.
    const QRect windowed = ui(w).Picture1->geometry();
    QVERIFY(!hide->isEnabled());
    QTest::keyClick(ui(w).Picture1, Qt::Key_H);
    QCOMPARE(ui(w).Picture1->geometry(), windowed);
    QVERIFY(!w.controlsHidden());

    QTest::keyClick(ui(w).Picture1, Qt::Key_F11);
    QTRY_COMPARE(w.size(), w.screen()->size());
    const QPoint start = ui(w).Command1->geometry().center();
    const QPoint quit = ui(w).Command2->geometry().center();
    const QPoint manual = ui(w).manualButton->geometry().center();
    QCOMPARE(shownAt(w, start), ui(w).Command1);
    QTest::keyClick(ui(w).Picture1, Qt::Key_H);
    QVERIFY(w.controlsHidden() && hide->isChecked());
    QCOMPARE(ui(w).Picture1->geometry(), w.rect());
    QCOMPARE(ui(w).Picture1->panelLayout().panel.width, w.width());
    QCOMPARE(ui(w).Picture1->panelLayout().panel.height, w.height());
    for (const QPoint &at : {start, quit, manual, QPoint(0, 0), QPoint(w.width() - 1, 0)})
        QCOMPARE(shownAt(w, at), ui(w).Picture1);

    // A manual run from M, stepped on by a click on the panel where the start button was,
    // and a pause from the keys in a timed one.
    QStringList seen;
    f.clock.at(100, [&] {
        seen << ui(w).mon(0).text();
        QTest::mouseClick(ui(w).Picture1, Qt::LeftButton, {}, start);
    });
    f.clock.at(200, [&] {
        seen << ui(w).kota(0).text().trimmed();
        QTest::keyClick(ui(w).Picture1, Qt::Key_End);
    });
    QTest::keyClick(ui(w).Picture1, Qt::Key_M);
    QCOMPARE(seen, QStringList({u"問１"_qs, u"答１"_qs}));
    bool paused = false;
    f.clock.at(300, [&] {
        QTest::keyClick(ui(w).Picture1, Qt::Key_Space);
        paused = w.drill().state().tomaru == 1;
        QTest::keyClick(ui(w).Picture1, Qt::Key_Space);
        QTest::keyClick(ui(w).Picture1, Qt::Key_End);
    });
    QTest::keyClick(ui(w).Picture1, Qt::Key_F5);
    QVERIFY(paused);
    QVERIFY(w.controlsHidden());
    QCOMPARE(ui(w).Picture1->geometry(), w.rect());
}

// Hidden, the strips' controls take no focus (Tab stays on the panel) and the greetings keep
// their place relative to the grown panel; shown again, Tab reaches the controls again.
void TestWindowClass::hiddenStripsCoverTabAndCentreTheGreetings()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QTest::keyClick(ui(w).Picture1, Qt::Key_F11);
    QTRY_COMPARE(w.size(), w.screen()->size());
    auto *greeting = w.findChild<QWidget *>(u"Label2_0"_qs);
    QVERIFY(greeting && greeting->isVisible());
    const auto relativeCentre = [&] {
        const QPointF c = QRectF(greeting->geometry()).center();
        return QPointF(c.x() / ui(w).Picture1->width(), c.y() / ui(w).Picture1->height());
    };
    const QPointF before = relativeCentre();
    action(w, "hideControlsAction")->trigger();
    QVERIFY(w.controlsHidden());
    const QPointF hidden = relativeCentre();
    QVERIFY2(
        qAbs(hidden.x() - before.x()) < 0.01 && qAbs(hidden.y() - before.y()) < 0.01,
        qPrintable(
            u"%1,%2 → %3,%4"_qs.arg(before.x()).arg(before.y()).arg(hidden.x()).arg(hidden.y())));
    ui(w).Picture1->setFocus();
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focused = QApplication::focusWidget();
        QVERIFY2(!focused || focused == ui(w).Picture1 || ui(w).Picture1->isAncestorOf(focused),
                 qPrintable(focused->objectName()));
    }
    action(w, "hideControlsAction")->trigger();
    QVERIFY(!w.controlsHidden());
    QCOMPARE(ui(w).Command2->focusPolicy(), Qt::StrongFocus);
    bool reached = false;
    for (int i = 0; i < 20 && !reached; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached = QApplication::focusWidget() == ui(w).Command2;
    }
    QVERIFY(reached);
}

void TestWindowClass::hiddenStripsComeBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("mouse at the bottom edge") << u"mouse"_qs;
    QTest::newRow("H again") << u"H"_qs;
    QTest::newRow("menu entry") << u"menu"_qs;
    QTest::newRow("out of full screen") << u"Esc"_qs;
}

void TestWindowClass::hiddenStripsComeBack()
{
    QFETCH(QString, how);
    WindowFixture f;
    MainWindow &w = *f.window;
    QTest::keyClick(ui(w).Picture1, Qt::Key_F11);
    QTRY_COMPARE(w.size(), w.screen()->size());
    const QRect laidOut = ui(w).Picture1->geometry();
    action(w, "hideControlsAction")->trigger();
    QCOMPARE(ui(w).Picture1->geometry(), w.rect());
    // A move anywhere above the edge leaves them hidden.
    moveMouse(ui(w).Picture1, {w.width() / 2, w.height() / 2});
    moveMouse(ui(w).Picture1, {w.width() / 2, w.height() - 1 - MainWindow::showStripsEdge});
    QCoreApplication::processEvents();
    QVERIFY(w.controlsHidden());

    if (how == u"mouse")
        moveMouse(ui(w).Picture1, {w.width() / 3, w.height() - 1});
    else if (how == u"H")
        QTest::keyClick(ui(w).Picture1, Qt::Key_H);
    else if (how == u"menu")
        action(w, "hideControlsAction")->trigger();
    else
        QTest::keyClick(ui(w).Picture1, Qt::Key_Escape);
    QTRY_VERIFY(!w.controlsHidden());
    QVERIFY(!action(w, "hideControlsAction")->isChecked());
    if (how != u"Esc")
        QCOMPARE(ui(w).Picture1->geometry(), laidOut);
    QTRY_COMPARE(shownAt(w, ui(w).Command1->geometry().center()), ui(w).Command1);
    QCOMPARE(shownAt(w, ui(w).Command2->geometry().center()), ui(w).Command2);
    QCOMPARE(ui(w).Picture1->panelLayout().panel.width, ui(w).Picture1->width());
}

// Off at the start; on, the problem on show grows, answer and question by one factor, and
// goes back to the design's size when it is turned off.
void TestWindowClass::largeTypeOnTheWindow()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load({u"題名"_qs, u"副題"_qs, u"2+3"_qs, u"5"_qs, u"12345+67890"_qs, u"80235"_qs}));
    QAction *large = action(w, "largeTypeAction");
    QCOMPARE(large->text(), u"大きく表示"_qs);
    QVERIFY(!large->isChecked() && !ui(w).Picture1->largeType());
    w.drill().showProblem(1);
    const double question = ui(w).mon(0).pointSize();
    const double answer = ui(w).kota(0).pointSize();
    QCOMPARE(question, 48 * w.fontScale);
    large->trigger();
    QVERIFY(large->isChecked());
    const double grown = ui(w).mon(0).pointSize() / question;
    QVERIFY2(grown > 1.2, qPrintable(QString::number(grown)));
    QCOMPARE(ui(w).kota(0).pointSize() / answer, grown);
    QVERIFY(ui(w).mon(0).geometry().bottom() < ui(w).kota(0).geometry().top());
    // A longer problem is sized for itself.
    w.drill().showProblem(2);
    QVERIFY(ui(w).mon(0).pointSize() < grown * question);
    large->trigger();
    w.drill().showProblem(1);
    QCOMPARE(ui(w).mon(0).pointSize(), question);
}

// Typed into the count box, P and H are letters: no box about screens, no strips hidden.
void TestWindowClass::countBoxKeepsPAndH()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QTest::keyClick(ui(w).Picture1, Qt::Key_F11);
    QTRY_COMPARE(w.size(), w.screen()->size());
    ShownBoxes boxes;
    ui(w).Combo2->setFocus();
    ui(w).Combo2->clearEditText();
    QTest::keyClicks(ui(w).Combo2->lineEdit(), u"hp"_qs);
    QCOMPARE(ui(w).Combo2->currentText(), u"hp"_qs);
    QVERIFY(boxes.boxes.isEmpty());
    QVERIFY(!w.controlsHidden());
}

QTEST_MAIN(TestWindowClass)
#include "tst_window_class.moc"
