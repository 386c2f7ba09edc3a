// The window in class: the presenter view on a projector, the control strips hidden in full
// screen, and large type.
#include "app/display_panel.h"
#include "app/main_window.h"
#include "app/presenter_keys.h"
#include "app/presenter_view.h"
#include "drill/presenter_notes.h"
#include "platform/qt/qt_layout.h"
#include "platform/qt/qt_text.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace kazumiru {

namespace {

// The menu's handlers hang on triggered, which setChecked does not emit, so setting their marks
// here does not call them again. The named action must already exist, as createPanelMenu makes it.
void check(QWidget *window, const char *action, bool on)
{
    window->findChild<QAction *>(QString::fromLatin1(action))->setChecked(on);
}

} // namespace

QList<DisplayPanel *> MainWindow::panels() const
{
    if (presenter)
        return {Picture1, presenter->projectorPanel()};
    return {Picture1};
}

void MainWindow::refreshPresenter()
{
    if (presenter)
        presenter->refresh();
}

void MainWindow::togglePresenterView()
{
    if (presenter) {
        endPresenterView();
        return;
    }
    const PresenterScreens screens = presenterScreens(screen());
    if (!screens.projector) {
        // The click that led here has already ticked the action; with no view to show, the tick is
        // taken back.
        check(this, "presenterAction", false);
        QMessageBox::information(this, programName, toQString(noSecondScreenMessage));
        return;
    }
    // The view keeps references to the drill and the clock and a pointer to Label7, so these must
    // outlive it.
    presenter = std::make_unique<PresenterView>(
        *drillState, *services.clock,
        std::vector<PresenterControl> {{Command1, "presenterStart"},
                                       {Command4, "presenterRandom"},
                                       {manualButton, "presenterManual"},
                                       {Command3, "presenterPause"},
                                       {Command5[0], "presenterStepBack"},
                                       {Command5[1], "presenterStepOn"},
                                       {endButton, "presenterEnd"}},
        Label7, screens);
    // The projector starts with what the window's panel shows.
    DisplayPanel *shown = presenter->projectorPanel();
    const render::PanelScene &scene = Picture1->scene();
    // Copied once, here; a later change of large type or textbook type reaches the projector
    // through panels().
    shown->setDisplay(scene.display);
    shown->setQuestionVisible(scene.questionVisible);
    shown->setAnswerVisible(scene.answerVisible);
    shown->setAnswerBlue(scene.answerBlue);
    shown->setRootSignVisible(scene.rootSignVisible);
    shown->setLargeTypePair(drillState->pairOnShow());
    shown->setLargeType(Picture1->largeType());
    shown->setTextbookLines(mathBoxes(drillState->shownQuestion(), true),
                            mathBoxes(drillState->shownAnswer(), false));
    shown->setTextbookShown(Picture1->textbookShown());
    presenter->projectorResized
        = [this] { printHeaderOn(presenter->projectorPanel(), drillState->header()); };
    presenter->closeRequested = [this] { endPresenterView(); };
    // A projector unplugged mid-lesson would bring its full-screen panel over the teacher's
    // screen: the view ends with it.
    connect(qApp, &QGuiApplication::screenRemoved, presenter->console(),
            [this] { QTimer::singleShot(0, this, [this] { endPresenterView(); }); });
    keys->setPresenterWindows(presenter->console(), presenter->projector(), shown);
    check(this, "presenterAction", true);
    presenter->show();
    printHeaderOn(shown, drillState->header());
}

void MainWindow::endPresenterView()
{
    check(this, "presenterAction", false);
    // The timer started when a screen goes is tied to this window and not to the view, so it can
    // fire after the view has ended; the call then stops here.
    if (!presenter)
        return;
    // The key handling was given plain pointers to the view's windows, so it lets go of them
    // before they are destroyed.
    keys->setPresenterWindows(nullptr, nullptr, nullptr);
    presenter.reset();
    activateWindow();
}

void MainWindow::toggleControlsHidden()
{
    // Hides only from full screen with the strips showing; otherwise it asks for them to be shown,
    // which changes nothing but the mark if they already are.
    setStripsHidden(!stripsHidden && isFullScreen());
}

void MainWindow::setStripsHidden(bool hidden)
{
    // Set even when nothing else changes: a click flips the mark by itself, and a request that
    // leaves the strips as they were must flip it back.
    check(this, "hideControlsAction", hidden);
    if (hidden == stripsHidden)
        return;
    stripsHidden = hidden;
    // A mouse move, not a press, over the panel's bottom edge brings the strips back.
    Picture1->setMouseTracking(hidden);
    // Tab must not reach the controls under the panel: they take no focus while covered.
    if (hidden) {
        for (QWidget *control : designControls) {
            if (control == Picture1 || Picture1->isAncestorOf(control))
                continue;
            QList<QWidget *> widgets = control->findChildren<QWidget *>();
            widgets.prepend(control);
            for (QWidget *w : widgets) {
                coveredFocus.emplace_back(w, w->focusPolicy());
                w->setFocusPolicy(Qt::NoFocus);
            }
        }
    } else {
        for (const auto &[w, policy] : coveredFocus) {
            if (w)
                w->setFocusPolicy(policy);
        }
        coveredFocus.clear();
    }
    if (hidden) {
        Picture1->installEventFilter(this);
        // Taking away a focus policy does not take away the focus, so it is moved off a control
        // that may now be covered.
        Picture1->setFocus();
    } else {
        Picture1->removeEventFilter(this);
        // Back under the controls that came after it, as the window made them.
        const auto after = std::find(designControls.begin(), designControls.end(), Picture1) + 1;
        if (after != designControls.end())
            Picture1->stackUnder(*after);
    }
    layoutPass();
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Picture1 && stripsHidden && event->type() == QEvent::MouseMove) {
        const auto *move = static_cast<QMouseEvent *>(event);
        // With a panel 600 pixels high and an edge of, say, 4, moves from y 596 down count.
        // Several may queue a call before the first runs; the later ones find the strips shown and
        // return early.
        if (move->position().y() >= Picture1->height() - showStripsEdge)
            QTimer::singleShot(0, this, [this] { setStripsHidden(false); });
    }
    return QWidget::eventFilter(watched, event);
}

void MainWindow::toggleLargeType()
{
    // The new state comes from the window's panel, not from the mark, so the mark and the panels
    // end up agreeing.
    const bool on = !Picture1->largeType();
    check(this, "largeTypeAction", on);
    for (DisplayPanel *panel : panels())
        panel->setLargeType(on);
}

} // namespace kazumiru
