// Keys of a presenter remote, so that a teacher can run a whole drill away from the mouse.
#include "main_window.h"

#include "display_panel.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace kazumiru {

namespace {

bool usable(QWidget *control)
{
    return control->isEnabled() && control->isVisible();
}

} // namespace

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    // A left click anywhere on the display panel is "next" in a manual run; a quick second
    // click arrives as a double click and counts too.
    const QEvent::Type type = event->type();
    if ((type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)
        && watched->isWidgetType()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        auto *clicked = static_cast<QWidget *>(watched);
        if ((clicked == Picture1 || Picture1->isAncestorOf(clicked)) && drill().use(RunKey::Next))
            return true;
    }
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QWidget::eventFilter(watched, event);
    auto *target = static_cast<QWidget *>(watched);
    if (target->window() != this)
        return QWidget::eventFilter(watched, event);
    return presenterKey(target, static_cast<QKeyEvent *>(event))
        || QWidget::eventFilter(watched, event);
}

// Returns true when the key stood for a control and was used as a click on it.
bool MainWindow::presenterKey(QWidget *target, QKeyEvent *key)
{
    const int k = key->key();
    if (k == Qt::Key_F11) {
        if (!key->isAutoRepeat())
            setWindowState(windowState() ^ Qt::WindowFullScreen);
        return true;
    }
    if (k == Qt::Key_Escape && isFullScreen()) {
        setWindowState(windowState() & ~Qt::WindowFullScreen);
        return true;
    }
    if (k == Qt::Key_F5) {
        // A key never starts a run inside a run.
        if (!key->isAutoRepeat() && usable(Command1) && !drill().running())
            Command1->click();
        return true;
    }

    // While the count box is being typed in, the keys its text field needs are the field's;
    // a remote's page keys are not among them.
    const bool inCountBox = target == Combo2 || target == Combo2->lineEdit();
    if (inCountBox && k != Qt::Key_PageUp && k != Qt::Key_PageDown)
        return false;

    // The run's own keys: the steps of a manual run, End, M. Where the run has no use for
    // one, the key does what it does without a run.
    const bool shift = key->modifiers().testFlag(Qt::ShiftModifier);
    if (const std::optional<RunKey> runKey = runKeyFor(k, shift);
        runKey && drill().takes(*runKey)) {
        // Held down, a key steps once.
        if (!key->isAutoRepeat())
            drill().use(*runKey);
        return true;
    }

    QPushButton *control = nullptr;
    switch (k) {
    case Qt::Key_Space:
    case Qt::Key_B:
    case Qt::Key_Period:
        control = Command3;
        break;
    case Qt::Key_Left:
    case Qt::Key_PageUp:
        control = Command5[0];
        break;
    case Qt::Key_Right:
    case Qt::Key_PageDown:
        control = Command5[1];
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (target == static_cast<QWidget *>(Picture1)) {
            if (!key->isAutoRepeat() && usable(Command1) && !drill().running())
                Command1->click();
            return true;
        }
        return false;
    default:
        return false;
    }
    if (!usable(control))
        return false;
    // Taken here, so a focused button never sees the Space as a press of its own.
    if (!key->isAutoRepeat())
        control->click();
    return true;
}

} // namespace kazumiru
