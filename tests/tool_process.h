#pragma once

// Command-line tools run as their users run them: a process in a folder, under a locale.
#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace kazumiru::test {

struct ToolRun
{
    int exitCode = -1; // -1: did not finish, or crashed
    QStringList out; // standard output, line by line
    QStringList err;
};

inline QStringList outputLines(const QByteArray &bytes)
{
    QStringList list = QString::fromUtf8(bytes).split(u'\n');
    if (!list.isEmpty() && list.last().isEmpty())
        list.removeLast();
    return list;
}

// Runs program in dir with the locale variables cleared; env entries "NAME=value" are set,
// "NAME=" unset.
inline ToolRun runProgram(const QString &program, const QStringList &arguments, const QString &dir,
                          const QStringList &env = {u"LC_ALL=C.UTF-8"_qs})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"})
        environment.remove(QString::fromLatin1(name));
    for (const QString &entry : env) {
        const qsizetype equals = entry.indexOf(u'=');
        if (equals == entry.size() - 1)
            environment.remove(entry.left(equals));
        else
            environment.insert(entry.left(equals), entry.mid(equals + 1));
    }
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.out = outputLines(process.readAllStandardOutput());
    run.err = outputLines(process.readAllStandardError());
    return run;
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace kazumiru::test
