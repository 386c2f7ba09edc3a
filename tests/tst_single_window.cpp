// One window per user and display: later starts of the real program hand their file or folder
// to a window listening through the handover module, in a runtime folder of the test's own.
#include "app/single_window.h"
#include "byte_names.h"
#include "message_boxes.h"
#include "platform/qt/file_names.h"
#include "platform/qt/qt_text.h"
#include "tool_process.h"
#include "window_fixture.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cerrno>
#include <cstring>
#include <future>
#include <memory>
#include <sys/socket.h>
#include <sys/un.h>

using namespace kazumiru;
using namespace kazumiru::test;

namespace {

// The tests follow a path from a later start to the window already open: windowSocketPath picks
// the socket from the environment, LaterStarts listens on it and passes on the bytes it gets, and
// the sender is the real program, handToRunningWindow or a bare socket client. The environment has
// to be set before the socket path is asked for, so the temporary runtime folder comes first in a
// test. The listener answers from this thread's event loop, so whoever waits for an answer must do
// so in another process or thread, or keep the loop running. Paths travel as bytes, since a file
// name need not be valid UTF-8.
QByteArray bytes(const QString &path)
{
    return QFile::encodeName(path);
}

// Sets an environment variable for as long as it lives; an empty value unsets it.
class Setting
{
public:
    Setting(const char *variable, const QByteArray &value) : name(variable), old(qgetenv(variable))
    {
        // Read before the variable is changed. qgetenv gives an empty array both for an unset
        // variable and for an empty one, so the difference has to be kept apart.
        had = qEnvironmentVariableIsSet(variable);
        set(value, !value.isEmpty());
    }
    ~Setting() { set(old, had); }
    Setting(const Setting &) = delete;
    Setting &operator=(const Setting &) = delete;

private:
    // Presence is passed separately so that a variable that was set but empty is restored as such,
    // not removed.
    void set(const QByteArray &value, bool present)
    {
        if (present)
            qputenv(name, value);
        else
            qunsetenv(name);
    }
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char *name;
    QByteArray old;
    bool had = false;
};

// A runtime folder of the test's own, so that parallel tests never meet.
struct Runtime
{
    // Declared before the setting that uses its path. Destruction runs the other way, so the
    // variable is restored before the folder is removed.
    QTemporaryDir dir; // made closed to others
    Setting setting {"XDG_RUNTIME_DIR", bytes(dir.path())};
};

// The real program started as a later start: its arguments by their bytes ("@" the root).
std::unique_ptr<QProcess> startProgram(QList<QByteArray> arguments, const QByteArray &root,
                                       const QString &from)
{
    // Replaced in the bytes, since an argument may hold bytes that would not survive a trip
    // through QString.
    for (QByteArray &argument : arguments)
        argument.replace('@', root);
    auto program = std::make_unique<QProcess>();
    // A copy of this process's environment, so the program inherits the XDG_RUNTIME_DIR set by
    // Runtime and looks for the same socket.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    environment.insert(u"LC_ALL"_qs, u"C.UTF-8"_qs);
    program->setProcessEnvironment(environment);
    program->setWorkingDirectory(from);
    // QProcess takes its arguments as QString, so the raw bytes go inside a shell script instead.
    // The operand after the script becomes its $0, which is how the program's path gets there.
    program->start(u"/bin/sh"_qs,
                   {u"-c"_qs, execWithBytes(arguments), QStringLiteral(KAZUMIRU_PROGRAM)});
    return program;
}

// What a client that is not a later start of ours hears back: the socket is closed on it.
QByteArray answerTo(const QByteArray &socket, const QByteArray &message, bool hangUp)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The path must be shorter than sun_path. The structure was zeroed, so the copy ends in a NUL.
    std::memcpy(address.sun_path, socket.constData(), std::size_t(socket.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Connecting and sending work before the listener has accepted, because the kernel queues the
    // connection; this thread can do both without its event loop running. MSG_NOSIGNAL turns a
    // closed peer into an error instead of a signal that would end the test.
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0
        || ::send(fd, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL)
            != ssize_t(message.size())) {
        ::close(fd);
        // The callers expect an empty answer, so this text and "still open" fail the comparison
        // and say why.
        return "no connection";
    }
    QByteArray answer;
    // When the stranger leaves first, the loop is skipped and the socket closed at once, so the
    // message stays cut short.
    bool closed = hangUp;
    // At most 200 rounds of 10 ms, about two seconds. Each wait runs the event loop, in which the
    // listener reads and hangs up.
    for (int i = 0; i < 200 && !closed; ++i) {
        QTest::qWait(10);
        char buffer[16];
        ssize_t n = 0;
        while ((n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT)) > 0)
            answer.append(buffer, n);
        // Zero means the other end closed in good order. EAGAIN means open with nothing to read;
        // another error, such as a reset, counts as closed.
        closed = n == 0 || (n < 0 && errno != EAGAIN);
    }
    ::close(fd);
    return closed ? answer : "still open";
}

