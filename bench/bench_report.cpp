// Runs every benchmark of the program against its bound in the same run and prints the table:
// start-up and memory against an empty window, the processor during a real drill run against
// a polling wait, the run's waits against their intended times, typesetting, loading and the
// layout pass against their goals.
// argv: [EXAMPLES-FOLDER] (default: the bundled samples)
#include "choices.h"
#include "probe_util.h"
#include "x_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

extern char **environ;

namespace {

using namespace kazumiru::bench;

constexpr int startupRuns = 15;
// One problem per speed option, then the faster options again: about 75 s of real waits.
const QStringList runSpeeds = {u"0"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs,
                               u"6"_qs, u"0"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs};

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double maximum(const std::vector<double> &v)
{
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

void progress(const QString &what)
{
    std::fprintf(stderr, "bench: %s\n", qUtf8Printable(what));
}

struct Row
{
    QString figure, measured, bound, ratio, goal;
    std::optional<bool> met; // none: no goal
};
std::vector<Row> rows;

// ---- probes started by hand, so that the time before exec is known to the nanosecond ----

struct Timed
{
    std::int64_t startNs = 0;
    QByteArray out;
    bool ok = false;
};

Timed spawnTimed(const QString &program, const QStringList &args, const QString &cwd,
                 const QProcessEnvironment &env)
{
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
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return t;
    const QByteArray dir = QFile::encodeName(cwd);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.constData());
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    t.startNs = monotonicNs();
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    if (spawned == 0) {
        char buffer[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buffer, sizeof buffer)) > 0)
            t.out.append(buffer, n);
        int status = 0;
        waitpid(pid, &status, 0);
        t.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    close(pipeFds[0]);
    return t;
}

struct Startup
{
    std::vector<double> ms;
    std::vector<double> rssKiB;
};

bool probeOnce(const QString &program, const QStringList &args, const QString &cwd,
               const QProcessEnvironment &env, Startup &into)
{
    const Timed t = spawnTimed(program, args, cwd, env);
    static const QRegularExpression re(u"firstFrameNs=(\\d+) peakRssKiB=(\\d+)"_qs);
    const auto m = re.match(QString::fromLatin1(t.out));
    if (!t.ok || !m.hasMatch())
        return false;
    into.ms.push_back(double(m.captured(1).toLongLong() - t.startNs) / 1e6);
    into.rssKiB.push_back(m.captured(2).toDouble());
    return true;
}

QString fmt(double v, int decimals)
{
    return QString::number(v, 'f', decimals);
}

QString times(double ratio, int decimals = 2)
{
    return fmt(ratio, decimals) + u"×"_qs;
}

