// Typesetting a question and its answer, and loading a full problem file.
#include "drill/loaded_file.h"
#include "drill/problem_set.h"
#include "notation/typesetter.h"
#include "platform/qt/local_files.h"
#include "platform/qt/qt_problem_file.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace kazumiru;

void typesetPair(benchmark::State &state, const std::u16string &question,
                 const std::u16string &answer, LineKind kind)
{
    for (auto _ : state) {
        const DisplayValue display
            = kazumiru::typesetPair({question, kind}, ShownLine {answer, kind});
        benchmark::DoNotOptimize(display);
    }
}

// Every construct at once, repeated: roots inside both parts of a fraction, a root over a
// fraction, exponents ending in ":", a main-line root, decimals and all operators.
std::u16string worstCase()
{
    const std::u16string piece = u"[r12:/r3:]+r[25/49]x^12:-r5:*(a.5)^2/";
    std::u16string line;
    while (line.size() < 200)
        line += piece;
    line.resize(200);
    return line;
}

BENCHMARK_CAPTURE(typesetPair, text, std::u16string(u"中学１年　正負の数"),
                  std::u16string(u"加法・減法・乗法・除法"), LineKind::WideText);
BENCHMARK_CAPTURE(typesetPair, plain, std::u16string(u"3x+5=20"), std::u16string(u"x=5"),
                  LineKind::Notation);
BENCHMARK_CAPTURE(typesetPair, exponents, std::u16string(u"(a+b)^2-x^12"),
                  std::u16string(u"a^2+2ab+b^2-x^12"), LineKind::Notation);
BENCHMARK_CAPTURE(typesetPair, fractions, std::u16string(u"[2/3]+[5/6]"), std::u16string(u"1[1/2]"),
                  LineKind::Notation);
BENCHMARK_CAPTURE(typesetPair, rootOverFraction, std::u16string(u"r[8/9]"),
                  std::u16string(u"[2r2:/3]"), LineKind::Notation);
BENCHMARK_CAPTURE(typesetPair, worst200, worstCase(), worstCase(), LineKind::Notation);

// A line of n characters built from a ten-character mix, as question and as answer.
void typesetLength(benchmark::State &state)
{
    const std::u16string piece = u"x^2+[1/3]-";
    std::u16string line;
    while (line.size() < size_t(state.range(0)))
        line += piece;
    line.resize(size_t(state.range(0)));
    typesetPair(state, line, line, LineKind::Notation);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(typesetLength)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

// A file of 201 lines in code page 932, CRLF: the largest sample's title pair and problems,
// repeated; every line of it is read.
class FullFile : public benchmark::Fixture
{
public:
    void SetUp(const benchmark::State &) override
    {
        if (!path.isEmpty())
            return;
        QFile sample(QString::fromUtf8(qgetenv("KAZUMIRU_BENCH_SAMPLE")));
        QList<QByteArray> lines;
        if (sample.open(QIODevice::ReadOnly))
            lines = sample.readAll().split('\n');
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        if (lines.size() < 4)
            lines = {"title\r", "subtitle\r", "[1/2]+[1/3]\r", "[5/6]\r"};
        QByteArray bytes;
        for (int i = 0; i < maxFileLines; ++i)
            bytes += (i < lines.size() ? lines[i] : lines[2 + (i - 2) % (lines.size() - 2)]) + '\n';
        path = dir.filePath(u"201.txt"_qs);
        QFile out(path);
        if (out.open(QIODevice::WriteOnly))
            out.write(bytes);
    }

    static inline QTemporaryDir dir;
    static inline QString path;
};

// The floor: the file's bytes read, nothing decoded.
BENCHMARK_F(FullFile, readBytes)(benchmark::State &state)
{
    for (auto _ : state) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            state.SkipWithError("cannot open");
        benchmark::DoNotOptimize(file.readAll());
    }
}

// Read in pieces, split, decoded, classified into the line tables.
BENCHMARK_F(FullFile, load201)(benchmark::State &state)
{
    for (auto _ : state) {
        const LoadedFile loaded = kazumiru::load(openFile(path).get(), path);
        if (loaded.error != ReadError::None
            || loaded.file.lines.size() != std::size_t(maxFileLines))
            state.SkipWithError("cannot read");
        benchmark::DoNotOptimize(loaded);
    }
}

} // namespace

BENCHMARK_MAIN();
