#pragma once

// A private X server for a test or a benchmark, held for as long as the handle lives.
#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <memory>

namespace kazumiru {

class XServer
{
public:
    // Starts Xvfb on a free display; isRunning() tells whether it came up.
    explicit XServer(const QString &screen = QStringLiteral("1280x1024x24"))
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty())
            return;
        process = std::make_unique<QProcess>();
        // Xvfb picks the display and writes its number once it accepts clients.
        process->start(xvfb,
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"), screen,
                        QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray out;
        while (!out.contains('\n') && process->waitForReadyRead(5000))
            out += process->readAllStandardOutput();
        bool ok = false;
        const int number = out.trimmed().toInt(&ok);
        if (ok)
            name = QStringLiteral(":") + QString::number(number);
    }

    ~XServer()
    {
        if (!process)
            return;
        process->terminate();
        if (!process->waitForFinished(3000)) {
            process->kill();
            process->waitForFinished();
        }
    }

    XServer(const XServer &) = delete;
    XServer &operator=(const XServer &) = delete;

    bool isRunning() const { return !name.isEmpty(); }
    QString display() const { return name; } // ":N"

private:
    std::unique_ptr<QProcess> process;
    QString name;
};

} // namespace kazumiru
