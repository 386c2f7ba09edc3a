#include "notation/diagnostics.h"

#include "notation/notation_pass.h"

#include <algorithm>

namespace kazumiru {

std::vector<NotationIssue> diagnoseNotation(std::u16string_view line, bool questionSide)
{
    // The issues are what the typesetter itself noticed; the scratch display is thrown away.
    DisplayValue scratch;
    std::vector<NotationIssue> issues;
    runNotationPass(questionSide ? questionProfile : answerProfile, line, scratch, &issues);
    // Open ends are only known after the pass; list everything in reading order.
    std::stable_sort(
        issues.begin(), issues.end(),
        [](const NotationIssue &a, const NotationIssue &b) { return a.position < b.position; });
    return issues;
}

std::vector<int> smallRootsBeforeFractions(std::u16string_view answerLine)
{
    DisplayValue scratch;
    std::vector<int> positions;
    runNotationPass(answerProfile, answerLine, scratch, nullptr, &positions);
    return positions;
}

} // namespace kazumiru
