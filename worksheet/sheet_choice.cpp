#include "worksheet/sheet_choice.h"

#include "drill/run_random.h"
#include "notation/panel_number.h"

#include <algorithm>
#include <cmath>

namespace kazumiru::worksheet {

SheetTable sheetTable(const ProblemSet &set, std::optional<std::uint64_t> seed,
                      std::u16string_view countText)
{
    // The random copy starts in file order, and earlier runs' shuffles do not count.
    SheetTable sheet {set.problem, 0};
    if (seed)
        shufflePairs(sheet.table, set.lineCount, uniformRandom(*seed));
    fillTail(sheet.table, set.lineCount);
    // An empty set has nothing to repeat: a count beyond it would only number empty lines.
    if (set.problemCount() < 1)
        return sheet;
    const double count = chooseCount(countText, set.lineCount);
    sheet.problems = std::clamp(int(std::floor(std::min(count, double(maxSheetProblems)))), 0,
                                maxSheetProblems);
    return sheet;
}

} // namespace kazumiru::worksheet
