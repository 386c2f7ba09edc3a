#pragma once

#include "choices.h"
#include "problem_set.h"
#include "typesetter.h"

#include <QString>

#include <functional>
#include <optional>

namespace kazumiru {

// Time as the run sees it. The real one sleeps in a nested event loop; tests drive runs in
// simulated time through the same calls.
class RunClock
{
public:
    virtual ~RunClock() = default;
    // Milliseconds from a fixed start; 64-bit and monotonic, so nothing happens at any wrap.
    virtual qint64 nowMs() = 0;
    // Lets events run (their handlers may nest here) until deadlineMs or until wake();
    // -1 means no deadline. Callers re-check what they wait for when it returns.
    virtual void waitEvents(qint64 deadlineMs) = 0;
    // Makes every waitEvents in progress return, so that each re-checks what it waits for.
    virtual void wake() = 0;
};

class Beeper
{
public:
    virtual ~Beeper() = default;
    virtual void beep() = 0;
};

// The window's controls as the run drives them.
enum class Control {
    Start, // Command1
    Pause, // Command3
    Random, // Command4
    StepBack, // Command5(0)
    StepForward, // Command5(1)
    Load, // Command6
    PausedLabel, // Label6
    ResumeLabel, // Label7
};

class DrillView
{
public:
    virtual ~DrillView() = default;
    virtual void setControlEnabled(Control control, bool enabled) = 0;
    virtual void setControlVisible(Control control, bool visible) = 0;
    virtual void setResumeCaption(const QString &caption) = 0;
    virtual void setGreetingsVisible(bool visible) = 0;
    virtual void setQuestionSlotsVisible(bool visible) = 0; // mon(0) to mon(5)
    virtual void setRootSignVisible(bool visible) = 0; // mon(6)
    virtual void setAnswerSlotsVisible(bool visible) = 0; // kota(0) to kota(5)
    virtual void setAnswerSlotsBlue(bool blue) = 0; // blue during a run, else black
    virtual void showLines(const DisplayValue &display) = 0;
    virtual void erasePrints() = 0;
    virtual void printNumberHeader(qint64 questionNo) = 0;
    virtual void printCountHeader(double questionTotal) = 0;
    virtual void showLoadError() = 0;
    virtual bool answersOn() = 0; // Check1
    virtual bool beepsOff() = 0; // Check2
    virtual QString countText() = 0; // Combo2
};

// The loaded set, the runs, pausing and stepping: all the state the window's handlers share.
class Drill
{
public:
    Drill(DrillView &view, RunClock &clock, Beeper &beeper, std::function<double()> random);

    void startUp(); // start-up values and the display reset
    void chooseGrade(int index); // Option2(index)
    // Command6: loads the file of that name from the grade folder under the working directory.
    void load(const QString &fileName);
    // Loads the problem file at path, wherever it is.
    void loadFile(const QString &path);
    // The same by the path's bytes, for a name in no encoding the path could be written in.
    void loadFile(const QByteArray &path);
    void runSequential(); // Command1
    void runRandom(); // Command4
    void chooseSpeed(int index); // Option1(index)
    void pauseResume(); // Command3
    void step(int index); // Command5(index): 0 back, 1 forward
    void resetDisplay();

    // 4000 ms x speedFactor for the question; holds while paused; events run inside it.
    void runWait(qint64 ms);
    bool running() const { return runDepth > 0; }

    ProblemSet set;
    bool lastRunRandom = false; // the order of the last run started; file order before any
    DisplayValue display;
    std::u16string currentText;
    LineKind currentKind = LineKind::Notation;
    QString gradeFolder; // folder name of the chosen grade
    QString loadedPath; // absolute path of the file the set was loaded from; empty before
    std::optional<qint64> questionNo;
    std::optional<double> questionTotal;
    double speedFactor = 1.0;
    int tomaru = 0;
    int kotaetobasi = 0;

private:
    void readAndShow(const QByteArray &path, const QString &shownPath);
    void runDrill(const LineTable &table);
    void showQuestion(const QString &text, LineKind kind);
    void showAnswer(const QString &text, LineKind kind);
    void updateResumeCaption();

    DrillView &view;
    RunClock &clock;
    Beeper &beeper;
    std::function<double()> random;
    int runDepth = 0; // runs under way, nested ones included
};

} // namespace kazumiru
