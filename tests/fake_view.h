#pragma once

// A drill run without widgets: a view that records what the run shows, in a temporary working
// directory that holds the grade folders, driven in simulated time.
#include "drill/drill_run.h"
#include "platform/qt/decoding.h"
#include "platform/qt/local_files.h"
#include "platform/qt/qt_text.h"
#include "sim_clock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <map>

namespace kazumiru::test {

class RecordingView : public DrillView
{
public:
    std::map<Control, bool> enabled;
    std::map<Control, bool> visible;
    QString resumeCaption;
    bool greeting = false;
    bool answerShown = false;
    AnswerLook answerLook = AnswerLook::Title;
    DisplayValue shown; // as the last question or answer left the slots
    PanelHeader header;
    int loadErrors = 0;
    NotTextFinding notText; // of the last file refused as no text
    bool answers = true; // Check1
    bool quiet = false; // Check2
    QString count = u"すべて"_qs; // Combo2

    bool isEnabled(Control c) const { return enabled.count(c) && enabled.at(c); }
    bool isVisible(Control c) const { return visible.count(c) && visible.at(c); }
    QString question() const { return QString::fromStdU16String(shown.question.slots[mainLine]); }
    QString answer() const
    {
        return answerShown ? QString::fromStdU16String(shown.answer.slots[mainLine]) : QString();
    }
    // The panel in a few words: "3 手動 問３／答３" is problem 3's header in a manual run, its
    // question and its answer.
    QString panel() const
    {
        QString text = header.number ? QString::number(*header.number) : u"-"_qs;
        if (header.manual)
            text += u" 手動"_qs;
        text += u' ' + question();
        if (!answer().trimmed().isEmpty())
            text += u'／' + answer();
        return text;
    }

    void setControlEnabled(Control c, bool on) override { enabled[c] = on; }
    void setControlVisible(Control c, bool on) override { visible[c] = on; }
    void setResumeCaption(const std::u16string &caption) override
    {
        resumeCaption = toQString(caption);
    }
    void showGreeting() override
    {
        greeting = true;
        answerShown = false;
        shown = {};
    }
    void showQuestion(const DisplayValue &display) override
    {
        greeting = false;
        shown = display;
    }
    void hideAnswer() override { answerShown = false; }
    void showAnswer(const DisplayValue &display, AnswerLook look) override
    {
        answerShown = true;
        answerLook = look;
        shown = display;
    }
    void printHeader(const PanelHeader &printed) override { header = printed; }
    void showLoadError() override { ++loadErrors; }
    void showNotText(const NotTextFinding &finding, const std::u16string &) override
    {
        notText = finding;
    }
    bool answersOn() override { return answers; }
    bool beepsOff() override { return quiet; }
    std::u16string countText() override { return fromQString(count); }
};

struct DrillFixture
{
    QTemporaryDir dir;
    QString oldCwd = QDir::currentPath();
    SimClock clock;
    CountingBeeper beeper;
    RecordingView view;
    LocalFiles files;
    Drill drill;

    explicit DrillFixture(std::function<double()> random = {})
        : drill(
            view, clock, beeper, random ? random : [] { return 0.5; }, files, qtTextCodec())
    {
        QDir(dir.path()).mkpath(u"中１"_qs);
        QDir::setCurrent(dir.path());
        beeper.clock = &clock;
        drill.startUp();
        drill.chooseSpeed(3); // 1.0: the tables count in 4000 ms questions
    }

    ~DrillFixture() { QDir::setCurrent(oldCwd); }

    // Writes a UTF-8 file into the grade folder "中１" and loads it; false if it could not.
    [[nodiscard]] bool load(const QStringList &lines)
    {
        QFile file(dir.filePath(u"中１/set.txt"_qs));
        const QByteArray bytes = lines.join(u"\r\n"_qs).toUtf8() + "\r\n";
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            return false;
        file.close();
        drill.load(u"set.txt");
        return view.loadErrors == 0;
    }
};

} // namespace kazumiru::test
