#pragma once

// What a drill run talks to: its view, its clock and its beeper. The window implements the
// view; tests give the run a recording view, simulated time and a counting beeper.
#include "drill/not_text.h"
#include "notation/typesetter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kazumiru {

// Time as the run sees it. The real one sleeps in a nested event loop; tests drive runs in
// simulated time through the same calls.
class RunClock
{
public:
    virtual ~RunClock() = default;
    // Milliseconds from a fixed start; 64-bit and monotonic, so nothing happens at any wrap.
    virtual std::int64_t nowMs() = 0;
    // Lets events run (their handlers may nest here) until deadlineMs or until wake();
    // -1 means no deadline. Callers re-check what they wait for when it returns.
    virtual void waitEvents(std::int64_t deadlineMs) = 0;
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
    Manual, // 手動: starts a manual run
    End, // ends the run under way
};

// The header printed on the panel: the problem on show and the count of the run or the set.
struct PanelHeader
{
    std::optional<std::int64_t> number; // "No. n"
    std::optional<double> total; // "全 n 問"
    bool manual = false; // "手動" beside the number
    bool operator==(const PanelHeader &) const = default;
};

// What the panel shows once a run has come to its end.
struct EndCard
{
    std::int64_t problems = 0; // the problems the run showed, each counted once
    bool operator==(const EndCard &) const = default;
};
inline constexpr std::u16string_view endCardTitle = u"おわり";
// "全 10 問", as the count header writes a number.
std::u16string endCardCount(const EndCard &card);

// An answer under the loaded set's title stays black; a run's answers are blue.
enum class AnswerLook { Title, Run };

// The window as the run sees it: what goes on the panel, and which controls can be used.
class DrillView
{
public:
    virtual ~DrillView() = default;
    virtual void setControlEnabled(Control control, bool enabled) = 0;
    virtual void setControlVisible(Control control, bool visible) = 0;
    virtual void setResumeCaption(const std::u16string &caption) = 0;
    // The start-up greeting alone on the panel: no question, no answer, no root sign.
    virtual void showGreeting() = 0;
    // A typeset question on the question slots; the answer slots get the blanks it primed.
    virtual void showQuestion(const DisplayValue &display) = 0;
    virtual void hideAnswer() = 0;
    virtual void showAnswer(const DisplayValue &display, AnswerLook look) = 0;
    // Replaces what is printed on the panel; an empty header erases it.
    virtual void printHeader(const PanelHeader &header) = 0;
    // The run came to its end: "おわり" and the number of problems it showed, alone on the
    // panel, until something else is shown there. Asked only of a view whose front end turned
    // the card on (Drill::setEndCardShown); one that never does keeps the last problem.
    virtual void showEndCard(const EndCard &) { }
    virtual void showLoadError() = 0;
    // The file at path is no text and was not loaded; the set loaded before stays.
    virtual void showNotText(const NotTextFinding &finding, const std::u16string &path) = 0;
    virtual bool answersOn() = 0; // Check1
    virtual bool beepsOff() = 0; // Check2
    virtual std::u16string countText() = 0; // Combo2
};

} // namespace kazumiru
