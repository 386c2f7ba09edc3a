// Start-up probe: shows the program's window as main.cpp does (or, built with
// KAZUMIRU_EMPTY_WINDOW, an empty window of the same size; with KAZUMIRU_TEXT_WINDOW as well, one
// that shows a single line of Japanese text), prints the monotonic time at
// which its first frame was painted and flushed, then the peak resident set and exits.
// The window variant loads a problem file and puts a problem on the panel before it reads
// the resident set: argv[1] is the grade index, argv[2] the file name.
#include "probe_util.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

#ifndef KAZUMIRU_EMPTY_WINDOW
#include "main_window.h"
#include "typesetter.h"

#include <QDir>
#include <QFileInfo>
#endif

namespace {

using namespace kazumiru::bench;

// Stamps the end of the first repaint of the window: children paint within the same pass and
// the backing store flushes before the next posted event runs.
class FirstFrame : public QObject
{
public:
    explicit FirstFrame(std::function<void(std::int64_t)> onFrame) : done(std::move(onFrame)) { }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, this, [this] { done(monotonicNs()); });
        }
        return false;
    }

private:
    std::function<void(std::int64_t)> done;
    bool seen = false;
};

#ifndef KAZUMIRU_EMPTY_WINDOW
// The state a user sees after loading the file and starting on its first problem.
bool loadAndShowProblem(kazumiru::MainWindow &window, int grade, const QString &fileName)
{
    using namespace kazumiru;
    if (!QFileInfo(QDir(gradeFolderName(grade)).filePath(fileName)).isFile())
        return false; // a missing file would open a message box and wait for a click
    Drill &d = window.drill();
    d.chooseGrade(grade);
    d.load(fileName);
    if (d.problems().lineCount < 4)
        return false;
    d.showProblem(1);
    window.repaint();
    return true;
}
#endif

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
#ifdef KAZUMIRU_EMPTY_WINDOW
    QWidget window;
    window.resize(1009, 602);
#ifdef KAZUMIRU_TEXT_WINDOW
    // What any text costs: the font system started, one face found, loaded and drawn.
    QLabel greeting(u"さあ! 学習を始めよう!"_qs, &window);
    QFont face(u"IPAPMincho"_qs);
    face.setPointSizeF(40);
    greeting.setFont(face);
    greeting.adjustSize();
#endif
#else
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s GRADE-INDEX FILE-NAME\n", argv[0]);
        return 2;
    }
    kazumiru::MainWindow window;
    const int grade = std::atoi(argv[1]);
    const QString fileName = QString::fromLocal8Bit(argv[2]);
#endif
    int status = 0;
    FirstFrame probe([&](std::int64_t paintedNs) {
#ifndef KAZUMIRU_EMPTY_WINDOW
        if (!loadAndShowProblem(window, grade, fileName))
            status = 1;
#endif
        std::printf("firstFrameNs=%lld peakRssKiB=%ld\n", static_cast<long long>(paintedNs),
                    peakRssKiB());
        std::fflush(stdout);
        QCoreApplication::exit(status);
    });
    window.installEventFilter(&probe);
    window.show();
    const int code = QApplication::exec();
    return status ? status : code;
}
