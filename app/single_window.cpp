#include "app/single_window.h"

#include "app/handover/start_listener.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace kazumiru {

namespace {

// How long a later start waits for the window's answer before it opens a window of its own.
constexpr int answerWaitMs = 5000;

// A real folder (no link to one elsewhere), the user's own, that no one else may enter.
bool privateFolder(const QByteArray &folder)
{
    struct stat status
    {
    };
    return ::lstat(folder.constData(), &status) == 0 && S_ISDIR(status.st_mode)
        && status.st_uid == ::geteuid() && (status.st_mode & 077) == 0;
}

QByteArray socketFolder()
{
    QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (runtime.startsWith('/') && privateFolder(runtime))
        return runtime;
    // Never a name in /tmp, which another user could have made first: a folder under the
    // user's own cache folder, made closed to others.
    QByteArray cache = qgetenv("XDG_CACHE_HOME");
    if (!cache.startsWith('/')) {
        const QByteArray home = qgetenv("HOME");
        if (!home.startsWith('/'))
            return {};
        cache = home + "/.cache";
    }
    ::mkdir(cache.constData(), 0700); // as the desktop would have made it
    const QByteArray folder = cache + "/kazumiru";
    if (::mkdir(folder.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return privateFolder(folder) ? folder : QByteArray();
}

// The display the window shows on: the X display without its screen, the Wayland socket, or
// the platform alone where it has no display of its own.
QByteArray displayName()
{
    const QString platform = QGuiApplication::platformName();
    QByteArray display;
    if (platform == u"xcb"_qs) {
        display = qgetenv("DISPLAY");
        const qsizetype colon = display.lastIndexOf(':');
        const qsizetype dot = display.indexOf('.', colon);
        if (colon >= 0 && dot > colon)
            display.truncate(dot);
    } else if (platform.startsWith(u"wayland"_qs)) {
        display = qgetenv("WAYLAND_DISPLAY");
        if (display.isEmpty())
            display = "wayland-0";
    }
    const QByteArray name = platform.toUtf8().toPercentEncoding();
    return display.isEmpty() ? name : name + '-' + display.toPercentEncoding(":");
}

// A connected socket, or -1 with errno set. It never waits: a window whose queue is full is
// as good as none.
int connectTo(const QByteArray &socket)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    if (socket.isEmpty() || std::size_t(socket.size()) >= sizeof address.sun_path) {
        errno = ENAMETOOLONG;
        return -1;
    }
    std::memcpy(address.sun_path, socket.constData(), std::size_t(socket.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// Waits for the socket to be ready for events until the deadline; false when it is not.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd watched {fd, events, 0};
        const int ready = ::poll(&watched, 1, int(left.count()));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool converse(int fd, const QByteArray &message)
{
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(answerWaitMs);
    for (qsizetype sent = 0; sent < message.size();) {
        const ssize_t n = ::send(fd, message.constData() + sent, std::size_t(message.size() - sent),
                                 MSG_NOSIGNAL);
        if (n > 0)
            sent += n;
        else if (n < 0 && errno != EINTR && (errno != EAGAIN || !waitFor(fd, POLLOUT, deadline)))
            return false;
    }
    QByteArray answer;
    const QByteArray expected(handoverAnswer);
    while (answer.size() < expected.size()) {
        char buffer[8];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            answer.append(buffer, n);
        else if (n == 0 || (errno != EINTR && (errno != EAGAIN || !waitFor(fd, POLLIN, deadline))))
            return false;
    }
    return answer.startsWith(expected);
}

} // namespace

QByteArray windowSocketPath()
{
    const QByteArray folder = socketFolder();
    if (folder.isEmpty())
        return {};
    const QByteArray path = folder + "/kazumiru-" + displayName();
    return std::size_t(path.size()) < sizeof(sockaddr_un::sun_path) ? path : QByteArray();
}

bool handToRunningWindow(const QByteArray &socket, const QByteArray &path)
{
    const int fd = connectTo(socket);
    if (fd < 0)
        return false;
    const bool taken
        = converse(fd, handoverGreeting + QByteArray::number(path.size()) + '\n' + path);
    ::close(fd);
    return taken;
}

LaterStarts::LaterStarts(const QString &modulePath) : module(modulePath) { }

LaterStarts::~LaterStarts() = default;

QString LaterStarts::defaultModulePath()
{
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral(KAZUMIRU_SOUND_FROM_BIN "/kazumiru-handover"));
}

bool LaterStarts::listen(const QByteArray &socket,
                         std::function<void(const QByteArray &path)> handed)
{
    if (listener || socket.isEmpty())
        return false;
    // A window that answers keeps its socket (two starts at the same moment); one that
    // refuses has ended without removing it.
    const int fd = connectTo(socket);
    if (fd >= 0) {
        ::close(fd);
        return false;
    }
    struct stat status
    {
    };
    if (errno == ECONNREFUSED && ::lstat(socket.constData(), &status) == 0
        && S_ISSOCK(status.st_mode))
        ::unlink(socket.constData());
    const auto listenAt = reinterpret_cast<ListenForStarts>(module.resolve(listenForStartsName));
    if (!listenAt)
        return false;
    listener.reset(listenAt(QFile::decodeName(socket), std::move(handed)));
    return listener != nullptr;
}

void LaterStarts::stop()
{
    listener.reset();
}

} // namespace kazumiru