// A later start's handover, made from a thread of its own while this thread's event loop lets
// the listener answer.
bool handOver(const QByteArray &socket, const QByteArray &path)
{
    // The thread captures copies of both arrays, so it does not depend on the caller's variables.
    std::future<bool> taken
        = std::async(std::launch::async, [=] { return handToRunningWindow(socket, path); });
    // A wait of zero only asks whether the result is there. Calling get() before that would block
    // the event loop the answer comes from, and neither side would go on.
    while (taken.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        QTest::qWait(5);
    return taken.get();
}

} // namespace

class TestSingleWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void socketPlace_data();
    void socketPlace();
    void laterStartHandsOver_data();
    void laterStartHandsOver();
    void listenWhereASocketIs_data();
    void listenWhereASocketIs();
    void strangersAreHungUpOn_data();
    void strangersAreHungUpOn();
};

void TestSingleWindow::socketPlace_data()
{
    QTest::addColumn<QString>("runtime"); // XDG_RUNTIME_DIR, "@" the root; empty: unset
    QTest::addColumn<QString>("home"); // HOME, the cache folder under it
    QTest::addColumn<QString>("prepare"); // what stands in the way
    QTest::addColumn<QString>("socket"); // empty: none

    // Where the socket goes when the runtime folder is not acceptable. The expected paths use "@"
    // as well and are completed in the test.
    const QString inCache = u"@/home/.cache/kazumiru/kazumiru-offscreen"_qs;
    QTest::newRow("the runtime folder")
        << u"@/run"_qs << u"@/home"_qs << QString() << u"@/run/kazumiru-offscreen"_qs;
    QTest::newRow("no runtime folder: the user's cache")
        << QString() << u"@/home"_qs << QString() << inCache;
    QTest::newRow("a runtime folder open to others")
        << u"@/run"_qs << u"@/home"_qs << u"open runtime"_qs << inCache;
    QTest::newRow("a runtime folder that is a link")
        << u"@/link"_qs << u"@/home"_qs << u"runtime link"_qs << inCache;
    QTest::newRow("a relative runtime folder") << u"run"_qs << u"@/home"_qs << QString() << inCache;
    QTest::newRow("another user's runtime folder")
        << u"@/run"_qs << u"@/home"_qs << u"foreign runtime"_qs << inCache;
    // There is no third choice after the cache folder: if it is refused too, the path is empty.
    QTest::newRow("a cache folder open to others")
        << QString() << u"@/home"_qs << u"open cache"_qs << QString();
    QTest::newRow("a cache folder that links elsewhere")
        << QString() << u"@/home"_qs << u"cache link"_qs << QString();
    QTest::newRow("no home") << QString() << QString() << QString() << QString();
    // Even without the root the path has 5 + 100 + 19 = 124 characters, more than the 108 bytes of
    // sun_path on Linux. The result is no socket at all, not the cache folder.
    QTest::newRow("too long a name for a socket")
        << u"@/run/"_qs + QString(100, u'r') << u"@/home"_qs << QString() << QString();
}

