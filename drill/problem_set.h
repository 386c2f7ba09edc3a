#pragma once

// The loaded set as the runs use it, and everything a load goes through on the way: the
// file's bytes decoded and split into lines (problem_file.h), the line tables
// (line_table.h), and the numbers the panel prints (panel_number.h).
#include "drill/line_table.h"
#include "drill/problem_file.h"
#include "notation/panel_number.h"

#include <algorithm>
#include <functional>

namespace kazumiru {

// The loaded set: the lines in file order and their random-order copy.
struct ProblemSet
{
    LineTable problem; // problemLines, lineKinds
    LineTable shuffled; // shuffledLines, shuffledKinds
    int lineCount = 0;

    // The problems the count header prints: the pairs after the title pair, none until one
    // follows it.
    int problemCount() const { return std::max(0, lineCount / 2 - 1); }

    // Writes slots 0 to lineCount - 1 of both tables; the rest keep what they held.
    void load(const ProblemFile &file);
};

// Repeats the set's problems behind it up to slot 201.
void fillTail(LineTable &table, int lineCount);
// 21 swaps of whole problem pairs on the table's current order; random() is uniform in [0, 1).
void shufflePairs(LineTable &table, int lineCount, const std::function<double()> &random);

} // namespace kazumiru
