#pragma once

// What the handover module gives the program: a listener on a local socket for later starts
// of the program, which hand over the file or folder they were started on. The program links
// no network library; it loads the module once its window is up.
#include <QByteArray>
#include <QString>

#include <functional>

namespace kazumiru {

class StartListener
{
public:
    virtual ~StartListener() = default; // stops listening and removes the socket
};

// The module's entry point, called on the window's thread: listens at the socket's full path
// and calls handed there with each path handed over (its bytes; empty: none), after the
// start that handed it has had its answer. nullptr when it cannot listen there.
using ListenForStarts
    = StartListener *(*)(const QString &socket, std::function<void(const QByteArray &path)> handed);
inline constexpr char listenForStartsName[] = "kazumiru_listen_for_starts";

// What a later start says: the greeting, the size of the path in decimal, a line end, then
// the path's bytes. The window answers handoverAnswer once it has all of it.
inline constexpr char handoverGreeting[] = "kazumiru-open ";
inline constexpr char handoverAnswer[] = "ok\n";
// Far beyond any path the system can open; a longer message is no start of ours.
inline constexpr int maxHandedPath = 65536;

} // namespace kazumiru