void startupRows(const QString &platformName, const QString &bin, const QString &cwd,
                 const QProcessEnvironment &env, const QStringList &windowArgs)
{
    progress(u"start-up and memory, %1, %2 runs each"_qs.arg(platformName).arg(startupRuns));
    const QString window = bin + u"/bench_startup_window"_qs;
    const QString empty = bin + u"/bench_startup_empty"_qs;
    const QString text = bin + u"/bench_startup_text"_qs;
    Startup w, e, t, discard;
    // The first start fills the font and file caches; it is nobody's figure.
    bool ok = probeOnce(window, windowArgs, cwd, env, discard)
        && probeOnce(empty, {}, cwd, env, discard) && probeOnce(text, {}, cwd, env, discard);
    for (int i = 0; ok && i < startupRuns; ++i) {
        // Interleaved, so that a busy spell on the machine hits all alike.
        ok = probeOnce(window, windowArgs, cwd, env, w) && probeOnce(empty, {}, cwd, env, e)
            && probeOnce(text, {}, cwd, env, t);
    }
    if (!ok) {
        rows.push_back({u"Start-up, "_qs + platformName, u"probe failed"_qs, {}, {}, {}, false});
        return;
    }
    const double ms = median(w.ms), floorMs = median(e.ms);
    rows.push_back(
        {u"Start-up to first frame, %1 (median of %2)"_qs.arg(platformName).arg(startupRuns),
         fmt(ms, 1) + u" ms"_qs, u"empty window "_qs + fmt(floorMs, 1) + u" ms"_qs,
         times(ms / floorMs), u"≤ 1.3×"_qs, ms / floorMs <= 1.3});
    const double textMs = median(t.ms);
    rows.push_back(
        {u"… the same against a window with one line of Japanese text, %1"_qs.arg(platformName),
         fmt(ms, 1) + u" ms"_qs,
         u"text window "_qs + fmt(textMs, 1) + u" ms"_qs,
         times(ms / textMs),
         {},
         std::nullopt});
    const double rss = median(w.rssKiB), floorRss = median(e.rssKiB);
    rows.push_back({u"Peak RSS, largest sample loaded and a problem shown, %1"_qs.arg(platformName),
                    fmt(rss / 1024, 1) + u" MiB"_qs,
                    u"empty window "_qs + fmt(floorRss / 1024, 1) + u" MiB"_qs,
                    times(rss / floorRss), u"≤ 1.3×"_qs, rss / floorRss <= 1.3});
    const double textRss = median(t.rssKiB);
    rows.push_back(
        {u"… the same against a window with one line of Japanese text, %1"_qs.arg(platformName),
         fmt(rss / 1024, 1) + u" MiB"_qs,
         u"text window "_qs + fmt(textRss / 1024, 1) + u" MiB"_qs,
         times(rss / textRss),
         {},
         std::nullopt});
}

// ---- the other probes report JSON ----

std::optional<QJsonDocument> runJson(const QString &program, const QStringList &args,
                                     const QString &cwd, const QProcessEnvironment &env,
                                     int timeoutS)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(cwd);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.start(program, args);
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

void notationRows(const QString &bin, const QString &cwd, QProcessEnvironment env,
                  const QString &sample)
{
    progress(u"typesetting and loading (Google Benchmark, 5 repetitions)"_qs);
    env.insert(u"KAZUMIRU_BENCH_SAMPLE"_qs, sample);
    const auto doc
        = runJson(bin + u"/bench_notation"_qs,
                  {u"--benchmark_format=json"_qs, u"--benchmark_repetitions=5"_qs,
                   u"--benchmark_report_aggregates_only=true"_qs, u"--benchmark_min_time=0.2"_qs},
                  cwd, env, 300);
    if (!doc) {
        rows.push_back({u"Typesetting and loading"_qs, u"benchmark failed"_qs, {}, {}, {}, false});
        return;
    }
    QHash<QString, double> us; // median real time per benchmark, in microseconds
    for (const QJsonValue &v : doc->object().value(u"benchmarks"_qs).toArray()) {
        const QJsonObject b = v.toObject();
        if (b.value(u"aggregate_name"_qs).toString() != u"median"_qs)
            continue;
        const QString unit = b.value(u"time_unit"_qs).toString();
        const double scale = unit == u"ns"_qs ? 1e-3
            : unit == u"ms"_qs                ? 1e3
            : unit == u"s"_qs                 ? 1e6
                                              : 1;
        us[b.value(u"run_name"_qs).toString()] = b.value(u"real_time"_qs).toDouble() * scale;
    }
    const struct
    {
        const char *name, *label;
    } lines[] = {
        {"typesetPair/text", "text line (full-width only)"},
        {"typesetPair/plain", "plain «3x+5=20» / «x=5»"},
        {"typesetPair/exponents", "exponents «(a+b)^2-x^12»"},
        {"typesetPair/fractions", "fractions «[2/3]+[5/6]»"},
        {"typesetPair/rootOverFraction", "root over a fraction «r[8/9]» / «[2r2:/3]»"},
        {"typesetPair/worst200", "200-character worst case, both panels"},
    };
    for (const auto &l : lines) {
        const double t = us.value(QString::fromLatin1(l.name), -1);
        rows.push_back({u"Typeset question + answer: "_qs + QString::fromUtf8(l.label),
                        fmt(t, 2) + u" µs"_qs, u"goal 1 ms"_qs, times(t / 1000, 4),
                        u"well under 1 ms"_qs, t >= 0 && t < 1000});
    }
    double previous = -1;
    for (int n : {10, 100, 1000, 10000}) {
        const double t = us.value(u"typesetLength/%1"_qs.arg(n), -1);
        if (previous <= 0) {
            rows.push_back({u"Typeset a line of %1 characters, both panels"_qs.arg(n),
                            fmt(t, 2) + u" µs"_qs,
                            {},
                            {},
                            {},
                            std::nullopt});
        } else {
            const double perChar = t / previous / 10;
            rows.push_back(
                {u"Typeset a line of %1 characters, both panels"_qs.arg(n), fmt(t, 2) + u" µs"_qs,
                 u"%1 characters: %2 µs"_qs.arg(n / 10).arg(fmt(previous, 2)),
                 times(t / previous, 1) + u" (per character "_qs + times(perChar) + u")"_qs,
                 u"linear: per character ≤ 1.5×"_qs, perChar <= 1.5});
        }
        previous = t;
    }
    const double load = us.value(u"FullFile/load201"_qs, -1);
    const double read = us.value(u"FullFile/readBytes"_qs, -1);
    rows.push_back({u"Load a 201-line CP932 file: read, decode, classify"_qs,
                    fmt(load, 1) + u" µs"_qs, u"bytes read only "_qs + fmt(read, 1) + u" µs"_qs,
                    times(load / read, 1), u"well under 1 ms"_qs, load >= 0 && load < 1000});
}

