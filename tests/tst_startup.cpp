// Start-up as the user meets it: the real program under an X server, and the sound, which must
// never hold the window up.
#include "app/beeper.h"
#include "app/main_window.h"
#include "platform/qt/fonts.h"
#include "x_server.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace kazumiru;

namespace {

// A sound server that takes every connection and never says a word.
class StalledSoundServer
{
public:
    explicit StalledSoundServer(const QString &path)
    {
        QLocalServer::removeServer(path);
        QObject::connect(&server, &QLocalServer::newConnection, [this] {
            while (QLocalSocket *s = server.nextPendingConnection())
                held.emplace_back(s);
        });
        listening = server.listen(path);
    }

    // Hangs up on every client, so that one still waiting gives up.
    void hangUp()
    {
        for (auto &s : held)
            s->abort();
        held.clear();
        server.close();
    }

    bool listening = false;
    QLocalServer server;
    std::vector<std::unique_ptr<QLocalSocket>> held;
    int clients() const { return int(held.size()); }
};

// The longest time between two ticks of a 10 ms timer over the given time, in milliseconds.
qint64 longestGap(int forMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, clock.elapsed() - last);
        last = clock.elapsed();
    });
    tick.start(10);
    QEventLoop loop;
    QTimer::singleShot(forMs, &loop, &QEventLoop::quit);
    loop.exec();
    return std::max(longest, clock.elapsed() - last);
}

QString run(const QString &program, const QStringList &args, const QProcessEnvironment &env)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(5000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The ids of the windows whose name contains part, from the X server's window tree.
QStringList windowsNamed(const QString &part, const QProcessEnvironment &env)
{
    QStringList ids;
    const QString tree = run(u"xwininfo"_qs, {u"-root"_qs, u"-tree"_qs}, env);
    for (const QString &line : tree.split(u'\n'))
        if (line.contains(part))
            ids << line.trimmed().section(u' ', 0, 0);
    return ids;
}

bool viewable(const QString &id, const QProcessEnvironment &env)
{
    return run(u"xwininfo"_qs, {u"-id"_qs, id}, env).contains(u"IsViewable"_qs);
}

// The font files fontconfig lists for the pattern, as the files themselves (no links).
QSet<QString> fontFiles(const QString &pattern)
{
    QSet<QString> files;
    const QString out = run(u"fc-list"_qs, {u"--format=%{file}\\n"_qs, pattern},
                            QProcessEnvironment::systemEnvironment());
    for (const QString &file : out.split(u'\n', Qt::SkipEmptyParts))
        files.insert(QFileInfo(file).canonicalFilePath());
    return files;
}

// The font files a running process has mapped.
QSet<QString> mappedFonts(qint64 pid, const QSet<QString> &allFonts)
{
    QFile maps(u"/proc/%1/maps"_qs.arg(pid));
    QSet<QString> mapped;
    if (!maps.open(QIODevice::ReadOnly))
        return mapped;
    for (const QByteArray &line : maps.readAll().split('\n')) {
        const qsizetype path = line.indexOf('/');
        if (path < 0)
            continue;
        const QString file = QFile::decodeName(line.mid(path));
        if (allFonts.contains(file))
            mapped.insert(file);
    }
    return mapped;
}

QString listed(const QSet<QString> &files)
{
    QStringList sorted = files.values();
    sorted.sort();
    return sorted.join(u", "_qs);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stalledSoundServerHoldsNothingUp();
    void programShowsAtOnceWithItsCaption();
    void noNetworkLibraryBeforeTheWindow();
    void laterStartRaisesTheWindow();
    void firstFrameMapsOnlyItsFaces_data();
    void firstFrameMapsOnlyItsFaces();
};

// The sound module asks the stalled server on a thread of its own: the caller's event loop
// keeps running and the beep is the bell until the sound is ready.
void TestStartup::stalledSoundServerHoldsNothingUp()
{
    const QString module = SoundBeeper::defaultModulePath();
    QVERIFY2(QLibrary::isLibrary(module + u".so"_qs) && QFile::exists(module + u".so"_qs),
             qPrintable(module));
    QTemporaryDir dir;
    StalledSoundServer server(dir.filePath(u"native"_qs));
    QVERIFY(server.listening);
    qputenv("PULSE_SERVER", "unix:" + QFile::encodeName(dir.filePath(u"native"_qs)));

    auto beeper = std::make_unique<SoundBeeper>(module);
    QElapsedTimer clock;
    clock.start();
    beeper->prepare();
    QVERIFY(clock.elapsed() < 500);
    QVERIFY(longestGap(1500) < 250);
    QVERIFY(server.clients() > 0); // the module did reach the server
    QVERIFY(!beeper->ready());
    clock.restart();
    beeper->beep();
    QVERIFY(clock.elapsed() < 100);

    server.hangUp();
    beeper.reset(); // the module's thread gives up once hung up on
    qunsetenv("PULSE_SERVER");
}

// The real program under an X server and a window manager, with a stalled sound server: the
// window shows in its usual time and answers keys, and the caption is exactly the window's.
void TestStartup::programShowsAtOnceWithItsCaption()
{
    for (const QString &tool : {u"xwininfo"_qs, u"xprop"_qs, u"xdotool"_qs, u"openbox"_qs})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP("needs Xvfb, x11-utils, xdotool and openbox");
    XServer x;
    QVERIFY(x.isRunning());
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"中１"_qs));
    StalledSoundServer server(dir.filePath(u"native"_qs));
    QVERIFY(server.listening);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_qs, x.display());
    env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    env.insert(u"PULSE_SERVER"_qs, u"unix:"_qs + dir.filePath(u"native"_qs));
    env.insert(u"XDG_RUNTIME_DIR"_qs, dir.path()); // where it listens for later starts
    QProcess windowManager; // the caption as a window manager shows it, and focus for keys
    windowManager.setProcessEnvironment(env);
    windowManager.start(u"openbox"_qs, {});
    QVERIFY(windowManager.waitForStarted());
    QTest::qWait(300);
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    QElapsedTimer clock;
    clock.start();
    program.start(QStringLiteral(KAZUMIRU_PROGRAM), {});
    QVERIFY(program.waitForStarted());

    QString shown;
    while (shown.isEmpty() && clock.elapsed() < 20000 && program.state() == QProcess::Running) {
        for (const QString &id : windowsNamed(u"q.Vorrel"_qs, env))
            if (viewable(id, env))
                shown = id;
        QTest::qWait(20);
    }
    const qint64 mappedMs = clock.elapsed();
    QVERIFY2(!shown.isEmpty(), "the window never showed");
    // Well under the half minute a stalled server held the start-up for.
    QVERIFY2(mappedMs < 5000, qPrintable(QString::number(mappedMs)));
    QTRY_VERIFY(server.clients() > 0); // the sound was prepared, from the stalled server
    const QString name = run(u"xprop"_qs, {u"-id"_qs, shown, u"_NET_WM_NAME"_qs}, env);
    QCOMPARE(name.trimmed(), u"_NET_WM_NAME(UTF8_STRING) = \"【 カズミル 】  by q.Vorrel\""_qs);

    // And it answers at once while the sound server keeps its thread waiting: F11 makes it
    // full screen.
    run(u"xdotool"_qs, {u"windowactivate"_qs, u"--sync"_qs, shown, u"key"_qs, u"F11"_qs}, env);
    clock.restart();
    QString state;
    while (!state.contains(u"FULLSCREEN"_qs) && clock.elapsed() < 2000) {
        state = run(u"xprop"_qs, {u"-id"_qs, shown, u"_NET_WM_STATE"_qs}, env);
        QTest::qWait(20);
    }
    QVERIFY2(state.contains(u"_NET_WM_STATE_FULLSCREEN"_qs), qPrintable(state));
    QCOMPARE(program.state(), QProcess::Running);

    program.kill();
    program.waitForFinished();
    windowManager.kill();
    windowManager.waitForFinished();
    server.hangUp();
}

