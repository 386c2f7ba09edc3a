/*
 * Runs probe programs as child processes and turns what they print into results. A launch-time
 * measurement goes through a bare posix_spawn, so that the clock is read right before the process
 * is created; a JSON result goes through QProcess, which allows a time limit. Both paths share the
 * runner's program folder, working folder and environment, and both report failure as an empty
 * optional.
 */
#include "probe_runner.h"

#include "probe_util.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <utility>
#include <vector>

namespace kazumiru::bench {

namespace {

struct Timed
{
    std::int64_t startNs = 0;
    QByteArray out;
    bool ok = false;
};

// Blocks until the child closes its standard output and exits; there is no time limit. On a failed
// pipe or spawn, ok stays false.
Timed spawnTimed(const QString &program, const QStringList &args, const QString &cwd,
                 const QProcessEnvironment &env)
{
    // These arrays own the bytes that argv and envp point into, so they must outlive the spawn
    // call.
    std::vector<QByteArray> argBytes {QFile::encodeName(program)};
    for (const QString &a : args)
        argBytes.push_back(a.toLocal8Bit());
    std::vector<QByteArray> envBytes;
    for (const QString &e : env.toStringList())
        envBytes.push_back(e.toLocal8Bit());
    std::vector<char *> argv, envp;
    for (QByteArray &a : argBytes)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (QByteArray &e : envBytes)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    Timed t;
    int pipeFds[2];
    // Close-on-exec keeps both original ends out of the new program; the duplicate made on
    // descriptor 1 doesn't inherit the flag.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return t;
    const QByteArray dir = QFile::encodeName(cwd);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // Read after all preparation, so only the launch itself is counted.
    t.startNs = monotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // While the parent holds a write end, the read loop below would never see end of file.
    close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n;
        // Drained before waitpid, since a child blocked on a full pipe would never exit.
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            t.out.append(buffer, n);
        int status = 0;
        waitpid(pid, &status, 0);
        t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(pipeFds[0]);
    return t;
}

} // namespace

ProbeRunner::ProbeRunner(QString binFolder, QString workFolder, QProcessEnvironment environment)
    : bin(std::move(binFolder)), work(std::move(workFolder)), env(std::move(environment))
{
}

ProbeRunner ProbeRunner::with(const QString &name, const QString &value) const
{
    // The change goes into a copy, replacing any earlier value of that name; this runner keeps its
    // own environment.
    ProbeRunner runner = *this;
    runner.env.insert(name, value);
    return runner;
}

std::optional<FirstFrame> ProbeRunner::firstFrame(const QString &probe,
                                                  const QStringList &args) const
{
    const Timed t = spawnTimed(bin + u'/' + probe, args, work, env);
    static const QRegularExpression re(
        u"firstFrameNs=(\\d+) frameRssKiB=(\\d+) peakRssKiB=(\\d+)"_qs);
    const auto m = re.match(QString::fromLatin1(t.out));
    if (!t.ok || !m.hasMatch())
        return std::nullopt;
    // Valid only if the probe stamps its frame with the same monotonic clock: a start of
    // 5000000000 and a frame at 5120000000 give 120 ms.
    return FirstFrame {double(m.captured(1).toLongLong() - t.startNs) / 1e6,
                       m.captured(2).toDouble(), m.captured(3).toDouble()};
}

std::optional<QJsonDocument> ProbeRunner::json(const QString &probe, const QStringList &args,
                                               int timeoutS) const
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(work);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(bin + u'/' + probe, args);
    // A false return covers a program that couldn't start as well as one that ran out of time.
    if (!p.waitForFinished(timeoutS * 1000) || p.exitStatus() != QProcess::NormalExit
        || p.exitCode() != 0) {
        p.kill();
        p.waitForFinished();
        std::fprintf(stderr, "%s", p.readAllStandardError().constData());
        return std::nullopt;
    }
    QJsonParseError error {};
    QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return doc;
}

} // namespace kazumiru::bench
