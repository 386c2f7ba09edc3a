#pragma once

// Keys of a presenter remote, so that a teacher can run a whole drill away from the mouse: what
// each key stands for, and the event filter that uses them on the window.
#include "drill/drill_run.h"

#include <QObject>

#include <optional>

class QAction;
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
    PresenterView, // P: 発表者ビュー on and off
    HideControls, // H: 操作ボタンを隠す, in full screen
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
    QAction *presenterView;
    QAction *hideControls;
};

// Installed on the application: the keys anywhere in the window, and a left click on the
// display panel as "next" in a manual run.
class PresenterKeys : public QObject
{
public:
    PresenterKeys(PresenterTargets targets, Drill &drill, QObject *parent);
    // The presenter view's windows, where the keys work too, and its panel on the projector,
    // where a click is "next" as on the window's; none: the view is closed.
    void setPresenterWindows(QWidget *console, QWidget *projector, QWidget *projectorPanel);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool useKey(QWidget *target, const QKeyEvent &key);
    void start(const QKeyEvent &key);

    bool isPanel(const QWidget *widget) const;
    bool ownWindow(const QWidget *window) const;

    PresenterTargets to;
    QWidget *console = nullptr;
    QWidget *projector = nullptr;
    QWidget *projectorPanel = nullptr;
    Drill &drill;
};

} // namespace kazumiru