// The loader's list of what the program links: the network library (and the Kerberos and proxy
// libraries it pulls in) waits in the handover module until the window is up.
void TestStartup::noNetworkLibraryBeforeTheWindow()
{
    QProcess loader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"LD_TRACE_LOADED_OBJECTS"_qs, u"1"_qs);
    loader.setProcessEnvironment(env);
    loader.start(QStringLiteral(KAZUMIRU_PROGRAM), {});
    QVERIFY(loader.waitForFinished(10000));
    const QString linked = QString::fromUtf8(loader.readAllStandardOutput());
    QVERIFY2(linked.contains(u"libQt6Widgets"_qs), qPrintable(linked));
    for (const QString &library : {u"libQt6Network"_qs, u"libgssapi"_qs, u"libproxy"_qs})
        QVERIFY2(!linked.contains(library), qPrintable(library));
}

// Under a real X server: the program listens once its window is up, named for the display, and
// a later start of the real program brings that window up instead of showing a second one.
void TestStartup::laterStartRaisesTheWindow()
{
    for (const QString &tool : {u"xwininfo"_qs, u"openbox"_qs})
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP("needs Xvfb, x11-utils and openbox");
    XServer x;
    QVERIFY(x.isRunning());
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"中１"_qs));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"DISPLAY"_qs, x.display() + u".0"_qs); // the screen is no part of the name
    env.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
    env.insert(u"XDG_RUNTIME_DIR"_qs, dir.path());
    env.insert(u"PULSE_SERVER"_qs, u"unix:"_qs + dir.filePath(u"none"_qs)); // no sound server
    QProcess windowManager;
    windowManager.setProcessEnvironment(env);
    windowManager.start(u"openbox"_qs, {});
    QVERIFY(windowManager.waitForStarted());
    QTest::qWait(300); // a window mapped while the manager takes over may never be exposed
    QProcess first;
    first.setProcessEnvironment(env);
    first.setWorkingDirectory(dir.path());
    first.start(QStringLiteral(KAZUMIRU_PROGRAM), {});
    QVERIFY(first.waitForStarted());
    const QString socket = dir.filePath(u"kazumiru-xcb-"_qs + x.display());
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo(socket).exists(), 20000);
    QFile maps(u"/proc/%1/maps"_qs.arg(first.processId()));
    QVERIFY(maps.open(QIODevice::ReadOnly));
    QVERIFY(maps.readAll().contains("kazumiru-handover"));

    QProcess later;
    later.setProcessEnvironment(env);
    later.setWorkingDirectory(dir.path());
    later.start(QStringLiteral(KAZUMIRU_PROGRAM), {u"--library"_qs});
    QVERIFY(later.waitForFinished(10000));
    QCOMPARE(later.exitCode(), 0);
    QStringList shown;
    for (const QString &id : windowsNamed(u"q.Vorrel"_qs, env))
        if (viewable(id, env))
            shown << id;
    QCOMPARE(shown.size(), 1);
    QCOMPARE(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished();
    windowManager.kill();
    windowManager.waitForFinished();
}

