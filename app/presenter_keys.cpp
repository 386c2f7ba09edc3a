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

// The window's keys as the table names them.
struct QtKeyName
{
    Qt::Key qtKey;
    PresenterKey key;
};

constexpr std::array qtKeyNames = {
    QtKeyName {Qt::Key_F11, PresenterKey::F11},
    QtKeyName {Qt::Key_Escape, PresenterKey::Escape},
    QtKeyName {Qt::Key_F5, PresenterKey::F5},
    QtKeyName {Qt::Key_Space, PresenterKey::Space},
    QtKeyName {Qt::Key_B, PresenterKey::B},
    QtKeyName {Qt::Key_Period, PresenterKey::Period},
    QtKeyName {Qt::Key_Left, PresenterKey::Left},
    QtKeyName {Qt::Key_PageUp, PresenterKey::PageUp},
    QtKeyName {Qt::Key_Right, PresenterKey::Right},
    QtKeyName {Qt::Key_PageDown, PresenterKey::PageDown},
    QtKeyName {Qt::Key_Return, PresenterKey::Enter},
    QtKeyName {Qt::Key_Enter, PresenterKey::Enter},
    QtKeyName {Qt::Key_End, PresenterKey::End},
    QtKeyName {Qt::Key_M, PresenterKey::M},
    QtKeyName {Qt::Key_P, PresenterKey::P},
    QtKeyName {Qt::Key_H, PresenterKey::H},
};

bool usable(QWidget *control)
{
    return control->isEnabled() && control->isVisible();
}

} // namespace

KeyMeaning keyMeaning(int key, bool shift)
{
    for (const QtKeyName &name : qtKeyNames) {
        if (name.qtKey == key)
            return keyMeaning(name.key, shift);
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