void layoutRows(const QString &bin, const QString &cwd, const QProcessEnvironment &env,
                const QStringList &args)
{
    progress(u"layout pass, dragging the window through 600 sizes"_qs);
    const auto doc = runJson(bin + u"/bench_layout"_qs, args, cwd, env, 120);
    std::vector<double> ms;
    if (doc) {
        for (const QJsonValue &v : doc->object().value(u"passMs"_qs).toArray())
            ms.push_back(v.toDouble());
    }
    if (ms.empty()) {
        rows.push_back({u"Layout pass"_qs, u"probe failed"_qs, {}, {}, {}, false});
        return;
    }
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    const double p90 = sorted[sorted.size() * 9 / 10];
    const double m = median(ms);
    rows.push_back(
        {u"Layout pass with question and answer shown (median of %1; p90 %2, max %3 ms)"_qs
             .arg(ms.size())
             .arg(fmt(p90, 3))
             .arg(fmt(maximum(ms), 3)),
         fmt(m, 3) + u" ms"_qs, u"goal 2 ms (a 60 Hz frame: 16.7 ms)"_qs, times(m / 2),
         u"< 2 ms"_qs, m < 2});
}

void editorRows(const QString &bin, const QString &cwd, const QProcessEnvironment &env)
{
    progress(u"editor: 400 keystrokes in a 201-line file"_qs);
    const auto doc = runJson(bin + u"/bench_editor"_qs, {}, cwd, env, 120);
    const auto series = [&doc](const QString &name) {
        std::vector<double> ms;
        if (doc) {
            for (const QJsonValue &v : doc->object().value(name).toArray())
                ms.push_back(v.toDouble());
        }
        return ms;
    };
    const std::vector<double> keystroke = series(u"keystrokeMs"_qs);
    const std::vector<double> findings = series(u"findingsMs"_qs);
    if (keystroke.empty() || findings.empty()) {
        rows.push_back({u"Editor keystroke"_qs, u"probe failed"_qs, {}, {}, {}, false});
        return;
    }
    const auto p90 = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() * 9 / 10];
    };
    const double k = median(keystroke);
    rows.push_back(
        {u"Editor: a keystroke in a 201-line file to its painted frame: text, gutter and "
         u"the re-typeset preview (median of %1; p90 %2, max %3 ms)"_qs.arg(keystroke.size())
             .arg(fmt(p90(keystroke), 3))
             .arg(fmt(maximum(keystroke), 3)),
         fmt(k, 3) + u" ms"_qs, u"a 60 Hz frame: 16.7 ms"_qs, times(k / 16.7),
         u"< 8.3 ms (half a frame)"_qs, k < 8.3});
    const double f = median(findings);
    rows.push_back({u"Editor: the findings of the whole file after a keystroke (p90 %1 ms)"_qs.arg(
                        fmt(p90(findings), 3)),
                    fmt(f, 3) + u" ms"_qs, u"a 60 Hz frame: 16.7 ms"_qs, times(f / 16.7),
                    u"< 16.7 ms"_qs, f < 16.7});
}

