// The handover module: Qt's local server, in a module of its own so that the network library
// and what it pulls in are loaded only once the window is up.
#include "app/handover/start_listener.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QObject>
#include <QTimer>

namespace {

using kazumiru::handoverAnswer;
using kazumiru::handoverGreeting;
using kazumiru::maxHandedPath;

// A start that neither finishes its message nor goes away is hung up on.
constexpr int messageWaitMs = 5000;

class Listener : public kazumiru::StartListener
{
public:
    explicit Listener(std::function<void(const QByteArray &)> toCall) : handed(std::move(toCall))
    {
        QObject::connect(&server, &QLocalServer::newConnection, &server, [this] { accept(); });
    }
    // Without socket options Qt binds in place, which fails where another window listens;
    // the folder it lies in is the user's alone.
    bool listen(const QString &socket) { return server.listen(socket); }

private:
    void accept()
    {
        while (QLocalSocket *start = server.nextPendingConnection()) {
            QObject::connect(start, &QLocalSocket::disconnected, start, &QObject::deleteLater);
            auto message = std::make_shared<QByteArray>();
            QObject::connect(start, &QLocalSocket::readyRead, start,
                             [this, start, message] { read(*start, *message); });
            QTimer::singleShot(messageWaitMs, start, [start] { start->abort(); });
        }
    }

    void read(QLocalSocket &start, QByteArray &message)
    {
        message += start.readAll();
        const QByteArray greeting(handoverGreeting);
        const qsizetype sizeEnd = message.indexOf('\n');
        // Anything but our own message is hung up on, and so is a size without its end.
        const bool greeted = greeting.startsWith(message.left(greeting.size()));
        const bool ours = sizeEnd < 0 ? greeted && message.size() <= greeting.size() + 8
                                      : message.startsWith(greeting);
        if (!ours) {
            start.abort();
            return;
        }
        if (sizeEnd < 0)
            return;
        bool ok = false;
        const int size = message.mid(greeting.size(), sizeEnd - greeting.size()).toInt(&ok);
        const qsizetype received = message.size() - sizeEnd - 1;
        if (!ok || size < 0 || size > maxHandedPath || received > size) {
            start.abort();
            return;
        }
        if (received < size)
            return;
        start.write(handoverAnswer);
        start.disconnectFromServer(); // once the answer is written
        // The start has its answer before the window opens the path, which may ask questions.
        const QByteArray path = message.mid(sizeEnd + 1);
        QTimer::singleShot(0, &server, [this, path] { handed(path); });
    }

    QLocalServer server;
    std::function<void(const QByteArray &)> handed;
};

} // namespace

extern "C" Q_DECL_EXPORT kazumiru::StartListener *
kazumiru_listen_for_starts(const QString &socket, std::function<void(const QByteArray &)> handed)
{
    auto listener = std::make_unique<Listener>(std::move(handed));
    return listener->listen(socket) ? listener.release() : nullptr;
}
