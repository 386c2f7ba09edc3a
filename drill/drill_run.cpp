#include "drill/drill_run.h"

#include "notation/panel_number.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kazumiru {

std::u16string endCardCount(const EndCard &card)
{
    return u"全" + panelNumber(double(card.problems)) + u"問";
}

Drill::Drill(DrillView &shownOn, RunClock &timedBy, Beeper &beepsOn, std::function<double()> draw,
             FileSource &openedBy, const TextCodec &decodedBy)
    : view(shownOn), clock(timedBy), beeper(beepsOn), random(std::move(draw)), files(openedBy),
      codec(decodedBy)
{
}

void Drill::startUp()
{
    gradeFolder = gradeFolderName(startGrade);
    // The speed the window shows chosen at start is the speed the first run goes at.
    chooseSpeed(startSpeedOption);
    resetDisplay();
}

void Drill::chooseGrade(int index)
{
    if (index >= 0 && index < gradeCount)
        gradeFolder = gradeFolderName(index);
}

void Drill::resetDisplay()
{
    printHeader({});
    display.rootSign.visible = false;
    view.showGreeting();
    view.setControlEnabled(Control::Start, false);
    view.setControlEnabled(Control::Pause, false);
    view.setControlEnabled(Control::Random, false);
    tomaru = 0;
    view.setControlVisible(Control::PausedLabel, false);
    view.setControlVisible(Control::ResumeLabel, false);
    view.setControlVisible(Control::StepBack, false);
    view.setControlVisible(Control::StepForward, false);
    ready = false;
    view.setControlVisible(Control::Manual, false);
    view.setControlVisible(Control::End, false);
}

void Drill::load(const std::u16string &fileName)
{
    if (fileName.empty()) {
        resetDisplay();
        view.showLoadError();
        return;
    }
    // The grade folder is a relative one; an absolute name stands for itself.
    loadFile(fileName.starts_with(u'/') || gradeFolder.empty() ? fileName
                                                               : gradeFolder + u'/' + fileName);
}

void Drill::loadFile(const std::u16string &path)
{
    show(kazumiru::load(files.open(files.pathBytes(path)).get(), files.absolutePath(path), codec));
}

void Drill::loadFile(const std::string &path)
{
    show(
        kazumiru::load(files.open(path).get(), files.absolutePath(files.decodedPath(path)), codec));
}

void Drill::show(const LoadedFile &loaded)
{
    // A PDF or a Word document chosen by mistake changes nothing: the set loaded before stays
    // on the panel, ready to run.
    if (loaded.error == ReadError::NotText) {
        view.showNotText(loaded.file.notText, loaded.name);
        return;
    }
    resetDisplay();
    loadedPath.clear();
    if (loaded.error == ReadError::CannotOpen) {
        view.showLoadError();
        return;
    }
    // What was read before a read error stays in the tables, as any read line would. Loaded
    // onto the tables as they are: slots past the new lines keep what they held.
    set.load(loaded.file);
    if (loaded.error != ReadError::None) {
        view.showLoadError();
        return;
    }
    loadedPath = loaded.name;

    questionTotal = std::floor(set.lineCount / 2.0) - 1;
    printHeader({std::nullopt, questionTotal});
    showQuestion(set.problem, 0);
    showAnswer(set.problem, 1, AnswerLook::Title);
    view.setControlEnabled(Control::Start, true);
    view.setControlEnabled(Control::Random, true);
    ready = true;
    view.setControlVisible(Control::Manual, true);
    view.setControlEnabled(Control::Manual, !running());
    view.setControlVisible(Control::End, true);
    view.setControlEnabled(Control::End, running());
}

void Drill::runSequential()
{
    startRun(false, false);
}

void Drill::runRandom()
{
    startRun(true, false);
}

void Drill::runManual(bool shuffled)
{
    // Only from outside a run: a manual run nested in a timed one would hold the timed one's
    // wait for as long as the teacher takes.
    if (running() || !ready)
        return;
    // A manual run has no pause; one left over from a run without problems goes.
    if (tomaru == 1)
        pauseResume();
    startRun(shuffled, true);
}

void Drill::startRun(bool shuffled, bool manual)
{
    // Every click during a wait nests a whole run in it; beyond a few, a click does nothing,
    // so no number of clicks can exhaust the stack or queue hours of runs.
    if (runDepth >= maxRunDepth)
        return;
    lastRunRandom = shuffled;
    view.setControlEnabled(Control::Pause, !manual);
    view.setControlEnabled(Control::Load, false);
    view.hideAnswer();
    LineTable &table = shuffled ? set.shuffled : set.problem;
    if (shuffled)
        shufflePairs(set.shuffled, set.lineCount, random);
    fillTail(table, set.lineCount);
    questionTotal = chooseCount(view.countText(), set.lineCount);
    runDrill(table, manual);
}