void TestSingleWindow::socketPlace()
{
    QFETCH(QString, runtime);
    QFETCH(QString, home);
    QFETCH(QString, prepare);
    QFETCH(QString, socket);
    if (prepare == u"foreign runtime" && ::geteuid() != 0)
        QSKIP("only root can give a folder to another user");
    QTemporaryDir dir;
    const QString root = dir.path();
    // An empty value has no "@" and stays empty, which makes Setting unset the variable below.
    for (QString *path : {&runtime, &home, &socket})
        path->replace(u'@', root);
    const auto closed = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
    const auto open = closed | QFile::ReadOther | QFile::ExeOther;
    // Permissions are set explicitly because those given by mkpath depend on the umask.
    const auto folder = [](const QString &path, QFile::Permissions permissions) {
        return QDir().mkpath(path) && QFile::setPermissions(path, permissions);
    };
    QVERIFY(folder(root + u"/run"_qs, prepare == u"open runtime" ? open : closed));
    // The folder with the long name has to exist and be closed to others, so that its length is
    // the only reason to refuse it.
    QVERIFY(!runtime.startsWith(root + u"/run/"_qs) || folder(runtime, closed));
    QVERIFY(folder(root + u"/home"_qs, closed));
    QVERIFY(folder(root + u"/elsewhere"_qs, closed));
    // The target is a closed folder of the same user, so only the link itself can be the reason
    // for refusal.
    if (prepare == u"runtime link")
        QVERIFY(QFile::link(root + u"/elsewhere"_qs, runtime));
    if (prepare == u"foreign runtime")
        QCOMPARE(::chown(bytes(runtime).constData(), 65534, 65534), 0);
    if (prepare == u"open cache")
        QVERIFY(folder(root + u"/home/.cache/kazumiru"_qs, open));
    if (prepare == u"cache link") {
        QVERIFY(folder(root + u"/home/.cache"_qs, closed));
        QVERIFY(QFile::link(root + u"/elsewhere"_qs, root + u"/home/.cache/kazumiru"_qs));
    }
    const Setting runtimeSetting("XDG_RUNTIME_DIR", bytes(runtime));
    // Unset so that the cache folder follows from HOME.
    const Setting cacheSetting("XDG_CACHE_HOME", {});
    const Setting homeSetting("HOME", bytes(home));

    QCOMPARE(QString::fromUtf8(windowSocketPath()), socket);
    if (socket.contains(u"/.cache/"_qs)) {
        // Made for the purpose, and closed to everyone else.
        const QFileInfo made(QFileInfo(socket).absolutePath());
        // Qt keeps these permissions in hex digits, from the left owner, current user, group and
        // others. The mask drops the first, and 0x0700 leaves nothing for group and others.
        QCOMPARE(int(made.permissions() & 0x0777), 0x0700);
    }
}

void TestSingleWindow::laterStartHandsOver_data()
{
    QTest::addColumn<QList<QByteArray>>("arguments"); // "@" the root
    QTest::addColumn<QString>("from"); // the later start's working folder, under the root
    QTest::addColumn<bool>("duringRun");
    QTest::addColumn<QString>("loaded"); // the window's loaded file, under the root; empty: none
    QTest::addColumn<QStringList>("listed"); // the file list, as shown
    QTest::addColumn<QString>("message"); // the box that says why not, "@" the root

    const QStringList usb {u"ひき算.txt"_qs, u"問題.txt"_qs};
    // These bytes are not valid UTF-8, yet the window must find the file and show its name as
    // 問題.txt.
    QTest::newRow("a file named in code page 932, by its bytes")
        << QList<QByteArray> {"@/usb/\x96\xe2\x91\xe8.txt"} << u"school"_qs << false
        << u"usb/問題.txt"_qs << usb << QString();
    // The name is relative to the later start's folder, which is not the window's, so the program
    // has to complete it before handing it over.
    QTest::newRow("a file named from the later start's folder")
        << QList<QByteArray> {"\xe3\x81\xb2\xe3\x81\x8d\xe7\xae\x97.txt"} << u"usb"_qs << false
        << u"usb/ひき算.txt"_qs << usb << QString();
    // The list shows what lies in 中１, one of the two grade folders made in the test, but no file
    // is loaded.
    QTest::newRow("a folder that holds grade folders")
        << QList<QByteArray> {"@/school"} << u"usb"_qs << false << QString()
        << QStringList {u"a.txt"_qs} << QString();
    QTest::newRow("nothing: the window only comes up")
        << QList<QByteArray> {"--library"} << u"usb"_qs << false << QString() << QStringList {}
        << QString();
    QTest::newRow("a file that has gone")
        << QList<QByteArray> {"@/usb/gone.txt"} << u"usb"_qs << false << QString() << QStringList {}
        << u"ファイルまたはフォルダが見つかりません。\n\n@/usb/gone.txt"_qs;
    QTest::newRow("a file during a run is refused, as a drop is")
        << QList<QByteArray> {"@/usb/\x96\xe2\x91\xe8.txt"} << u"usb"_qs << true
        << u"中１/set.txt"_qs << QStringList {u"set.txt"_qs}
        << u"出題中は読み込めません。\n\n@/usb/問題.txt"_qs;
}

