// Runs every benchmark of the program against its bound in the same run and prints the table:
// start-up and memory against the floor window and an empty one, the processor during a real
// drill run against a polling wait, the run's waits against their intended times, typesetting,
// loading and the layout pass against their goals. The probe runner starts the probes, the
// table printer prints; this file says which figures stand against which bounds.
// argv: [EXAMPLES-FOLDER] (default: the bundled samples)
#include "drill/choices.h"
#include "platform/qt/qt_text.h"
#include "probe_runner.h"
#include "report_table.h"
#include "x_server.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace {

using namespace kazumiru::bench;

// Counted rounds for each start-up probe; the loop runs 32, since round 0 is thrown away. An odd
// number gives the median a single middle value.
constexpr int startupRuns = 31;
// One problem per speed option, then the faster options again: about 75 s of real waits.
const QStringList runSpeeds = {u"0"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs,
                               u"6"_qs, u"0"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs};

void progress(const QString &what)
{
    std::fprintf(stderr, "bench: %s\n", qUtf8Printable(what));
}

// Shared by the row functions below: each appends its lines in the order main calls them, and main
// prints the lot at the end. The last field is the verdict: true or false against a goal, nullopt
// for a figure that is shown without being judged.
std::vector<Row> rows;

// The counted rounds of one start-up probe. The three vectors grow together, so the same index
// means the same round; times are in milliseconds, memory in KiB.
struct Series
{
    std::vector<double> ms, frameRssKiB, peakRssKiB;
};

// Starts the four start-up probes by turns, then sets the medians of the real window against those
// of the three simpler ones. Called once for each platform, whose name goes into the row captions;
// the environment that selects the platform is already in the runner.
void startupRows(const QString &platform, const ProbeRunner &runner, const QStringList &windowArgs)
{
    progress(u"start-up and memory, %1, %2 runs each"_qs.arg(platform).arg(startupRuns));
    // The order must match the names in probes, because the same number indexes the names and the
    // series. probeCount stays last, as it sizes both arrays.
    enum { window, floorWindow, empty, text, probeCount };
    const char *const probes[probeCount] = {"bench_startup_window", "bench_startup_floor",
                                            "bench_startup_empty", "bench_startup_text"};
    Series series[probeCount];
    bool ok = true;
    // Round 0 fills the font and file caches; it is nobody's figure. The probes take turns, so
    // that a busy spell on the machine hits all alike.
    for (int round = 0; ok && round <= startupRuns; ++round) {
        for (int p = 0; ok && p < probeCount; ++p) {
            // Only the real window is given the grade and file to load; the other probes get no
            // arguments.
            const auto f = runner.firstFrame(QString::fromLatin1(probes[p]),
                                             p == window ? windowArgs : QStringList());
            // One failed start ends both loops, and a single failure row then replaces all the
            // figures of this platform, so no median is taken from a half-filled series.
            ok = f.has_value();
            if (ok && round > 0) {
                series[p].ms.push_back(f->ms);
                series[p].frameRssKiB.push_back(f->frameRssKiB);
                series[p].peakRssKiB.push_back(f->peakRssKiB);
            }
        }
    }
    if (!ok) {
        rows.push_back({u"Start-up, "_qs + platform, u"probe failed"_qs, {}, {}, {}, false});
        return;
    }
    // Adds one comparison row. A measured 81.6 against a bound of 80 gives a ratio of 1.02, which
    // meets a goal of 1.05. A goal of 0 means there is none: the ratio is still shown, but the
    // goal column stays empty and the row gets no verdict.
    const auto against = [&](const QString &figure, double measured, const QString &unit,
                             const QString &boundName, double bound, double goal) {
        const double ratio = measured / bound;
        rows.push_back({figure, fmt(measured, 1) + unit, boundName + fmt(bound, 1) + unit,
                        times(ratio), goal > 0 ? u"≤ "_qs + times(goal) : QString(),
                        goal > 0 ? std::optional<bool>(ratio <= goal) : std::nullopt});
    };
    const auto ms = [&](int p) { return median(series[p].ms); };
    // KiB to MiB: a median of 51200 becomes 50.
    const auto frameMiB = [&](int p) { return median(series[p].frameRssKiB) / 1024; };
    const auto peakMiB = [&](int p) { return median(series[p].peakRssKiB) / 1024; };
    const QString same = u"… the same, %1"_qs.arg(platform);
    against(u"Start-up to first frame, %1 (median of %2)"_qs.arg(platform).arg(startupRuns),
            ms(window), u" ms"_qs, u"floor window "_qs, ms(floorWindow), 1.05);
    against(same, ms(window), u" ms"_qs, u"empty window "_qs, ms(empty), 1.3);
    // For comparison only: the goal of 0 leaves this row without a verdict, as it does for the
    // last memory row.
    against(same, ms(window), u" ms"_qs, u"one line of Japanese text "_qs, ms(text), 0);
    against(u"Peak RSS at the first frame, %1"_qs.arg(platform), frameMiB(window), u" MiB"_qs,
            u"floor window "_qs, frameMiB(floorWindow), 1.05);
    against(u"Peak RSS, largest sample loaded and a problem shown, %1"_qs.arg(platform),
            peakMiB(window), u" MiB"_qs, u"empty window "_qs, peakMiB(empty), 1.3);
    against(same, peakMiB(window), u" MiB"_qs, u"one line of Japanese text "_qs, peakMiB(text), 0);
}