void TestStartup::firstFrameMapsOnlyItsFaces_data()
{
    QTest::addColumn<QString>("platform");
    QTest::newRow("offscreen") << u"offscreen"_qs;
    QTest::newRow("X server") << u"xcb"_qs;
}

// The real program, up to its first frame, maps the faces it draws with and no other: the faces
// the design names resolve to and the default face. A text laid out in a face that lacks its
// characters would map a fallback face as well, found by a slow search; the window never draws
// with it. The screen is larger than the window, as on a teacher's desktop.
void TestStartup::firstFrameMapsOnlyItsFaces()
{
    QFETCH(QString, platform);
    if (QStandardPaths::findExecutable(u"fc-list"_qs).isEmpty())
        QSKIP("needs fc-list (fontconfig)");
    if (platform == u"xcb"_qs && QStandardPaths::findExecutable(u"xwininfo"_qs).isEmpty())
        QSKIP("needs Xvfb and x11-utils");
    const QSet<QString> allFonts = fontFiles(u":"_qs);
    QSet<QString> allowed = fontFiles(u":family="_qs + QFontInfo(QApplication::font()).family());
    for (const QString &design : {pGothic, pMincho, mincho, gyosho})
        allowed += fontFiles(u":family="_qs + installedFamily(design));
    // Drawn at start: the captions and the greetings.
    const QSet<QString> drawn[] = {fontFiles(u":family="_qs + installedFamily(pGothic)),
                                   fontFiles(u":family="_qs + installedFamily(pMincho))};
    const auto drawnMapped = [&drawn](const QSet<QString> &mapped) {
        return std::all_of(
            std::begin(drawn), std::end(drawn),
            [&mapped](const QSet<QString> &face) { return face.intersects(mapped); });
    };

    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkpath(u"中１"_qs));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"PULSE_SERVER"_qs, u"unix:"_qs + dir.filePath(u"none"_qs)); // no sound server
    env.insert(u"XDG_RUNTIME_DIR"_qs, dir.path()); // no window of another start to hand over to
    std::unique_ptr<XServer> x;
    if (platform == u"xcb"_qs) {
        x = std::make_unique<XServer>();
        QVERIFY(x->isRunning());
        env.insert(u"DISPLAY"_qs, x->display());
        env.insert(u"QT_QPA_PLATFORM"_qs, platform);
    } else {
        QFile screens(dir.filePath(u"screens.json"_qs));
        QVERIFY(screens.open(QIODevice::WriteOnly));
        screens.write(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": 1280,
                          "height": 1024, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
        screens.close();
        env.insert(u"QT_QPA_PLATFORM"_qs, platform + u":configfile="_qs + screens.fileName());
    }
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(dir.path());
    program.start(QStringLiteral(KAZUMIRU_PROGRAM), {});
    QVERIFY(program.waitForStarted());
    const auto end = qScopeGuard([&program] {
        program.kill();
        program.waitForFinished();
    });

    // The first frame: the window is shown (under X) and both faces drawn at start are mapped.
    QElapsedTimer clock;
    clock.start();
    bool shown = platform != u"xcb"_qs;
    QSet<QString> mapped;
    while (clock.elapsed() < 20000 && program.state() == QProcess::Running) {
        if (!shown) {
            for (const QString &id : windowsNamed(u"q.Vorrel"_qs, env))
                shown = shown || viewable(id, env);
        }
        mapped = mappedFonts(program.processId(), allFonts);
        if (shown && drawnMapped(mapped))
            break;
        QTest::qWait(10);
    }
    QVERIFY2(shown && drawnMapped(mapped), qPrintable(u"mapped: "_qs + listed(mapped)));
    QVERIFY2((mapped - allowed).isEmpty(),
             qPrintable(u"also mapped: "_qs + listed(mapped - allowed)));
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
