#pragma once

#include "drill/choices.h"
#include "drill/file_source.h"
#include "drill/loaded_file.h"
#include "drill/problem_set.h"
#include "drill/run_interfaces.h"
#include "drill/text_codec.h"
#include "notation/typesetter.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace kazumiru {

// What the keys of a run ask for, whatever key or click the window took them from.
enum class RunKey { Next, Back, End, Manual, ManualRandom };

// What the window's handlers share, as a snapshot: only Drill's own handlers change it.
struct RunState
{
    std::u16string gradeFolder; // folder name of the chosen grade
    std::optional<std::int64_t> questionNo;
    std::optional<double> questionTotal;
    double speedFactor = 1.0;
    int tomaru = 0;
    int kotaetobasi = 0;
};

// The loaded set, the runs, pausing and stepping: all the state the window's handlers share.
class Drill
{
public:
    // files: where loads open their files, the drill opens none itself; codec: how they
    // decode.
    Drill(DrillView &view, RunClock &clock, Beeper &beeper, std::function<double()> random,
          FileSource &files, const TextCodec &codec);

    void startUp(); // start-up values and the display reset
    void chooseGrade(int index); // Option2(index)
    // Command6: loads the file of that name from the grade folder under the working directory.
    void load(const std::u16string &fileName);
    // Loads the problem file at path, wherever it is.
    void loadFile(const std::u16string &path);
    // The same by the path's bytes, for a name in no encoding the path could be written in.
    void loadFile(const std::string &path);
    void runSequential(); // Command1
    void runRandom(); // Command4
    // 手動: a run whose every wait holds until the teacher steps on; file order or shuffled.
    // Only when a set is loaded and no run is under way.
    void runManual(bool shuffled);
    // Ends every run under way at once, nested ones included, as a finished run ends.
    void endRun();
    // A key of the run's own, as the window maps keys and the panel's click to them; true
    // when it has a use in the mode the run is in (back at the first problem does nothing).
    bool use(RunKey key);
    bool takes(RunKey key) const; // whether use(key) would have a use now
    void chooseSpeed(int index); // Option1(index)
    // How long a timed run's answer stays up: answerTimeChoices[index], or until "next".
    void chooseAnswerTime(int index);
    int answerTime() const { return answerTimeIndex; }
    // Whether a run that comes to its end says so on the panel (EndCard); off by default, as
    // the panel then keeps the last problem.
    void setEndCardShown(bool shown) { endCardOn = shown; }
    bool endCardShown() const { return endCardOn; }
    void pauseResume(); // Command3
    void step(int index); // Command5(index): 0 back, 1 forward
    void resetDisplay();
    // The panel as a run shows problem number of the file order during its answer, with no
    // wait: for measuring the window with a problem on it.
    void showProblem(std::int64_t number);

    // 4000 ms x speedFactor for the question; holds while paused; events run inside it.
    void runWait(std::int64_t ms);
    bool running() const { return runDepth > 0; }
    bool manualRunning() const { return running() && manualRun; }
    int depth() const { return runDepth; } // runs under way, nested ones included
    static constexpr int maxRunDepth = 4;

    RunState state() const
    {
        return {gradeFolder, questionNo, questionTotal, speedFactor, tomaru, kotaetobasi};
    }
    const ProblemSet &problems() const { return set; }
    // Absolute path of the file the set was loaded from; empty before any load.
    const std::u16string &loadedFile() const { return loadedPath; }
    // The order of the last run started; file order before any.
    bool lastRunWasRandom() const { return lastRunRandom; }
    const DisplayValue &shown() const { return display; }
    // The lines the panel shows now, as the file has them, for a view that sets them in a
    // layout of its own.
    ShownLine shownQuestion() const { return {questionLine, questionKind}; }
    ShownLine shownAnswer() const { return {answerLine, answerKind}; }
    // What is printed on the panel now, for printing it again after a repaint.
    const PanelHeader &header() const { return printed; }
    // The problem on show with its answer, as the panel shows the pair once the answer is up.
    DisplayValue pairOnShow() const;
    // Problem number of the run under way with its answer; none past the run's count or with
    // no run. What the teacher sees coming.
    std::optional<DisplayValue> runProblem(std::int64_t number) const;
    // When the timed wait in progress ends, on the run's clock; none in a manual wait, while
    // paused, or between waits.
    std::optional<std::int64_t> waitEndMs() const;

private:
    void show(const LoadedFile &loaded);
    void startRun(bool shuffled, bool manual);
    void runDrill(const LineTable &table, bool manual);
    // The question's or the answer's wait: ms, or in a manual run until the teacher steps;
    // true when the teacher stepped back.
    bool waitOn(bool manual, std::int64_t ms);
    bool manualWait();
    // A timed run's answer wait with no time: until "next", a step, or the end of the run.
    void nextWait();
    // Every question and answer reaches the panel through these two: typeset, then shown.
    void showQuestion(const LineTable &table, std::int64_t line);
    void showAnswer(const LineTable &table, std::int64_t line, AnswerLook look);
    void printHeader(const PanelHeader &header);
    void updateResumeCaption();

    DrillView &view;
    RunClock &clock;
    Beeper &beeper;
    std::function<double()> random;
    FileSource &files;
    const TextCodec &codec;
    int runDepth = 0; // runs under way, nested ones included
    const LineTable *runTable = nullptr; // the innermost run's, while one is under way
    bool manualRun = false; // the innermost run's
    bool ending = false; // End: every wait returns and every run stops
    bool goOnNow = false; // resumed after a step: the wait in progress returns at once
    bool awaitingNext = false; // the innermost wait is a timed run's answer until "next"
    bool ready = false; // a set is loaded
    enum class ManualStep { None, Next, Back };
    ManualStep pendingStep = ManualStep::None;
    int answerTimeIndex = startAnswerTime;
    bool endCardOn = false;
    std::set<std::int64_t> shownNumbers; // by the runs under way, for the end card

    ProblemSet set;
    bool lastRunRandom = false;
    DisplayValue display;
    std::u16string questionLine;
    LineKind questionKind = LineKind::Notation;
    std::u16string answerLine;
    LineKind answerKind = LineKind::Notation;
    PanelHeader printed;
    const LineTable *shownTable = nullptr; // where the question on show came from
    std::int64_t shownLine = 0;
    std::optional<std::int64_t> waitEnd; // the innermost timed wait's end
    std::u16string gradeFolder;
    std::u16string loadedPath;
    std::optional<std::int64_t> questionNo;
    std::optional<double> questionTotal;
    double speedFactor = 1.0;
    int tomaru = 0;
    int kotaetobasi = 0;
};

} // namespace kazumiru
