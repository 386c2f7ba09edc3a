// The presenter view on two X screens, each with its window manager, as a laptop with a
// projector gives them: the panel alone in full screen on the screen the window is not on,
// the presenter's window beside the window, and the run driven from there.
#include "app/presenter_view.h"
#include "window_fixture.h"

#include <QAction>
#include <QProcess>
#include <QScreen>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

// A program started before the application exists (it must connect to the server these make),
// ended with the test.
class Child
{
public:
    Child() = default;
    Child(std::vector<std::string> args, const std::string &display, int keepFd = -1)
    {
        pid = fork();
        if (pid != 0)
            return;
        if (!display.empty())
            setenv("DISPLAY", display.c_str(), 1);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        dup2(null, 2);
        for (int fd = 3; fd < 256; ++fd) {
            if (fd != keepFd)
                close(fd);
        }
        std::vector<char *> argv;
        argv.reserve(args.size() + 1);
        for (std::string &arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    ~Child()
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;
    Child &operator=(Child &&other) noexcept
    {
        std::swap(pid, other.pid);
        return *this;
    }

private:
    pid_t pid = -1;
};

// Xvfb with two X screens (not one screen cut in two: Qt would see one), and openbox on each:
// without a window manager on the second, a full-screen window there stays small.
struct TwoScreens
{
    Child server;
    Child managers[2];
    std::string display; // ":N"; empty when Xvfb or openbox is missing or did not come up

    TwoScreens()
    {
        if (QStandardPaths::findExecutable(u"Xvfb"_qs).isEmpty()
            || QStandardPaths::findExecutable(u"openbox"_qs).isEmpty())
            return;
        int fds[2];
        if (pipe(fds) != 0)
            return;
        server = Child({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0",
                        "1600x1000x24", "-screen", "1", "1280x800x24", "-nolisten", "tcp"},
                       {}, fds[1]);
        close(fds[1]);
        std::string number;
        pollfd ready {fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&ready, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty())
            return;
        display = ':' + number;
        for (int screen = 0; screen < 2; ++screen)
            managers[screen] = Child({"openbox"}, display + '.' + std::to_string(screen));
        usleep(500'000); // a window mapped while a manager takes over may never be exposed
    }
};

TwoScreens *screens = nullptr;

QWidget *presenterWindow(const MainWindow &w)
{
    return w.presenterView() ? w.presenterView()->console() : nullptr;
}

template<typename T> T *inPresenter(const MainWindow &w, const char *name)
{
    return named<T>(*presenterWindow(w), QString::fromLatin1(name));
}

QString shown(const DisplayPanel *panel)
{
    const QString answer = panel->kota(0).isVisible() ? panel->kota(0).text().trimmed() : QString();
    return panel->mon(0).isVisible() ? panel->mon(0).text() + u'/' + answer : QString();
}

// Names of the mapped windows on one X screen, from the server.
QString windowNamesOn(int screen)
{
    QProcess tree;
    tree.start(u"xwininfo"_qs,
               {u"-display"_qs,
                QString::fromStdString(screens->display) + u'.' + QString::number(screen),
                u"-root"_qs, u"-tree"_qs});
    tree.waitForFinished();
    return QString::fromUtf8(tree.readAllStandardOutput());
}

} // namespace

class TestPresenterView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void windowsOnTheirScreens();
    void runFromThePresentersWindow();
    void keysAndClicksInEveryWindow();
    void endsAsItStarted_data();
    void endsAsItStarted();
};

void TestPresenterView::init()
{
    if (screens->display.empty())
        QSKIP("needs Xvfb and openbox");
    QCOMPARE(QGuiApplication::screens().size(), 2);
}

void TestPresenterView::windowsOnTheirScreens()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(8)));
    QScreen *teacher = w.screen();
    QCOMPARE(teacher->size(), QSize(1600, 1000));
    QTest::keyClick(ui(w).Picture1, Qt::Key_P);
    QVERIFY(w.presenterView());
    QVERIFY(named<QAction>(w, u"presenterAction"_qs)->isChecked());
    QWidget *projector = w.presenterView()->projector();
    DisplayPanel *panel = w.presenterView()->projectorPanel();
    QVERIFY(QTest::qWaitForWindowExposed(projector));
    QVERIFY(QTest::qWaitForWindowExposed(presenterWindow(w)));
    QCOMPARE(presenterWindow(w)->screen(), teacher);
    QVERIFY(projector->screen() != teacher);
    // Full screen on the projector, its window manager's doing, and nothing on it but the panel.
    QTRY_COMPARE(projector->geometry(), projector->screen()->geometry());
    QCOMPARE(projector->size(), QSize(1280, 800));
    QTRY_COMPARE(panel->geometry(), projector->rect());
    QCOMPARE(panel->panelLayout().panel.width, 1280);
    QCOMPARE(projector->findChildren<QWidget *>(), QList<QWidget *>({panel}));
    // The title pair, as the window's panel shows it.
    QCOMPARE(shown(panel), shown(ui(w).Picture1));
    QCOMPARE(shown(panel), u"題名/副題"_qs);
    // As the X server has them: each window mapped on its own screen.
    const QString first = windowNamesOn(0);
    const QString second = windowNamesOn(1);
    QVERIFY2(first.contains(u"発表者ビュー"_qs) && first.contains(u"by q.Vorrel"_qs),
             qPrintable(first));
    QVERIFY2(!second.contains(u"発表者ビュー"_qs) && !second.contains(u"by q.Vorrel"_qs),
             qPrintable(second));
    QVERIFY2(second.contains(u"\"カズミル\""_qs), qPrintable(second));
}

