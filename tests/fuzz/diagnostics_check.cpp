#include "fuzz_checks.h"
#include "fuzz_input.h"

#include "notation/diagnostics.h"

#include <algorithm>

namespace kazumiru::fuzz {

void checkDiagnostics(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return;
    const bool questionSide = (data[0] & 1) != 0;
    std::size_t from = 1;
    const std::u16string line = readUnits(data, size, from);
    const std::vector<NotationIssue> issues = diagnoseNotation(line, questionSide);

    // Each issue points at a character of the line; the list is in line order, and a
    // character has at most one issue of each kind.
    for (const NotationIssue &issue : issues) {
        KAZUMIRU_FUZZ_REQUIRE(issue.position >= 1);
        KAZUMIRU_FUZZ_REQUIRE(static_cast<std::size_t>(issue.position) <= line.size());
    }
    KAZUMIRU_FUZZ_REQUIRE(std::is_sorted(
        issues.begin(), issues.end(),
        [](const NotationIssue &a, const NotationIssue &b) { return a.position < b.position; }));
    KAZUMIRU_FUZZ_REQUIRE(std::adjacent_find(issues.begin(), issues.end()) == issues.end());
    // The pass keeps no state between calls: a second reading lists the same issues.
    KAZUMIRU_FUZZ_REQUIRE(diagnoseNotation(line, questionSide) == issues);
}

} // namespace kazumiru::fuzz