void Drill::runDrill(const LineTable &table, bool manual)
{
    // The end is fixed when the run starts; questionNo is re-read at every step, since the
    // step buttons and nested runs change it while this run waits.
    const double end = questionTotal.value_or(0);
    const LineTable *outerTable = runTable;
    const bool outerManual = manualRun;
    runTable = &table;
    manualRun = manual;
    if (runDepth++ == 0) {
        view.setControlEnabled(Control::Manual, false);
        view.setControlEnabled(Control::End, true);
        shownNumbers.clear();
    }
    for (questionNo = 1; double(*questionNo) <= end && !ending; questionNo = *questionNo + 1) {
        const std::int64_t number = *questionNo;
        // The last problem cannot be paused; but a pause left over from a run without
        // problems must stay resumable, or this wait would hold for ever.
        if (!manual && questionTotal == double(number) && tomaru == 0)
            view.setControlEnabled(Control::Pause, false);
        printHeader({questionNo, questionTotal.value_or(0), manual});
        if (!view.beepsOff())
            beeper.beep();
        showQuestion(table, 2 * number);
        shownNumbers.insert(number);
        if (waitOn(manual, questionWaitMs(speedFactor))) {
            questionNo = number - 2; // back: the loop steps on to the problem before
            continue;
        }
        if (ending)
            break;

        if (kotaetobasi == 0 && view.answersOn()) {
            if (!view.beepsOff())
                beeper.beep();
            showAnswer(table, 2 * *questionNo + 1, AnswerLook::Run);
            const std::int64_t answerMs = answerTimeChoices[std::size_t(answerTimeIndex)].ms;
            if (!manual && answerMs == untilNext)
                nextWait();
            else if (waitOn(manual, answerMs)) {
                questionNo = number - 2;
                continue;
            }
        }
        kotaetobasi = 0;
    }
    runTable = outerTable;
    manualRun = outerManual;
    view.setControlEnabled(Control::Load, true);
    if (--runDepth > 0) {
        // Back in a manual run after a nested timed one: still nothing to pause.
        if (manualRun)
            view.setControlEnabled(Control::Pause, false);
        return;
    }
    const bool ended = std::exchange(ending, false);
    if (ended) {
        // Ended: as a run that came to its last problem leaves the window.
        view.setControlEnabled(Control::Pause, false);
    }
    if (endCardOn && !ended && !shownNumbers.empty()) {
        // Through to its end: the panel says so, in place of the last problem.
        printHeader({});
        view.showEndCard({std::int64_t(shownNumbers.size())});
    } else if (printed.manual) {
        // "手動" names a run under way; the problem and the count stay as they were.
        printHeader({printed.number, printed.total});
    }
    view.setControlEnabled(Control::Manual, ready);
    view.setControlEnabled(Control::End, false);
}

bool Drill::waitOn(bool manual, std::int64_t ms)
{
    if (manual)
        return manualWait();
    runWait(ms);
    return false;
}

bool Drill::manualWait()
{
    // The same sleeping wait as a timed one, with no deadline: only a step or the end of the
    // run wakes it for good.
    pendingStep = ManualStep::None;
    while (pendingStep == ManualStep::None && !ending)
        clock.waitEvents(-1);
    return std::exchange(pendingStep, ManualStep::None) == ManualStep::Back;
}

void Drill::nextWait()
{
    // Paused, the wait holds as any does; a step and resume moves on at once, as from a
    // timed wait.
    const bool outer = std::exchange(awaitingNext, true);
    pendingStep = ManualStep::None;
    while (!ending && !goOnNow && (tomaru == 1 || pendingStep == ManualStep::None))
        clock.waitEvents(-1);
    goOnNow = false;
    pendingStep = ManualStep::None;
    awaitingNext = outer;
}

bool Drill::takes(RunKey key) const
{
    switch (key) {
    case RunKey::Manual:
    case RunKey::ManualRandom:
        return true; // during a run, or with no set, it does nothing
    case RunKey::End:
        return running();
    case RunKey::Next:
        return manualRunning() || (awaitingNext && tomaru == 0);
    case RunKey::Back:
        return manualRunning();
    }
    return false;
}