void TestSingleWindow::laterStartHandsOver()
{
    QFETCH(QList<QByteArray>, arguments);
    QFETCH(QString, from);
    QFETCH(bool, duringRun);
    QFETCH(QString, loaded);
    QFETCH(QStringList, listed);
    QFETCH(QString, message);
    // Made before the window and the listener, so that the socket path below lies in the temporary
    // folder.
    Runtime runtime;
    WindowFixture f;
    MainWindow &w = *f.window;
    const QString root = f.dir.path();
    for (const QString &folder : {u"usb"_qs, u"school/中１"_qs, u"school/小学"_qs})
        QVERIFY(QDir(root).mkpath(folder));
    QVERIFY(
        writeFile(root + u"/usb/ひき算.txt"_qs, u"ひきざん\r\n１年\r\n3-1\r\n2\r\n"_qs.toUtf8()));
    QVERIFY(writeFile(root + u"/school/中１/a.txt"_qs, "a\r\nb\r\n"));
    const ByteNamed windows(bytes(root) + "/usb/\x96\xe2\x91\xe8.txt", ByteNamed::File,
                            u"もんだい\r\n副題\r\n1+1\r\n2\r\n"_qs.toUtf8());
    QVERIFY(windows.ok);
    LaterStarts starts;
    // Listening must begin before the program starts, or the program would find no window to hand
    // its argument to.
    QVERIFY(starts.listen(windowSocketPath(), [&w](const QByteArray &path) {
        w.openFromAnotherStart(decodeFileName(path));
    }));
    // Minimised first, so that coming up can be seen as a change.
    w.showMinimized();

    ShownBoxes shown;
    // Not a success code, so the comparison below fails if the handover never ran or stopped
    // early; a failed check inside the lambda leaves only the lambda.
    int exitCode = -1;
    QString refused;
    const auto handOver = [&] {
        const std::unique_ptr<QProcess> later
            = startProgram(arguments, bytes(root), root + u'/' + from);
        // This wait keeps the event loop running, which lets the listener answer the program. It
        // gives up after 20 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(later->state(), QProcess::NotRunning, 20000);
        exitCode = later->exitCode();
        // Every later start brings the window up, whatever it then opens.
        QTRY_VERIFY(!w.isMinimized());
        if (auto *box = w.findChild<QMessageBox *>(u"refusedDuringRun"_qs)) {
            QVERIFY(box->isVisible());
            refused = box->text();
            QVERIFY(w.drill().running()); // the box holds nothing up
        }
    };
    if (duringRun) {
        QVERIFY(f.load(problemLines(6)));
        // Booked before the click, because the click returns only when the run is over; the
        // handover takes place while it is under way.
        f.clock.at(100, handOver);
        ui(w).Command1->click();
        QVERIFY(!w.drill().running());
    } else {
        handOver();
    }
    QCOMPARE(exitCode, 0); // and it opened no window of its own
    QCOMPARE(toQString(w.drill().loadedFile()),
             loaded.isEmpty() ? QString() : root + u'/' + loaded);
    QStringList files;
    for (int i = 0; i < ui(w).File1->count(); ++i)
        files << ui(w).File1->item(i)->text();
    QCOMPARE(files, listed);
    // A refusal during a run is read from the box on the window, another message from the boxes
    // recorded by shown. value(0) gives an empty text when there was none, as the rows without a
    // message expect.
    const QString said = duringRun ? refused : shown.boxes.value(0).text;
    QCOMPARE(said, message.replace(u'@', root));
}

