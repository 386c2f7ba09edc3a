#include "app/presenter_keys.h"

#include <QAction>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

#include <array>

namespace kazumiru {

namespace {

struct KeyRow
{
    Qt::Key key;
    KeyAction action;
    std::optional<RunKey> run;
    std::optional<RunKey> runWithShift;
};

// The run's keys: →, PageDown, Enter next; ←, PageUp back; End; M (with Shift: random order).
const std::array keyTable = {
    KeyRow {Qt::Key_F11, KeyAction::ToggleFullScreen, {}, {}},
    KeyRow {Qt::Key_Escape, KeyAction::LeaveFullScreen, {}, {}},
    KeyRow {Qt::Key_F5, KeyAction::Start, {}, {}},
    KeyRow {Qt::Key_Space, KeyAction::Pause, {}, {}},
    KeyRow {Qt::Key_B, KeyAction::Pause, {}, {}},
    KeyRow {Qt::Key_Period, KeyAction::Pause, {}, {}},
    KeyRow {Qt::Key_Left, KeyAction::StepBack, RunKey::Back, RunKey::Back},
    KeyRow {Qt::Key_PageUp, KeyAction::StepBack, RunKey::Back, RunKey::Back},
    KeyRow {Qt::Key_Right, KeyAction::StepOn, RunKey::Next, RunKey::Next},
    KeyRow {Qt::Key_PageDown, KeyAction::StepOn, RunKey::Next, RunKey::Next},
    KeyRow {Qt::Key_Return, KeyAction::StartOnPanel, RunKey::Next, RunKey::Next},
    KeyRow {Qt::Key_Enter, KeyAction::StartOnPanel, RunKey::Next, RunKey::Next},
    KeyRow {Qt::Key_End, KeyAction::None, RunKey::End, RunKey::End},
    KeyRow {Qt::Key_M, KeyAction::None, RunKey::Manual, RunKey::ManualRandom},
    KeyRow {Qt::Key_P, KeyAction::PresenterView, {}, {}},
    KeyRow {Qt::Key_H, KeyAction::HideControls, {}, {}},
};

bool usable(QWidget *control)
{
    return control->isEnabled() && control->isVisible();
}

} // namespace

KeyMeaning keyMeaning(int key, bool shift)
{
    for (const KeyRow &row : keyTable) {
        if (row.key == key)
            return {row.action, shift ? row.runWithShift : row.run};
    }
    return {};
}

PresenterKeys::PresenterKeys(PresenterTargets targets, Drill &run, QObject *parent)
    : QObject(parent), to(targets), drill(run)
{
}

void PresenterKeys::setPresenterWindows(QWidget *consoleWindow, QWidget *projectorWindow,
                                        QWidget *panel)
{
    console = consoleWindow;
    projector = projectorWindow;
    projectorPanel = panel;
}

bool PresenterKeys::isPanel(const QWidget *widget) const
{
    for (const QWidget *panel : {to.panel, projectorPanel}) {
        if (panel && (widget == panel || panel->isAncestorOf(widget)))
            return true;
    }
    return false;
}

bool PresenterKeys::ownWindow(const QWidget *window) const
{
    return window == to.window || (window && (window == console || window == projector));
}

bool PresenterKeys::eventFilter(QObject *watched, QEvent *event)
{
    // A left click anywhere on the display panel is "next" in a manual run; a quick second
    // click arrives as a double click and counts too.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        && watched->isWidgetType()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        auto *clicked = static_cast<QWidget *>(watched);
        if (isPanel(clicked) && drill.use(RunKey::Next))
            return true;
    }
    if (type != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto *target = static_cast<QWidget *>(watched);
    return ownWindow(target->window()) && useKey(target, *static_cast<QKeyEvent *>(event));
}

// A key never starts a run inside a run.
void PresenterKeys::start(const QKeyEvent &key)
{
    if (!key.isAutoRepeat() && usable(to.start) && !drill.running())
        to.start->click();
}

// Returns true when the key stood for a control and was used as a click on it.
bool PresenterKeys::useKey(QWidget *target, const QKeyEvent &key)
{
    const int k = key.key();
    const KeyMeaning meaning = keyMeaning(k, key.modifiers().testFlag(Qt::ShiftModifier));
    QWidget *window = to.window;
    // The projector stays full screen, the presenter's window as the teacher left it.
    const bool fromWindow = target->window() == window;
    switch (meaning.action) {
    case KeyAction::ToggleFullScreen:
        if (!fromWindow)
            return false;
        if (!key.isAutoRepeat())
            window->setWindowState(window->windowState() ^ Qt::WindowFullScreen);
        return true;
    case KeyAction::LeaveFullScreen:
        if (!fromWindow || !window->isFullScreen())
            return false;
        window->setWindowState(window->windowState() & ~Qt::WindowFullScreen);
        return true;
    case KeyAction::Start:
        start(key);
        return true;
    default:
        break;
    }

    // While the count box is being typed in, the keys its text field needs are the field's;
    // a remote's page keys are not among them.
    const bool inCountBox = target == to.countBox || target == to.countBox->lineEdit();
    if (inCountBox && k != Qt::Key_PageUp && k != Qt::Key_PageDown)
        return false;

    // The run's own keys: the steps of a manual run, End, M. Where the run has no use for
    // one, the key does what it does without a run.
    if (meaning.run && drill.takes(*meaning.run)) {
        // Held down, a key steps once.
        if (!key.isAutoRepeat())
            drill.use(*meaning.run);
        return true;
    }

    QPushButton *control = nullptr;
    switch (meaning.action) {
    case KeyAction::Pause:
        control = to.pause;
        break;
    case KeyAction::StepBack:
        control = to.stepBack;
        break;
    case KeyAction::StepOn:
        control = to.stepOn;
        break;
    case KeyAction::StartOnPanel:
        if (target != to.panel && target != projectorPanel)
            return false;
        start(key);
        return true;
    case KeyAction::PresenterView:
    case KeyAction::HideControls: {
        QAction *action
            = meaning.action == KeyAction::PresenterView ? to.presenterView : to.hideControls;
        if (!action->isEnabled())
            return false;
        if (!key.isAutoRepeat())
            action->trigger();
        return true;
    }
    default:
        return false;
    }
    if (!usable(control))
        return false;
    // Taken here, so a focused button never sees the Space as a press of its own.
    if (!key.isAutoRepeat())
        control->click();
    return true;
}

} // namespace kazumiru