// The presenter's buttons run the drill; what it shows follows the run while the projector
// shows only what the class is to see.
void TestPresenterView::runFromThePresentersWindow()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(8)));
    ui(w).Option1[3]->click(); // 1.0: the question 4 s, the answer 2 s
    named<QAction>(w, u"presenterAction"_qs)->trigger();
    QVERIFY(presenterWindow(w));
    DisplayPanel *projector = w.presenterView()->projectorPanel();
    auto *start = inPresenter<QPushButton>(w, "presenterStart");
    auto *pause = inPresenter<QPushButton>(w, "presenterPause");
    QCOMPARE(start->text(), ui(w).Command1->text());
    QVERIFY(start->isEnabled() && !pause->isEnabled());
    QCOMPARE(inPresenter<QLabel>(w, "presenterPosition")->text(), u"出題していません"_qs);

    QStringList seen;
    auto look = [&] {
        w.presenterView()->refresh();
        seen << shown(projector) + u" | "_qs
                + shown(inPresenter<DisplayPanel>(w, "presenterCurrent")) + u" > "_qs
                + shown(inPresenter<DisplayPanel>(w, "presenterNext")) + u" | "_qs
                + inPresenter<QLabel>(w, "presenterPosition")->text() + u" | "_qs
                + inPresenter<QLabel>(w, "presenterWait")->text();
    };
    f.clock.at(500, [&] {
        look();
        QVERIFY(pause->isEnabled());
        pause->click();
        look();
        pause->click();
    });
    f.clock.at(4600, [&] { look(); });
    f.clock.at(8500, [&] {
        look();
        inPresenter<QPushButton>(w, "presenterEnd")->click();
    });
    start->click();
    look();
    QCOMPARE(seen,
             QStringList({
                 u"問１/ | 問１/答１ > 問２/答２ | 1 問目 ／ 全 3 問 | のこり 3.5 秒"_qs,
                 u"問１/ | 問１/答１ > 問２/答２ | 1 問目 ／ 全 3 問 | 停止中"_qs,
                 u"問１/答１ | 問１/答１ > 問２/答２ | 1 問目 ／ 全 3 問 | のこり 1.4 秒"_qs,
                 u"問２/ | 問２/答２ > 問３/答３ | 2 問目 ／ 全 3 問 | のこり 1.5 秒"_qs,
                 u"問２/ | 問２/答２ >  | 出題していません | "_qs,
             }));
    QVERIFY(!w.drill().running());
    QVERIFY(start->isEnabled() && !pause->isEnabled());
}