// Runs the notation benchmark once, gathers its medians by name and builds the rows from that
// table. The names looked up here must match those the benchmark registers; one that is not found
// reads as -1.
void notationRows(const ProbeRunner &runner, const QString &sample)
{
    progress(u"typesetting and loading (Google Benchmark, 5 repetitions)"_qs);
    // The sample's path travels in the environment, since the command line belongs to Google
    // Benchmark's own options. With aggregates only, the five repetitions arrive as summary
    // entries and not as single runs.
    const auto doc
        = runner.with(u"KAZUMIRU_BENCH_SAMPLE"_qs, sample)
              .json(u"bench_notation"_qs,
                    {u"--benchmark_format=json"_qs, u"--benchmark_repetitions=5"_qs,
                     u"--benchmark_report_aggregates_only=true"_qs, u"--benchmark_min_time=0.2"_qs},
                    300);
    if (!doc) {
        rows.push_back({u"Typesetting and loading"_qs, u"benchmark failed"_qs, {}, {}, {}, false});
        return;
    }
    QHash<QString, double> us; // median real time per benchmark, in microseconds
    for (const QJsonValue v : doc->object().value(u"benchmarks"_qs).toArray()) {
        const QJsonObject b = v.toObject();
        // The summaries also hold the mean and the deviation; taking those too would overwrite the
        // median under the same run name.
        if (b.value(u"aggregate_name"_qs).toString() != u"median"_qs)
            continue;
        const QString unit = b.value(u"time_unit"_qs).toString();
        // Brings every figure to microseconds, whichever unit the benchmark reports: 2500 ns
        // becomes 2.5, 0.4 ms becomes 400. A unit not listed is taken as microseconds already.
        const double scale = unit == u"ns"_qs ? 1e-3
            : unit == u"ms"_qs                ? 1e3
            : unit == u"s"_qs                 ? 1e6
                                              : 1;
        // Keyed by run_name, because the entry's plain name carries the aggregate's suffix and
        // would not match the lookups below.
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
        // The time is in microseconds and the goal is 1 ms, hence the division by 1000: 40 µs
        // shows as 0.04 of the goal. A missing benchmark, at -1, fails the t >= 0 test and so
        // counts as not met.
        rows.push_back({u"Typeset question + answer: "_qs + QString::fromUtf8(l.label),
                        fmt(t, 2) + u" µs"_qs, u"goal 1 ms"_qs, times(t / 1000, 4),
                        u"well under 1 ms"_qs, t >= 0 && t < 1000});
    }
    double previous = -1;
    // Each length must stay ten times the one before it: the division by 10 below and the n / 10
    // in the caption both rest on that.
    for (int n : {10, 100, 1000, 10000}) {
        const double t = us.value(u"typesetLength/%1"_qs.arg(n), -1);
        // The first length has no shorter line to be compared with, and neither has one that
        // follows a missing figure; such a row shows its time without a verdict.
        if (previous <= 0) {
            rows.push_back({u"Typeset a line of %1 characters, both panels"_qs.arg(n),
                            fmt(t, 2) + u" µs"_qs,
                            {},
                            {},
                            {},
                            std::nullopt});
        } else {
            // Growth per character from one length to the next, 1 being perfectly linear. If 10
            // characters take 5 µs and 100 take 60 µs, the time grows 12 times and the cost per
            // character 1.2 times, within the 1.5 allowed.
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
    // The verdict is about the whole load against 1000 µs. The ratio to the bare read is there to
    // show how much decoding and classifying add to it.
    rows.push_back({u"Load a 201-line CP932 file: read, decode, classify"_qs,
                    fmt(load, 1) + u" µs"_qs, u"bytes read only "_qs + fmt(read, 1) + u" µs"_qs,
                    times(load / read, 1), u"well under 1 ms"_qs, load >= 0 && load < 1000});
}

// Reads the time of every layout pass from one probe run and judges their median; the 90th
// percentile and the maximum appear in the caption but do not decide anything.
void layoutRows(const ProbeRunner &runner, const QStringList &args)
{
    progress(u"layout pass, dragging the window through 600 sizes"_qs);
    const auto doc = runner.json(u"bench_layout"_qs, args, 120);
    std::vector<double> ms;
    if (doc) {
        for (const QJsonValue v : doc->object().value(u"passMs"_qs).toArray())
            ms.push_back(v.toDouble());
    }
    // Covers both a probe that gave no document and one whose list of passes is empty, before any
    // statistic is taken from the list.
    if (ms.empty()) {
        rows.push_back({u"Layout pass"_qs, u"probe failed"_qs, {}, {}, {}, false});
        return;
    }
    const double p90 = percentile90(ms);
    const double m = median(ms);
    // The ratio is to the goal of 2 ms, not to the frame: a median of 0.5 ms shows as 0.25.
    rows.push_back(
        {u"Layout pass with question and answer shown (median of %1; p90 %2, max %3 ms)"_qs
             .arg(ms.size())
             .arg(fmt(p90, 3))
             .arg(fmt(maximum(ms), 3)),
         fmt(m, 3) + u" ms"_qs, u"goal 2 ms (a 60 Hz frame: 16.7 ms)"_qs, times(m / 2),
         u"< 2 ms"_qs, m < 2});
}

// One probe run yields two series, the painted keystrokes and the findings; if either is empty,
// one failure row stands for both.
void editorRows(const ProbeRunner &runner)
{
    progress(u"editor: 400 keystrokes in a 201-line file"_qs);
    const auto doc = runner.json(u"bench_editor"_qs, {u"keystrokes"_qs}, 120);
    // Without a document the list comes back empty, so the check below catches a failed probe and
    // a missing series alike.
    const auto series = [&doc](const QString &name) {
        std::vector<double> ms;
        if (doc) {
            for (const QJsonValue v : doc->object().value(name).toArray())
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
    const auto p90 = percentile90;
    const double k = median(keystroke);
    // The ratio is to a whole frame, while the goal is half of one: 4.2 ms shows as about 0.25,
    // and the row stops passing once the ratio nears 0.5.
    rows.push_back(
        {u"Editor: a keystroke in a 201-line file to its painted frame: text, gutter and "
         u"the re-typeset preview (median of %1; p90 %2, max %3 ms)"_qs.arg(keystroke.size())
             .arg(fmt(p90(keystroke), 3))
             .arg(fmt(maximum(keystroke), 3)),
         fmt(k, 3) + u" ms"_qs, u"a 60 Hz frame: 16.7 ms"_qs, times(k / 16.7),
         u"< 8.3 ms (half a frame)"_qs, k < 8.3});
    // The findings are allowed a whole frame, twice what the keystroke itself may take.
    const double f = median(findings);
    rows.push_back({u"Editor: the findings of the whole file after a keystroke (p90 %1 ms)"_qs.arg(
                        fmt(p90(findings), 3)),
                    fmt(f, 3) + u" ms"_qs, u"a 60 Hz frame: 16.7 ms"_qs, times(f / 16.7),
                    u"< 16.7 ms"_qs, f < 16.7});
}

// The editor against a plain text widget of the same face, size and wrap, each in a process of
// its own: the processor while the cursor blinks in one line of 100 000 characters, and a 16 MB
// file of short lines opened to its first frame, with the memory it took and a keystroke in it.
void editorFloorRows(const ProbeRunner &runner)
{
    progress(u"editor: idle on a 100 000-character line, and a 16 MB file opened, against a plain "
             u"text widget"_qs);
    // A failed probe becomes an empty object, which the callers test with isEmpty before reading
    // any figure from it.
    const auto probe = [&runner](const QString &mode, const QString &widget) {
        const auto doc = runner.json(u"bench_editor"_qs, {mode, widget}, 300);
        return doc ? doc->object() : QJsonObject();
    };
    const QJsonObject idleEditor = probe(u"idle"_qs, u"editor"_qs);
    const QJsonObject idlePlain = probe(u"idle"_qs, u"plain"_qs);
    // A failed idle probe costs just its own row; the opening of the large file is still measured
    // below.
    if (idleEditor.isEmpty() || idlePlain.isEmpty()) {
        rows.push_back({u"Editor idle"_qs, u"probe failed"_qs, {}, {}, {}, false});
    } else {
        // Processor seconds over elapsed seconds: 0.05 s used in 10 s is 0.005, printed as 0.5 %.
        const auto share = [](const QJsonObject &r) {
            return r.value(u"cpuS"_qs).toDouble() / r.value(u"wallS"_qs).toDouble();
        };
        const double editor = share(idleEditor);
        const double plain = share(idlePlain);
        rows.push_back({u"Editor idle, the cursor blinking in a line of 100 000 characters"_qs,
                        fmt(100 * editor, 2) + u" % of a core"_qs,
                        u"plain text widget "_qs + fmt(100 * plain, 2) + u" %"_qs,
                        times(editor / plain), u"≤ 1.25×"_qs, editor <= 1.25 * plain});
    }
    const QJsonObject openEditor = probe(u"open"_qs, u"editor"_qs);
    const QJsonObject openPlain = probe(u"open"_qs, u"plain"_qs);
    if (openEditor.isEmpty() || openPlain.isEmpty()) {
        rows.push_back({u"Editor opening 16 MB"_qs, u"probe failed"_qs, {}, {}, {}, false});
        return;
    }
    const double editorMs = openEditor.value(u"openMs"_qs).toDouble();
    const double plainMs = openPlain.value(u"openMs"_qs).toDouble();
    rows.push_back({u"Editor: a 16 MB file of short lines opened to its first frame"_qs,
                    fmt(editorMs, 0) + u" ms"_qs,
                    u"plain text widget "_qs + fmt(plainMs, 0) + u" ms"_qs,
                    times(editorMs / plainMs), u"≤ 1.1×"_qs, editorMs <= 1.1 * plainMs});
    // Judged against one frame and not against the plain widget, whose time is shown beside it:
    // the editor also re-typesets the preview.
    const double typedMs = openEditor.value(u"keystrokeMs"_qs).toDouble();
    rows.push_back({u"Editor: a keystroke in the 16 MB file to its painted frame, the preview "
                    u"re-typeset"_qs,
                    fmt(typedMs, 2) + u" ms"_qs,
                    u"plain text widget "_qs + fmt(openPlain.value(u"keystrokeMs"_qs).toDouble(), 2)
                        + u" ms"_qs,
                    times(typedMs / 16.7), u"< 16.7 ms (a 60 Hz frame)"_qs, typedMs < 16.7});
    // The growth from before the file was opened to the peak, in MiB: 51200 KiB before and 153600
    // KiB at the peak make 100.
    const auto taken = [](const QJsonObject &r) {
        return (r.value(u"peakKiB"_qs).toDouble() - r.value(u"beforeKiB"_qs).toDouble()) / 1024;
    };
    const double editorMiB = taken(openEditor);
    const double plainMiB = taken(openPlain);
    rows.push_back({u"Editor: memory the 16 MB file took (peak resident set, less the window's)"_qs,
                    fmt(editorMiB, 0) + u" MiB"_qs,
                    u"plain text widget "_qs + fmt(plainMiB, 0) + u" MiB"_qs,
                    times(editorMiB / plainMiB), u"≤ 1.1×"_qs, editorMiB <= 1.1 * plainMiB});
}

// Lets one probe do a real run and a polling wait, then reports two things from its answer: the
// processor share of both, and how far each wait of the run was from its intended length.
void runRows(const ProbeRunner &runner, const QStringList &fileArgs)
{
    // The expected length in seconds, 4 times the speed's factor plus 2 for each problem: a factor
    // of 1.5 adds 8. The entries of runSpeeds must be valid indexes into speedChoices.
    double total = 0;
    for (const QString &s : runSpeeds)
        total += 4 * kazumiru::speedChoices[std::size_t(s.toInt())].factor + 2;
    progress(u"a real drill run of %1 problems, %2 s"_qs.arg(runSpeeds.size()).arg(total));
    // The probe gets the grade, the file and then the list of speeds. The last argument follows
    // the expected length, so a longer list of speeds raises it too.
    const auto doc = runner.json(u"bench_run"_qs, fileArgs + runSpeeds, int(total) + 60);
    if (!doc) {
        rows.push_back({u"Drill run"_qs, u"probe failed"_qs, {}, {}, {}, false});
        return;
    }
    const QJsonObject r = doc->object();
    const double runShare = r.value(u"runCpuS"_qs).toDouble() / r.value(u"runWallS"_qs).toDouble();
    const double pollShare
        = r.value(u"pollCpuS"_qs).toDouble() / r.value(u"pollWallS"_qs).toDouble();
    // The goal is absolute, below 1 % of a core; the polling wait is the contrast and does not
    // affect the verdict. 0.15 s used over a run of 75 s is 0.2 %.
    rows.push_back({u"Processor during a %1 s run, answers on"_qs.arg(
                        fmt(r.value(u"runWallS"_qs).toDouble(), 1)),
                    fmt(100 * runShare, 3) + u" % of a core"_qs,
                    u"polling wait "_qs + fmt(100 * pollShare, 1) + u" %"_qs,
                    times(runShare / pollShare, 4), u"< 1 % of a core"_qs, runShare < 0.01});

    // The waits that share one row, in milliseconds. intended keeps the value of the last problem
    // added, so waits may be grouped here only if they were meant to be equally long.
    struct Waits
    {
        std::vector<double> actual, error;
        double intended = 0;
    };
    // Keyed by the speed as text with one decimal, which also sets the order of the rows. Speeds
    // that differ only in the second decimal would fall together.
    std::map<QString, Waits> questions;
    Waits answers;
    for (const QJsonValue v : r.value(u"problems"_qs).toArray()) {
        const QJsonObject p = v.toObject();
        const QString speed = fmt(p.value(u"speed"_qs).toDouble(), 1);
        // Creates the group at the first problem of a speed; a speed that is run twice adds to the
        // same group.
        Waits &q = questions[speed];
        q.intended = p.value(u"questionIntendedMs"_qs).toDouble();
        q.actual.push_back(p.value(u"questionActualMs"_qs).toDouble());
        // The distance without its sign, so that early and late waits do not cancel out: 3998 and
        // 4002 ms against 4000 both count as 2.
        q.error.push_back(std::abs(q.actual.back() - q.intended));
        // The answer's waits form one group over the whole run, whatever speed the question had.
        answers.intended = p.value(u"answerIntendedMs"_qs).toDouble();
        answers.actual.push_back(p.value(u"answerActualMs"_qs).toDouble());
        answers.error.push_back(std::abs(answers.actual.back() - answers.intended));
    }
    // The verdict rests on the errors, and both limits must hold: one wait 20 ms off fails the row
    // even if the median is perfect. The ratio column compares the median length itself with the
    // intended one, so 4002 ms for 4000 shows as 1.0005.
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

// Takes the first "model name" line, since the file repeats it for each logical processor, and
// keeps the text after the colon. Where there is no such file or line, the table's heading gets
// the fallback text.
QString cpuModel()
{
    QFile f(u"/proc/cpuinfo"_qs);
    // Read in one go: files under /proc report a size of 0, so a loop that asks for the end of the
    // file could stop before its first line.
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

// Sets up the samples, runs the sections one after another so that the probes do not compete for
// the processor, and prints the collected rows. Exit code 2 means the samples could not be
// prepared and no probe was started; after that the table decides between 0 and 1.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString bin = QCoreApplication::applicationDirPath();
    const QString examples
        = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KAZUMIRU_EXAMPLES_DIR);

    // The probes run in a copy of the grade folders, as the program runs in its own folder.
    QTemporaryDir work;
    // The folder is removed when work goes out of scope, so it has to outlive every runner that
    // starts probes in it.
    if (!work.isValid() || !copyTree(examples, work.path())) {
        std::fprintf(stderr, "bench: cannot copy %s\n", qUtf8Printable(examples));
        return 2;
    }
    int largestGrade = -1;
    QString largestFile;
    // Starts below zero so that even an empty sample can be chosen. Of several files of the same
    // size the first one found stays, because the comparison is strict.
    qint64 largestSize = -1;
    for (int g = 0; g < kazumiru::gradeCount; ++g) {
        const QDir dir(work.filePath(kazumiru::toQString(kazumiru::gradeFolderName(g))));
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
    // The probes take the grade as its index and the file by its bare name, in this order.
    const QStringList fileArgs = {QString::number(largestGrade), largestFile};
    // A problem with a root over a fraction and a root in a fraction part keeps every slot
    // busy for the layout pass.
    QStringList layoutArgs = fileArgs + QStringList {u"2"_qs};
    // The check is needed because another examples folder may lack this sample; the largest file
    // then serves instead. The index 4 has to stand for the folder named in the check, so change
    // the two together.
    if (QFileInfo::exists(work.filePath(u"発展/02_根号と有理化.txt"_qs)))
        layoutArgs = {u"4"_qs, u"02_根号と有理化.txt"_qs, u"2"_qs};

    // A copy of the environment for the child processes; this process's own variables stay as they
    // are.
    QProcessEnvironment offscreen = QProcessEnvironment::systemEnvironment();
    offscreen.insert(u"QT_QPA_PLATFORM"_qs, u"offscreen"_qs);
    const ProbeRunner runner(bin, work.path(), offscreen);
    startupRows(u"offscreen"_qs, runner, fileArgs);
    // The server is declared in the condition so that it lives until the end of the whole if
    // statement: it is still up while the X probes run and gone before the sections below, which
    // use the offscreen runner.
    if (const kazumiru::XServer xvfb; xvfb.isRunning()) {
        QProcessEnvironment x = QProcessEnvironment::systemEnvironment();
        x.insert(u"QT_QPA_PLATFORM"_qs, u"xcb"_qs);
        x.insert(u"DISPLAY"_qs, xvfb.display());
        startupRows(u"Xvfb"_qs, ProbeRunner(bin, work.path(), x), fileArgs);
    } else {
        progress(u"no Xvfb: start-up under X skipped"_qs);
    }
    // Unlike the window probes, this one needs the full path of the sample, built from the same
    // grade and file name.
    notationRows(runner,
                 work.filePath(kazumiru::toQString(kazumiru::gradeFolderName(largestGrade)) + u'/'
                               + largestFile));
    layoutRows(runner, layoutArgs);
    editorRows(runner);
    editorFloorRows(runner);
    runRows(runner, fileArgs);

    const bool allMet = printTable(
        u"Measured on %1, %2 logical processors; Qt %3; largest sample: %4/%5 (%6 bytes)."_qs
            .arg(cpuModel())
            .arg(QThread::idealThreadCount())
            .arg(QString::fromLatin1(qVersion()),
                 kazumiru::toQString(kazumiru::gradeFolderName(largestGrade)), largestFile)
            .arg(largestSize),
        rows);
    return allMet ? 0 : 1;
}
