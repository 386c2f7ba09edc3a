#include "drill_run.h"

#include "file_names.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace kazumiru {

namespace {

constexpr qint64 questionMs = 4000;
constexpr qint64 answerMs = 2000;

} // namespace

Drill::Drill(DrillView &shownOn, RunClock &timedBy, Beeper &beepsOn, std::function<double()> draw)
    : view(shownOn), clock(timedBy), beeper(beepsOn), random(std::move(draw))
{
}

void Drill::startUp()
{
    gradeFolder = gradeFolderName(startGrade);
    speedFactor = startSpeedFactor;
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
}

void Drill::load(const QString &fileName)
{
    if (fileName.isEmpty()) {
        resetDisplay();
        view.showLoadError();
        return;
    }
    loadFile(QDir(gradeFolder).filePath(fileName));
}

void Drill::loadFile(const QString &path)
{
    readAndShow(fileSystemPath(path), QFileInfo(path).absoluteFilePath());
}

void Drill::loadFile(const QByteArray &path)
{
    readAndShow(path, QFileInfo(decodeFileName(path)).absoluteFilePath());
}

void Drill::readAndShow(const QByteArray &path, const QString &shownPath)
{
    resetDisplay();
    loadedPath.clear();
    ProblemFile file;
    const ReadError error = readProblemFile(path, file);
    if (error == ReadError::CannotOpen) {
        view.showLoadError();
        return;
    }
    // What was read before a read error stays in the tables, as any read line would.
    set.load(file);
    if (error != ReadError::None) {
        view.showLoadError();
        return;
    }
    loadedPath = shownPath;

    questionTotal = std::floor(set.lineCount / 2.0) - 1;
    printHeader({std::nullopt, questionTotal});
    showQuestion(set.problem, 0);
    showAnswer(set.problem, 1, AnswerLook::Title);
    view.setControlEnabled(Control::Start, true);
    view.setControlEnabled(Control::Random, true);
}

void Drill::runSequential()
{
    lastRunRandom = false;
    view.setControlEnabled(Control::Pause, true);
    view.setControlEnabled(Control::Load, false);
    view.hideAnswer();
    fillTail(set.problem, set.lineCount);
    questionTotal = chooseCount(view.countText(), set.lineCount);
    runDrill(set.problem);
}

void Drill::runRandom()
{
    lastRunRandom = true;
    view.setControlEnabled(Control::Pause, true);
    view.setControlEnabled(Control::Load, false);
    view.hideAnswer();
    shufflePairs(set.shuffled, set.lineCount, random);
    fillTail(set.shuffled, set.lineCount);
    questionTotal = chooseCount(view.countText(), set.lineCount);
    runDrill(set.shuffled);
}

void Drill::runDrill(const LineTable &table)
{
    // The end is fixed when the run starts; questionNo is re-read at every step, since the
    // step buttons and nested runs change it while this run waits.
    const double end = questionTotal.value_or(0);
    ++runDepth;
    for (questionNo = 1; double(*questionNo) <= end; questionNo = *questionNo + 1) {
        // The last problem cannot be paused; but a pause left over from a run without
        // problems must stay resumable, or this wait would hold for ever.
        if (questionTotal == double(*questionNo) && tomaru == 0)
            view.setControlEnabled(Control::Pause, false);
        printHeader({questionNo, questionTotal.value_or(0)});
        if (!view.beepsOff())
            beeper.beep();
        showQuestion(table, 2 * *questionNo);
        runWait(std::llround(questionMs * speedFactor));

        if (kotaetobasi == 0 && view.answersOn()) {
            if (!view.beepsOff())
                beeper.beep();
            showAnswer(table, 2 * *questionNo + 1, AnswerLook::Run);
            runWait(answerMs);
        }
        kotaetobasi = 0;
    }
    --runDepth;
    view.setControlEnabled(Control::Load, true);
}

void Drill::runWait(qint64 ms)
{
    // Paused time counts: a pause longer than the rest of the wait ends it at resume.
    const qint64 start = clock.nowMs();
    while (tomaru == 1 || clock.nowMs() - start < ms)
        clock.waitEvents(tomaru == 1 ? -1 : start + ms);
}

void Drill::chooseSpeed(int index)
{
    if (index >= 0 && index < int(speedChoices.size()))
        speedFactor = speedChoices[std::size_t(index)].factor;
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
    if (!pausing)
        clock.wake();
}

void Drill::step(int index)
{
    qint64 number = questionNo.value_or(0);
    if (index == 0) {
        number = std::max<qint64>(number - 1, 0);
    } else {
        ++number;
        if (double(number) == questionTotal.value_or(0))
            number = number - 1;
    }
    questionNo = number;
    updateResumeCaption();
    kotaetobasi = 1;
}

void Drill::updateResumeCaption()
{
    view.setResumeCaption(u"第"_qs + signedNumber(double(questionNo.value_or(0) + 1))
                          + u"問から"_qs);
}

void Drill::showProblem(qint64 number)
{
    printHeader({number, questionTotal.value_or(0)});
    showQuestion(set.problem, 2 * number);
    showAnswer(set.problem, 2 * number + 1, AnswerLook::Run);
}

void Drill::showQuestion(const LineTable &table, qint64 line)
{
    typesetQuestion(display, table.lineAt(line).toStdU16String(), table.kindAt(line));
    view.showQuestion(display);
}

void Drill::showAnswer(const LineTable &table, qint64 line, AnswerLook look)
{
    typesetAnswer(display, table.lineAt(line).toStdU16String(), table.kindAt(line));
    view.showAnswer(display, look);
}

void Drill::printHeader(const PanelHeader &header)
{
    printed = header;
    view.printHeader(header);
}

} // namespace kazumiru