bool Drill::use(RunKey key)
{
    if (!takes(key))
        return false;
    switch (key) {
    case RunKey::Manual:
    case RunKey::ManualRandom:
        runManual(key == RunKey::ManualRandom);
        break;
    case RunKey::End:
        endRun();
        break;
    case RunKey::Next:
    case RunKey::Back:
        // Back at the first problem has nowhere to go.
        if (key == RunKey::Next || questionNo.value_or(0) > 1) {
            pendingStep = key == RunKey::Next ? ManualStep::Next : ManualStep::Back;
            clock.wake();
        }
        break;
    }
    return true;
}

void Drill::endRun()
{
    if (!running())
        return;
    ending = true;
    if (tomaru == 1)
        pauseResume();
    clock.wake();
}

void Drill::runWait(std::int64_t ms)
{
    // Paused time counts: a pause longer than the rest of the wait ends it at resume.
    const bool outer = std::exchange(awaitingNext, false);
    const std::int64_t start = clock.nowMs();
    // A nested run's wait has its own end; the outer wait's comes back with it.
    const std::optional<std::int64_t> outerEnd = std::exchange(waitEnd, start + ms);
    while (!ending && !goOnNow && (tomaru == 1 || clock.nowMs() - start < ms))
        clock.waitEvents(tomaru == 1 ? -1 : start + ms);
    waitEnd = outerEnd;
    goOnNow = false;
    awaitingNext = outer;
}

void Drill::chooseSpeed(int index)
{
    if (index >= 0 && index < int(speedChoices.size()))
        speedFactor = speedChoices[std::size_t(index)].factor;
}

void Drill::chooseAnswerTime(int index)
{
    if (index >= 0 && index < int(answerTimeChoices.size()))
        answerTimeIndex = index;
}

void Drill::pauseResume()
{
    const bool pausing = tomaru == 0;
    tomaru = pausing ? 1 : 0;
    if (pausing)
        updateResumeCaption();
    view.setControlVisible(Control::PausedLabel, pausing);
    view.setControlVisible(Control::ResumeLabel, pausing);
    view.setControlVisible(Control::StepBack, pausing);
    view.setControlVisible(Control::StepForward, pausing);
    if (!pausing) {
        // After a step the panel already shows the problem the run goes on with: it starts
        // now, not after the rest of a wait that belonged to another problem.
        goOnNow = kotaetobasi == 1 && running();
        clock.wake();
    }
}

void Drill::step(int index)
{
    // From the problem on the panel to the one after or before it, within the run's problems;
    // the run goes on with questionNo + 1, so that is the problem the teacher now sees.
    const std::int64_t from = printed.number.value_or(questionNo.value_or(0));
    const auto last = std::int64_t(std::floor(questionTotal.value_or(0)));
    const std::int64_t to
        = std::max<std::int64_t>(1, std::min(index == 0 ? from - 1 : from + 1, last));
    questionNo = to - 1;
    updateResumeCaption();
    kotaetobasi = 1;
    // Its question and number show at once, with no beep and no answer: the run gives it
    // those when it goes on.
    if (runTable && to <= last) {
        printHeader({to, questionTotal.value_or(0), manualRun});
        showQuestion(*runTable, 2 * to);
    }
}

void Drill::updateResumeCaption()
{
    view.setResumeCaption(u"第" + signedNumber(double(questionNo.value_or(0) + 1)) + u"問から");
}

void Drill::showProblem(std::int64_t number)
{
    printHeader({number, questionTotal.value_or(0)});
    showQuestion(set.problem, 2 * number);
    showAnswer(set.problem, 2 * number + 1, AnswerLook::Run);
}

void Drill::showQuestion(const LineTable &table, std::int64_t line)
{
    shownTable = &table;
    shownLine = line;
    questionLine = table.lineAt(line);
    questionKind = table.kindAt(line);
    answerLine.clear();
    typesetQuestion(display, questionLine, questionKind);
    view.showQuestion(display);
}

void Drill::showAnswer(const LineTable &table, std::int64_t line, AnswerLook look)
{
    answerLine = table.lineAt(line);
    answerKind = table.kindAt(line);
    typesetAnswer(display, answerLine, answerKind);
    view.showAnswer(display, look);
}

DisplayValue Drill::pairOnShow() const
{
    if (!shownTable)
        return display;
    return typesetPair(*shownTable, shownLine / 2, set.lineCount);
}

std::optional<DisplayValue> Drill::runProblem(std::int64_t number) const
{
    if (!runTable || number < 1 || double(number) > questionTotal.value_or(0))
        return std::nullopt;
    return typesetPair(*runTable, number, set.lineCount);
}

std::optional<std::int64_t> Drill::waitEndMs() const
{
    if (tomaru == 1 || manualRun)
        return std::nullopt;
    return waitEnd;
}

void Drill::printHeader(const PanelHeader &header)
{
    printed = header;
    view.printHeader(header);
}

} // namespace kazumiru