void TestSingleWindow::listenWhereASocketIs_data()
{
    QTest::addColumn<QString>("there");
    QTest::addColumn<bool>("listens");
    QTest::newRow("nothing") << u"nothing"_qs << true;
    QTest::newRow("a socket left by a program that ended") << u"stale socket"_qs << true;
    QTest::newRow("another window's, started at the same moment") << u"window"_qs << false;
    QTest::newRow("a file that is no socket, never removed") << u"file"_qs << false;
}

void TestSingleWindow::listenWhereASocketIs()
{
    QFETCH(QString, there);
    QFETCH(bool, listens);
    Runtime runtime;
    const QByteArray socket = windowSocketPath();
    // Declared before the listener whose function writes to it, so the list outlives that
    // listener.
    QByteArrayList firstGot;
    LaterStarts first;
    if (there == u"stale socket") {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socket.constData(), std::size_t(socket.size()));
        // Binding creates the socket file and closing the descriptor does not remove it. With
        // nobody listening, a connection to it is refused, as after a program that ended without
        // cleaning up.
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QCOMPARE(::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        ::close(fd); // the socket file stays behind
    }
    if (there == u"window")
        QVERIFY(first.listen(socket, [&](const QByteArray &path) { firstGot << path; }));
    if (there == u"file")
        QVERIFY(writeFile(QFile::decodeName(socket), "notes"));

    QByteArrayList got;
    LaterStarts second;
    QCOMPARE(second.listen(socket, [&](const QByteArray &path) { got << path; }), listens);
    // Succeeds wherever somebody listens: in the "window" row the first listener takes the path
    // although the second could not start.
    QCOMPARE(handOver(socket, "/some/file.txt"), there != u"file");
    const QByteArrayList expected {"/some/file.txt"};
    // For "window" the path must arrive at the first listener, for "nothing" and "stale socket" at
    // the second; for "file" neither list gets anything.
    QTRY_COMPARE(listens ? got : firstGot, there == u"file" ? QByteArrayList {} : expected);
    if (there == u"file") {
        QFile file(QFile::decodeName(socket));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("notes"));
    }
    // Once stopped, the socket is gone and nothing answers.
    second.stop();
    first.stop();
    // Only the ordinary file is left; a listener takes away the socket it made, not a file it
    // found.
    QCOMPARE(QFileInfo::exists(QFile::decodeName(socket)), there == u"file");
    QVERIFY(!handOver(socket, {}));
}

void TestSingleWindow::strangersAreHungUpOn_data()
{
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<bool>("hangUp"); // the stranger goes away first
    QTest::newRow("not our greeting") << QByteArray("GET / HTTP/1.0\r\n\r\n") << false;
    // No line end follows the digits, so the listener must give up on the size instead of waiting
    // for more.
    QTest::newRow("a size without end") << QByteArray("kazumiru-open 123456789012") << false;
    QTest::newRow("a size beyond any path") << QByteArray("kazumiru-open 99999999\n") << false;
    // One byte is announced and two are sent; the first alone must not be taken as the path.
    QTest::newRow("more than its size") << QByteArray("kazumiru-open 1\nab") << false;
    QTest::newRow("cut short") << QByteArray("kazumiru-open 5\nab") << true;
}

// Nothing is handed to the window from a message that is not a whole one of ours, and the
// window goes on taking later starts.
void TestSingleWindow::strangersAreHungUpOn()
{
    QFETCH(QByteArray, message);
    QFETCH(bool, hangUp);
    Runtime runtime;
    const QByteArray socket = windowSocketPath();
    QByteArrayList got;
    LaterStarts starts;
    QVERIFY(starts.listen(socket, [&](const QByteArray &path) { got << path; }));
    // When the stranger hangs up first this shows only that the connection was made; that nothing
    // was handed on is checked by the exact list at the end.
    QCOMPARE(answerTo(socket, message, hangUp), QByteArray());
    QVERIFY(handOver(socket, "x"));
    // The list holds "x" and nothing else, which shows both that the listener still works and that
    // the stranger's bytes were dropped.
    QTRY_COMPARE(got, QByteArrayList {"x"});
}

// The window under test needs a full GUI application, not just an event loop.
QTEST_MAIN(TestSingleWindow)
#include "tst_single_window.moc"
