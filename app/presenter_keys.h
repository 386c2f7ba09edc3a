#pragma once

// Keys of a presenter remote, so that a teacher can run a whole drill away from the mouse: what
// each key stands for, and the event filter that uses them on the window.
#include "drill/drill_run.h"

#include <QObject>

#include <optional>

class QComboBox;
class QKeyEvent;
class QPushButton;
class QWidget;

namespace kazumiru {

// What a key does without a run that has a use for it.
enum class KeyAction {
    None,
    ToggleFullScreen, // F11
    LeaveFullScreen, // Esc, when full screen
    Start, // F5: スタート
    Pause, // Space, B, period: 一時停止 / 再開
    StepBack, // ←, PageUp: the step back of a pause
    StepOn, // →, PageDown: the step on
    StartOnPanel, // Enter on the display panel: スタート
};

// A key's meaning: for the run (with Shift where it tells), else for the window.
struct KeyMeaning
{
    KeyAction action = KeyAction::None;
    std::optional<RunKey> run;
};

// The key table; key is a Qt::Key.
KeyMeaning keyMeaning(int key, bool shift);

// The window's controls the keys stand for.
struct PresenterTargets
{
    QWidget *window;
    QWidget *panel;
    QComboBox *countBox;
    QPushButton *start;
    QPushButton *pause;
    QPushButton *stepBack;
    QPushButton *stepOn;
};

// Installed on the application: the keys anywhere in the window, and a left click on the
// display panel as "next" in a manual run.
class PresenterKeys : public QObject
{
public:
    PresenterKeys(PresenterTargets targets, Drill &drill, QObject *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool useKey(QWidget *target, const QKeyEvent &key);
    void start(const QKeyEvent &key);

    PresenterTargets to;
    Drill &drill;
};

} // namespace kazumiru
