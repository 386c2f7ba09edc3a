#pragma once

// Keys of a presenter remote, so that a teacher can run a whole drill away from the mouse: what
// each key stands for, and the event filter that uses them on the window.
#include "drill/presenter_keys.h"

#include <QObject>

#include <optional>

class QAction;
class QComboBox;
class QKeyEvent;
class QPushButton;
class QWidget;

namespace kazumiru {

// The key table's meaning of a Qt::Key.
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