void runRows(const QString &bin, const QString &cwd, const QProcessEnvironment &env,
             const QStringList &fileArgs)
{
    double total = 0;
    for (const QString &s : runSpeeds)
        total += 4 * kazumiru::speedChoices[std::size_t(s.toInt())].factor + 2;
    progress(u"a real drill run of %1 problems, %2 s"_qs.arg(runSpeeds.size()).arg(total));
    const auto doc
        = runJson(bin + u"/bench_run"_qs, fileArgs + runSpeeds, cwd, env, int(total) + 60);
    if (!doc) {
        rows.push_back({u"Drill run"_qs, u"probe failed"_qs, {}, {}, {}, false});
        return;
    }
    const QJsonObject r = doc->object();
    const double runShare = r.value(u"runCpuS"_qs).toDouble() / r.value(u"runWallS"_qs).toDouble();
    const double pollShare
        = r.value(u"pollCpuS"_qs).toDouble() / r.value(u"pollWallS"_qs).toDouble();
    rows.push_back({u"Processor during a %1 s run, answers on"_qs.arg(
                        fmt(r.value(u"runWallS"_qs).toDouble(), 1)),
                    fmt(100 * runShare, 3) + u" % of a core"_qs,
                    u"polling wait "_qs + fmt(100 * pollShare, 1) + u" %"_qs,
                    times(runShare / pollShare, 4), u"< 1 % of a core"_qs, runShare < 0.01});

    struct Waits
    {
        std::vector<double> actual, error;
        double intended = 0;
    };
    std::map<QString, Waits> questions;
    Waits answers;
    for (const QJsonValue &v : r.value(u"problems"_qs).toArray()) {
        const QJsonObject p = v.toObject();
        const QString speed = fmt(p.value(u"speed"_qs).toDouble(), 1);
        Waits &q = questions[speed];
        q.intended = p.value(u"questionIntendedMs"_qs).toDouble();
        q.actual.push_back(p.value(u"questionActualMs"_qs).toDouble());
        q.error.push_back(std::abs(q.actual.back() - q.intended));
        answers.intended = p.value(u"answerIntendedMs"_qs).toDouble();
        answers.actual.push_back(p.value(u"answerActualMs"_qs).toDouble());
        answers.error.push_back(std::abs(answers.actual.back() - answers.intended));
    }
    auto waitRow = [](const QString &figure, const Waits &w) {
        const double med = median(w.error), max = maximum(w.error);
        return Row {u"%1 (n=%2)"_qs.arg(figure).arg(w.actual.size()),
                    u"error median %1 ms, max %2 ms"_qs.arg(fmt(med, 2), fmt(max, 2)),
                    u"intended %1 ms"_qs.arg(w.intended),
                    times(median(w.actual) / w.intended, 4),
                    u"median ≤ 2 ms, max ≤ 16 ms"_qs,
                    med <= 2 && max <= 16};
    };
    for (const auto &[speed, w] : questions)
        rows.push_back(waitRow(u"Wait, speed %1: question shown → answer shown"_qs.arg(speed), w));
    rows.push_back(waitRow(u"Wait, the answer: answer shown → next question or end"_qs, answers));
}

