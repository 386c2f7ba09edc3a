#include "diagnostics.h"

#include "notation_pass.h"

namespace kazumiru {

std::vector<NotationIssue> diagnoseNotation(std::u16string_view line, bool questionSide)
{
    // The issues are what the typesetter itself noticed; the scratch display is thrown away.
    DisplayValue scratch;
    std::vector<NotationIssue> issues;
    runNotationPass(questionSide ? questionProfile : answerProfile, line, scratch, &issues);
    return issues;
}

} // namespace kazumiru
