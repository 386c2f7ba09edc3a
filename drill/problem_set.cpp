#include "drill/problem_set.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kazumiru {

namespace {

// The tail fill stops here; slots 202 and 203 stay empty for good.
constexpr int lastTailSlot = 201;

constexpr int swapsPerShuffle = 21;

void swapSlots(LineTable &table, int a, int b)
{
    std::swap(table.lines[a], table.lines[b]);
    std::swap(table.kinds[a], table.kinds[b]);
}

// A problem number 1 to problems from a draw in [0, 1); a draw of exactly 1 (or anything
// outside the range) must not reach past the last problem.
int drawProblem(int problems, double draw)
{
    if (!(draw >= 0.0))
        draw = 0.0;
    const double scaled = std::floor(problems * std::min(draw, 1.0));
    return std::clamp(int(scaled), 0, problems - 1) + 1;
}

} // namespace

void ProblemSet::load(const ProblemFile &file)
{
    lineCount = int(std::min<std::size_t>(file.lines.size(), maxFileLines));
    for (int n = 0; n < lineCount; ++n) {
        const ClassifiedLine line = classifyLine(file.lines[std::size_t(n)]);
        problem.lines[n] = line.text;
        problem.kinds[n] = line.kind;
        shuffled.lines[n] = line.text;
        shuffled.kinds[n] = line.kind;
    }
}

void fillTail(LineTable &table, int lineCount)
{
    lineCount = std::clamp(lineCount, 0, maxFileLines);
    // An odd set of 5 or more lines ends in a question without an answer: leave it out, so
    // the repeats are whole problems and no question is ever shown as an answer.
    const int cycleEnd = (lineCount % 2 == 1 && lineCount >= 5) ? lineCount - 1 : lineCount;
    // With 2 lines or fewer j never wraps and walks up to slot 203 at most, read through
    // lineAt so that even a miscount cannot leave the table.
    int j = 2;
    for (int i = cycleEnd; i <= lastTailSlot; ++i) {
        table.lines[i] = table.lineAt(j);
        table.kinds[i] = table.kindAt(j);
        ++j;
        if (j == cycleEnd)
            j = 2;
    }
}

void shufflePairs(LineTable &table, int lineCount, const std::function<double()> &random)
{
    const int problems = std::clamp(lineCount, 0, maxFileLines) / 2 - 1;
    if (problems < 1)
        return;
    for (int swap = 0; swap < swapsPerShuffle; ++swap) {
        const double first = random();
        const double second = random();
        const int a = drawProblem(problems, first);
        const int b = drawProblem(problems, second);
        swapSlots(table, 2 * a, 2 * b);
        swapSlots(table, 2 * a + 1, 2 * b + 1);
    }
}

} // namespace kazumiru
