// Drill-run probe: a real run on the window with the event-loop wait, answers on, one speed
// option per problem. Prints, as JSON, when each question and answer appeared, what each wait
// should have lasted, and the processor time of the run; then the processor time of a polling
// wait, the bound that a sleeping wait is held against.
// argv: GRADE-INDEX FILE-NAME SPEED-INDEX... (working directory: the grade folders)
#include "probe_util.h"

#include "app/main_window.h"
#include "window_controls.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace kazumiru;
using namespace kazumiru::bench;

double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Stamps every question and answer as the run puts it on the panel, and picks each
// problem's speed option just before its question wait starts, as a user's click would.
class TimedWindow : public MainWindow
{
public:
    explicit TimedWindow(std::vector<int> perProblem) : speeds(std::move(perProblem)) { }

    void showQuestion(const DisplayValue &display) override
    {
        if (running) {
            const size_t problem = stamps.size() / 2;
            if (problem < speeds.size())
                test::WindowControls(*this).Option1[speeds[problem]]->click();
        }
        MainWindow::showQuestion(display);
        stamp();
    }

    void showAnswer(const DisplayValue &display, AnswerLook look) override
    {
        MainWindow::showAnswer(display, look);
        stamp();
    }

    std::vector<int> speeds;
    std::vector<std::int64_t> stamps; // question, answer, question, ...
    bool running = false;

private:
    void stamp()
    {
        if (running)
            stamps.push_back(monotonicNs());
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s GRADE-INDEX FILE-NAME SPEED-INDEX...\n", argv[0]);
        return 2;
    }
    std::vector<int> speeds;
    for (int i = 3; i < argc; ++i)
        speeds.push_back(std::clamp(std::atoi(argv[i]), 0, 6));

    TimedWindow window(speeds);
    window.show();
    Drill &d = window.drill();
    d.chooseGrade(std::atoi(argv[1]));
    d.load(kazumiru::fromQString(QString::fromLocal8Bit(argv[2])));
    if (d.problems().lineCount < 4) {
        std::fprintf(stderr, "cannot load %s\n", argv[2]);
        return 1;
    }
    const test::WindowControls controls(window);
    controls.Combo2->setCurrentText(QString::number(speeds.size()));

    QJsonObject result;
    QTimer::singleShot(200, &window, [&] {
        window.running = true;
        const double cpu0 = cpuSeconds();
        const std::int64_t wall0 = monotonicNs();
        controls.Command1->click(); // returns when the run has ended
        const std::int64_t wall1 = monotonicNs();
        const double cpu1 = cpuSeconds();
        window.running = false;

        QJsonArray problems;
        const auto &s = window.stamps;
        for (size_t k = 0; 2 * k + 1 < s.size(); ++k) {
            const std::int64_t next = 2 * k + 2 < s.size() ? s[2 * k + 2] : wall1;
            problems.append(QJsonObject {
                {u"speed"_qs, speedChoices[speeds[k]].factor},
                {u"questionIntendedMs"_qs,
                 double(std::llround(4000 * speedChoices[speeds[k]].factor))},
                {u"questionActualMs"_qs, double(s[2 * k + 1] - s[2 * k]) / 1e6},
                {u"answerIntendedMs"_qs, 2000.0},
                {u"answerActualMs"_qs, double(next - s[2 * k + 1]) / 1e6},
            });
        }
        result[u"problems"_qs] = problems;
        result[u"runWallS"_qs] = double(wall1 - wall0) / 1e9;
        result[u"runCpuS"_qs] = cpu1 - cpu0;

        // A wait that polls the event queue, for one second.
        const double pollCpu0 = cpuSeconds();
        QElapsedTimer poll;
        poll.start();
        while (poll.nsecsElapsed() < 1'000'000'000)
            QCoreApplication::processEvents();
        result[u"pollWallS"_qs] = double(poll.nsecsElapsed()) / 1e9;
        result[u"pollCpuS"_qs] = cpuSeconds() - pollCpu0;
        QCoreApplication::exit(0);
    });
    const int code = QApplication::exec();
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return code;
}
