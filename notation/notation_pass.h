#pragma once

#include "notation/diagnostics.h"
#include "notation/notation_boxes.h"
#include "notation/notation_tokens.h"
#include "notation/typesetter.h"

#include <string_view>
#include <vector>

namespace kazumiru {

// What the question and the answer panel do differently with the same notation.
struct PanelProfile
{
    PanelValue DisplayValue::*panel;
    bool halfWidthBrackets; // "(", ")", "." stay half-width, with half-width blanks beside
    bool colonClosesDecimal; // ":" after a "." adds half a column and clears decimalSeen
    bool exponentGapOnUpper; // the half column after an exponent before ":" reaches slot 1
    bool rootOverFraction; // "r[" shows the large root sign in front of the fraction
};

inline constexpr PanelProfile questionProfile {&DisplayValue::question, false, false, true, true};
// The answer panel has no large root sign, so "r[" is a root over a run there.
inline constexpr PanelProfile answerProfile {&DisplayValue::answer, true, true, false, false};

// One left-to-right pass over a Notation line, appending to the profile's panel. Issues, when
// asked for, are collected while the pass decides how to show the line, and so are the
// 1-based positions of roots set before a fraction without the large sign, and the tokens
// an editor colours, in line order, and the boxes a textbook layout sets (of a text without
// characters beyond the basic plane: the boxes hold the units the pass reads).
void runNotationPass(const PanelProfile &profile, std::u16string_view text, DisplayValue &display,
                     std::vector<NotationIssue> *issues = nullptr,
                     std::vector<int> *smallRoots = nullptr,
                     std::vector<NotationToken> *tokens = nullptr, MathBoxBuilder *boxes = nullptr);

} // namespace kazumiru
