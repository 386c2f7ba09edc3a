#include "notation/notation_tokens.h"

#include "notation/notation_pass.h"

namespace kazumiru {

std::vector<NotationToken> notationTokens(std::u16string_view line, bool questionSide)
{
    // The tokens come from the pass that typesets the line, so the colours cannot read it
    // otherwise than the panel shows it. What a token means never depends on the state a
    // question leaves its answer, so a fresh display will do.
    DisplayValue display;
    std::vector<NotationToken> tokens;
    runNotationPass(questionSide ? questionProfile : answerProfile, line, display, nullptr, nullptr,
                    &tokens);
    return tokens;
}

} // namespace kazumiru
