// Start-up probe: shows the program's window as main.cpp does (or, built with
// KAZUMIRU_EMPTY_WINDOW, an empty window of the same size; with KAZUMIRU_TEXT_WINDOW as well, one
// that shows a single line of Japanese text; with KAZUMIRU_FLOOR_WINDOW instead, the floor
// window: the same standard widgets and captions in the two installed faces, written the plain
// way and built from Qt alone, nothing of the program's),
// prints the monotonic time at which its first frame was painted and flushed, the peak resident
// set then and at the end, and exits.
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

#if defined(KAZUMIRU_FLOOR_WINDOW)
#include "layout/control_table.h"
#include "notation/panel_geometry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <string_view>
#elif !defined(KAZUMIRU_EMPTY_WINDOW)
#include "app/main_window.h"
#include "notation/typesetter.h"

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

#ifdef KAZUMIRU_FLOOR_WINDOW
// The window's controls from its design table as anyone would write them by hand: plain Qt
// widgets with their captions, places and colours, in the installed faces asked for by their
// own names, each face set before the count box gets its items; no style sheets, no layout pass.
// What the window hides or greys out until a file is loaded or a run starts.
constexpr std::string_view hiddenAtStart[]
    = {"Label6", "Label7", "Command5_0", "Command5_1", "manualButton", "endButton"};
constexpr std::string_view disabledAtStart[] = {"Command1", "Command3", "Command4"};

void buildFloor(QWidget &window)
{
    using namespace kazumiru;
    window.resize(geometry::designClientWidth, geometry::designClientHeight);
    QPalette green = window.palette();
    green.setColor(QPalette::Window, QColor(0, 128, 0));
    window.setPalette(green);
    window.setAutoFillBackground(true);
    QWidget *frame = nullptr;
    QWidget *panel = nullptr;
    const auto px = [](int twips) { return qRound(twips / 15.0); };
    for (const ControlDesign &d : controlTable()) {
        QWidget *parent = d.parent == Parent::SpeedFrame ? frame
            : d.parent == Parent::Panel                  ? panel
                                                         : &window;
        const QString caption = d.caption ? QString::fromUtf16(d.caption) : QString();
        QWidget *w = nullptr;
        switch (d.kind) {
        case ControlKind::Label:
            w = new QLabel(caption, parent);
            break;
        case ControlKind::CheckBox:
            w = new QCheckBox(caption, parent);
            break;
        case ControlKind::ComboBox:
            w = new QComboBox(parent);
            break;
        case ControlKind::GroupBox:
            w = frame = new QGroupBox(caption, parent);
            break;
        case ControlKind::PushButton:
            w = new QPushButton(caption, parent);
            break;
        case ControlKind::OptionButton:
            w = new QRadioButton(caption, parent);
            break;
        case ControlKind::DisplayPanel:
            w = panel = new QFrame(parent);
            break;
        case ControlKind::FileList:
            w = new QListWidget(parent);
            break;
        }
        if (d.face != Face::Platform) {
            QFont font(d.face == Face::PMincho ? u"IPAPMincho"_qs : u"Ume P Gothic"_qs);
            font.setPointSizeF(d.points);
            font.setItalic(d.has(Italic));
            w->setFont(font);
        }
        if (auto *c = qobject_cast<QComboBox *>(w)) {
            c->setEditable(true);
            for (const char16_t *item : countChoices)
                c->addItem(QString::fromUtf16(item));
        }
        QPalette palette = w->palette();
        if (d.background.isSet()) {
            const QColor background(d.background.r, d.background.g, d.background.b);
            palette.setColor(QPalette::Window, background);
            palette.setColor(QPalette::Button, background);
            w->setAutoFillBackground(true);
        }
        if (d.text.isSet())
            palette.setColor(QPalette::WindowText, QColor(d.text.r, d.text.g, d.text.b));
        w->setPalette(palette);
        w->setGeometry(px(d.twips.left), px(d.twips.top), px(d.twips.width), px(d.twips.height));
        if (d.has(FollowsText))
            w->adjustSize();
        if (std::ranges::find(hiddenAtStart, d.name) != std::end(hiddenAtStart))
            w->hide();
        if (std::ranges::find(disabledAtStart, d.name) != std::end(disabledAtStart))
            w->setEnabled(false);
    }
}
#endif

#if !defined(KAZUMIRU_EMPTY_WINDOW) && !defined(KAZUMIRU_FLOOR_WINDOW)
// The state a user sees after loading the file and starting on its first problem.
bool loadAndShowProblem(kazumiru::MainWindow &window, int grade, const QString &fileName)
{
    using namespace kazumiru;
    if (!QFileInfo(QDir(toQString(gradeFolderName(grade))).filePath(fileName)).isFile())
        return false; // a missing file would open a message box and wait for a click
    Drill &d = window.drill();
    d.chooseGrade(grade);
    d.load(fromQString(fileName));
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
#if defined(KAZUMIRU_FLOOR_WINDOW)
    QWidget window;
    buildFloor(window);
#elif defined(KAZUMIRU_EMPTY_WINDOW)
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
        const long frameRss = peakRssKiB();
#if !defined(KAZUMIRU_EMPTY_WINDOW) && !defined(KAZUMIRU_FLOOR_WINDOW)
        if (!loadAndShowProblem(window, grade, fileName))
            status = 1;
#endif
        std::printf("firstFrameNs=%lld frameRssKiB=%ld peakRssKiB=%ld\n",
                    static_cast<long long>(paintedNs), frameRss, peakRssKiB());
        std::fflush(stdout);
        QCoreApplication::exit(status);
    });
    window.installEventFilter(&probe);
    window.show();
    const int code = QApplication::exec();
    return status ? status : code;
}
