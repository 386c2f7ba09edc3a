#pragma once

#include <QByteArray>
#include <QLibrary>

#include <functional>
#include <memory>

namespace kazumiru {

class StartListener;

// One window per user and display. A later start of the program hands its file or folder to
// the window already there through a local socket, and ends.

// Where the window of this display listens, for the platform the application runs on (the
// application must exist): in XDG_RUNTIME_DIR, else in a folder of the user's cache folder
// that is made here. Either must be a real folder of the user's own that no one else may
// enter; empty when there is no such place (the program then runs on its own).
QByteArray windowSocketPath();

// Hands the path (absolute, its bytes; empty: only bring the window up) to the window that
// listens at socket. True when a window took it; false when there is none, or it does not
// answer within a few seconds.
bool handToRunningWindow(const QByteArray &socket, const QByteArray &path);

// Listens for later starts through the handover module, so that no network library is loaded
// before it is asked to listen.
class LaterStarts
{
public:
    // modulePath: the handover module without its suffix; default: where the program installs
    // it.
    explicit LaterStarts(const QString &modulePath = defaultModulePath());
    ~LaterStarts();
    LaterStarts(const LaterStarts &) = delete;
    LaterStarts &operator=(const LaterStarts &) = delete;

    // Listens at socket, in place of a socket that a program which has ended left behind;
    // handed gets each path handed over (empty: none). False when another window listens
    // there or the module cannot be loaded.
    bool listen(const QByteArray &socket, std::function<void(const QByteArray &path)> handed);
    bool listening() const { return listener != nullptr; }
    void stop(); // stops listening and removes the socket

    static QString defaultModulePath();

private:
    QLibrary module;
    std::unique_ptr<StartListener> listener;
};

} // namespace kazumiru
