#pragma once

#include "drill/line_table.h"
#include "drill/problem_set.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Which problems a sheet holds and in what order, as a run over the loaded set chooses them;
// standard C++, so the window, kazumiru-print and the web page make the same sheet.
namespace kazumiru::worksheet {

// A run reads problems from slots 2n and 2n + 1 of its table, which the tail fill reaches up
// to slot 201: a run shows 100 problems with lines at most, and so does a sheet.
inline constexpr int maxSheetProblems = tableSlots / 2 - 2;

struct SheetTable
{
    LineTable table; // the title pair, then problem n at 2n and its answer at 2n + 1
    int problems = 0; // how many problems the sheet numbers, from 1
};

// The table a run over the freshly loaded set would read, prepared as the run prepares it, and
// the problems the count text asks for. A count beyond the set repeats it from its start, as a
// run does, up to maxSheetProblems; an empty set gives none.
SheetTable sheetTable(const ProblemSet &set, std::optional<std::uint64_t> seed,
                      std::u16string_view countText);

} // namespace kazumiru::worksheet