// The keys in the presenter's window and on the projector as in the window; a click on the
// projector's panel steps a manual run on.
void TestPresenterView::keysAndClicksInEveryWindow()
{
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(8)));
    named<QAction>(w, u"presenterAction"_qs)->trigger();
    QWidget *console = presenterWindow(w);
    DisplayPanel *projector = w.presenterView()->projectorPanel();
    QStringList seen;
    f.clock.at(100, [&] {
        seen << shown(projector);
        QTest::mouseClick(projector, Qt::LeftButton, {}, projector->rect().center());
    });
    f.clock.at(200, [&] {
        seen << shown(projector);
        QTest::keyClick(console, Qt::Key_Right);
    });
    f.clock.at(300, [&] {
        seen << shown(projector);
        QTest::keyClick(projector, Qt::Key_Left);
    });
    f.clock.at(400, [&] {
        seen << shown(projector);
        QTest::keyClick(projector, Qt::Key_End);
    });
    QTest::keyClick(console, Qt::Key_M);
    QCOMPARE(seen, QStringList({u"問１/"_qs, u"問１/答１"_qs, u"問２/"_qs, u"問１/"_qs}));
    QVERIFY(!w.drill().running());
    // The header as the projector's width places it.
    QCOMPARE(projector->printedText(), ui(w).Picture1->printedText());
    QCOMPARE(projector->prints().last().x, projector->width() - geometry::countHeaderFromRight);
    // F11 from elsewhere leaves the window as it is; the projector stays full screen.
    QTest::keyClick(console, Qt::Key_F11);
    QTest::keyClick(projector, Qt::Key_Escape);
    QVERIFY(!w.isFullScreen());
    QVERIFY(w.presenterView()->projector()->isFullScreen());
}

void TestPresenterView::endsAsItStarted_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("P in the presenter's window") << u"P"_qs;
    QTest::newRow("its close button") << u"button"_qs;
    QTest::newRow("closed from its frame") << u"frame"_qs;
    QTest::newRow("menu entry") << u"menu"_qs;
}

void TestPresenterView::endsAsItStarted()
{
    QFETCH(QString, how);
    WindowFixture f;
    MainWindow &w = *f.window;
    QVERIFY(f.load(problemLines(8)));
    QTest::keyClick(ui(w).Picture1, Qt::Key_P);
    QPointer<QWidget> console = presenterWindow(w);
    QPointer<QWidget> projector = w.presenterView()->projector();
    QVERIFY(QTest::qWaitForWindowExposed(console));
    if (how == u"P")
        QTest::keyClick(console, Qt::Key_P);
    else if (how == u"button")
        inPresenter<QPushButton>(w, "presenterClose")->click();
    else if (how == u"frame")
        console->close();
    else
        named<QAction>(w, u"presenterAction"_qs)->trigger();
    QTRY_VERIFY(!w.presenterView());
    QVERIFY(!console && !projector);
    QVERIFY(!named<QAction>(w, u"presenterAction"_qs)->isChecked());
    // The window's panel goes on alone.
    QTest::keyClick(ui(w).Picture1, Qt::Key_F5);
    QCOMPARE(shown(ui(w).Picture1), u"問３/答３"_qs);
}

int main(int argc, char **argv)
{
    TwoScreens x;
    screens = &x;
    if (!x.display.empty()) {
        qputenv("DISPLAY", QByteArray::fromStdString(x.display + ".0"));
        qputenv("QT_QPA_PLATFORM", "xcb");
        // No session bus on the test's X server: given no address, the platform's bus library
        // would try to start one there, and keep what it allocated for it.
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-bus");
    }
    QApplication app(argc, argv);
    TestPresenterView test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_presenter_view.moc"
