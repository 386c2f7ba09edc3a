// Layout-pass probe: the window with a question and an answer on display is dragged through a
// series of sizes, as a user drags its corner; each pass that a resize sets off is timed.
// Prints, as JSON, the times of the passes in milliseconds.
// argv: GRADE-INDEX FILE-NAME LINE-INDEX (the question; the answer is the line after it)
#include "probe_util.h"

#include "app/main_window.h"
#include "notation/typesetter.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

using namespace kazumiru;
using namespace kazumiru::bench;

class TimedWindow : public MainWindow
{
public:
    std::vector<double> passMs;
    bool timing = false;

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        const std::int64_t start = monotonicNs();
        MainWindow::resizeEvent(event); // the layout pass and nothing else
        if (timing)
            passMs.push_back(double(monotonicNs() - start) / 1e6);
    }
};

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s GRADE-INDEX FILE-NAME LINE-INDEX\n", argv[0]);
        return 2;
    }
    TimedWindow window;
    window.show();
    QCoreApplication::processEvents();
    Drill &d = window.drill();
    d.chooseGrade(std::atoi(argv[1]));
    d.load(kazumiru::fromQString(QString::fromLocal8Bit(argv[2])));
    const int line = std::atoi(argv[3]);
    if (d.problems().lineCount < line + 2) {
        std::fprintf(stderr, "cannot load %s\n", argv[2]);
        return 1;
    }
    // As in a run: the headers printed, the question and the blue answer on the panel.
    d.showProblem(line / 2);
    QCoreApplication::processEvents();

    // Out to 1.5 times the design size and back, a few pixels per step, painting in between.
    const QSize design = window.size();
    window.timing = true;
    for (int round = 0; round < 3; ++round) {
        for (int step = -100; step <= 100; ++step) {
            const int out = 100 - std::abs(step);
            const QSize size(design.width() + out * design.width() / 200,
                             design.height() + out * design.height() / 200);
            window.resize(size);
            QCoreApplication::processEvents();
        }
    }
    window.timing = false;

    QJsonArray passes;
    for (double ms : window.passMs)
        passes.append(ms);
    std::printf("%s\n",
                QJsonDocument(QJsonObject {{u"passMs"_qs, passes}})
                    .toJson(QJsonDocument::Compact)
                    .constData());
    return 0;
}
