#include "png_preview.h"

#include "display_panel.h"
#include "main_window.h"

#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>

namespace kazumiru::check {

namespace {

// Nothing here runs a drill: the window never waits and never beeps.
class StillClock : public RunClock
{
public:
    qint64 nowMs() override { return 0; }
    void waitEvents(qint64) override { }
    void wake() override { }
};

class SilentBeeper : public Beeper
{
public:
    void beep() override { }
};

} // namespace

struct PanelPreview::Window
{
    StillClock clock;
    SilentBeeper beeper;
    QTemporaryDir workingDir;
    std::unique_ptr<MainWindow> mainWindow;
};

PanelPreview::PanelPreview() : window(std::make_unique<Window>())
{
    // The window asks to create the grade folders when they are missing; a working directory
    // that holds them keeps that dialog away. Only the start-up looks at it.
    const QString oldCwd = QDir::currentPath();
    for (const char16_t *grade : {u"小学", u"中１", u"中２", u"中３", u"発展"})
        QDir(window->workingDir.path()).mkpath(QString::fromUtf16(grade));
    QDir::setCurrent(window->workingDir.path());
    WindowServices services;
    services.clock = &window->clock;
    services.beeper = &window->beeper;
    services.random = [] { return 0.5; };
    services.endProgram = [] {};
    window->mainWindow = std::make_unique<MainWindow>(services);
    QDir::setCurrent(oldCwd);
    window->mainWindow->show();
    QCoreApplication::processEvents();
}

PanelPreview::~PanelPreview() = default;

bool PanelPreview::render(const LoadedFile &loaded, const QString &folder, QString &failedPath)
{
    MainWindow &w = *window->mainWindow;
    if (!QDir().mkpath(folder)) {
        failedPath = folder;
        return false;
    }
    for (int pair = 0; pair < loaded.pairCount(); ++pair) {
        // The headers as the load (title pair) and a run over the whole set print them.
        w.erasePrints();
        if (pair > 0)
            w.printNumberHeader(pair);
        w.printCountHeader(loaded.questionTotal());
        w.setGreetingsVisible(false);
        w.setQuestionSlotsVisible(true);
        w.setAnswerSlotsVisible(true);
        w.setAnswerSlotsBlue(pair != 0);
        w.showLines(showPair(loaded, pair));
        const QString path
            = QDir(folder).filePath(QString::number(pair).rightJustified(3, u'0') + u".png"_qs);
        if (!w.Picture1->grab().save(path, "PNG")) {
            failedPath = path;
            return false;
        }
    }
    return true;
}

} // namespace kazumiru::check