QString cpuModel()
{
    QFile f(u"/proc/cpuinfo"_qs);
    if (f.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (line.startsWith("model name"))
                return QString::fromUtf8(line.mid(line.indexOf(':') + 1).trimmed());
        }
    }
    return u"unknown processor"_qs;
}

bool copyTree(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath();
    const QString examples
        = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KAZUMIRU_EXAMPLES_DIR);

    // The probes run in a copy of the grade folders, as the program runs in its own folder.
    QTemporaryDir work;
    if (!work.isValid() || !copyTree(examples, work.path())) {
        std::fprintf(stderr, "bench: cannot copy %s\n", qUtf8Printable(examples));
        return 2;
    }
    int largestGrade = -1;
    QString largestFile;
    qint64 largestSize = -1;
    for (int g = 0; g < kazumiru::gradeCount; ++g) {
        const QDir dir(work.filePath(kazumiru::gradeFolderName(g)));
        for (const QFileInfo &f : dir.entryInfoList({u"*.txt"_qs}, QDir::Files)) {
            if (f.size() > largestSize) {
                largestSize = f.size();
                largestGrade = g;
                largestFile = f.fileName();
            }
        }
    }
    if (largestGrade < 0) {
        std::fprintf(stderr, "bench: no sample files in %s\n", qUtf8Printable(examples));
        return 2;
    }
    const QStringList fileArgs = {QString::number(largestGrade), largestFile};
    // A problem with a root over a fraction and a root in a fraction part keeps every slot
    // busy for the layout pass.
    QStringList layoutArgs = fileArgs + QStringList {u"2"_qs};
    if (QFileInfo::exists(work.filePath(u"発展/02_根号と有理化.txt"_qs)))
        layoutArgs = {u"4"_qs, u"02_根号と有理化.txt"_qs, u"2"_qs};

    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    startupRows(u"offscreen"_qs, bin, work.path(), offscreen, fileArgs);
    if (const kazumiru::XServer xvfb; xvfb.isRunning()) {
        QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
        x.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        x.insert(u"DISPLAY"_qs, xvfb.display());
        startupRows(u"Xvfb"_qs, bin, work.path(), x, fileArgs);
    } else {
        progress(u"no Xvfb: start-up under X skipped"_qs);
    }
    notationRows(bin, work.path(), offscreen,
                 work.filePath(kazumiru::gradeFolderName(largestGrade) + u'/' + largestFile));
    layoutRows(bin, work.path(), offscreen, layoutArgs);
    editorRows(bin, work.path(), offscreen);
    runRows(bin, work.path(), offscreen, fileArgs);

    std::printf("Measured on %s, %d logical processors; Qt %s; largest sample: %s/%s (%lld "
                "bytes).\n\n",
                qUtf8Printable(cpuModel()), QThread::idealThreadCount(), qVersion(),
                qUtf8Printable(kazumiru::gradeFolderName(largestGrade)),
                qUtf8Printable(largestFile), static_cast<long long>(largestSize));
    std::printf("| figure | measured | bound (same run) | ratio | goal | met |\n");
    std::printf("|---|---|---|---|---|---|\n");
    bool allMet = true;
    for (const Row &r : rows) {
        if (r.met == false)
            allMet = false;
        std::printf("| %s | %s | %s | %s | %s | %s |\n", qUtf8Printable(r.figure),
                    qUtf8Printable(r.measured),
                    qUtf8Printable(r.bound.isEmpty() ? u"—"_qs : r.bound),
                    qUtf8Printable(r.ratio.isEmpty() ? u"—"_qs : r.ratio),
                    qUtf8Printable(r.goal.isEmpty() ? u"—"_qs : r.goal),
                    !r.met       ? "—"
                        : *r.met ? "yes"
                                 : "**no**");
    }
    std::printf("\n%s\n", allMet ? "All goals met." : "Some goals missed.");
    return allMet ? 0 : 1;
}
