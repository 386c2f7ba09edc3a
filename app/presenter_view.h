#pragma once

// 発表者ビュー: with a projector attached, the class sees the panel alone in full screen on it,
// while the teacher's screen has a window with the run's controls, the problem on show with
// its answer, the next one, where the run stands and how long the wait has left.
#include "drill/drill_run.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QScreen;
class QWidget;

namespace kazumiru {

class DisplayPanel;

// A control of the window and the name its twin in the presenter's window goes by.
struct PresenterControl
{
    QPushButton *source;
    const char *name;
};

// The two screens the view is put on, when there are two: the projector is a screen the window
// is not on. None with one screen.
struct PresenterScreens
{
    QScreen *teacher = nullptr;
    QScreen *projector = nullptr;
};
PresenterScreens presenterScreens(QScreen *windowScreen);

// Texts of the presenter's window, for the run as it stands.
QString positionText(const RunState &state, bool running);
QString waitText(const Drill &drill, std::int64_t nowMs);

class PresenterView
{
public:
    // The windows are made on their screens before they are first shown: a shown window does
    // not move to another X screen.
    PresenterView(const Drill &drill, RunClock &clock, std::vector<PresenterControl> controls,
                  const QLabel *resumeLabel, PresenterScreens screens);
    ~PresenterView();
    PresenterView(const PresenterView &) = delete;
    PresenterView &operator=(const PresenterView &) = delete;

    void show();
    QWidget *console() const; // the teacher's window
    QWidget *projector() const; // the class's, the panel alone
    DisplayPanel *projectorPanel() const;

    // What the presenter's window shows, read again from the run and the window's controls.
    void refresh();

    std::function<void()> projectorResized; // the window prints the panel's header again
    std::function<void()> closeRequested; // the teacher closed the presenter's window

private:
    class Console;
    class Projector;
    const Drill &drill;
    RunClock &clock;
    std::vector<PresenterControl> controls;
    const QLabel *resumeLabel;
    std::unique_ptr<Console> consoleWindow;
    std::unique_ptr<Projector> projectorWindow;
};

} // namespace kazumiru
