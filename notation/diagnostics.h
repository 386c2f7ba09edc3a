#pragma once

#include <string_view>
#include <vector>

namespace kazumiru {

// Notation that the typesetters accept but that shows differently from what the author
// most likely meant. The typesetter's own pass finds them, so a checker and the display
// can never disagree about what is well-formed.
enum class NotationIssueKind {
    MalformedFraction, // a "[" without a "/" and then a "]" after it: shown as "［"
    RootAtEndOfPart, // a fraction part's last "r" is its last character: shown as "ｒ"
    UnclosedRoot, // a root over a run still open at the end of the line (no ":")
    TrailingCaret, // an exponent opened by "^" that received no character
    TrailingRoot, // the line ends with "r": a root sign over nothing
    StrayColon, // a ":" that closes no root and spaces no exponent: not shown at all
    CaretInFraction, // a "^" inside a fraction part: shown as "＾", nothing raised
    RootEndsOnLast, // a fraction part's root ends on a last character other than ":", lost
    CaretBeforeOperator, // an exponent ended by "+", "-", "*" or "/" before it got a character
    BracketInFraction, // a "[" inside a fraction part: shown as "［", fractions do not nest
    DisplayForm, // "√", "²", "³", "½", "÷" or "×" typed where the notation has its own way
    CaretBeforeFraction, // a "^" before a fraction: the fraction stays down, what follows rises
};

struct NotationIssue
{
    int position = 0; // 1-based, of the character the issue is about
    NotationIssueKind kind = NotationIssueKind::MalformedFraction;
    bool operator==(const NotationIssue &) const = default;
};

// Issues of a Notation line as the question (questionSide) or the answer typesetter reads it;
// the two differ only in how "r[" is read.
std::vector<NotationIssue> diagnoseNotation(std::u16string_view line, bool questionSide);

// 1-based positions of the "r"s that an answer line writes directly before a fraction. The
// answer panel has no large root sign: each shows as a small "√" in front of a fraction with
// no bar over it, its overline open over what follows the fraction.
std::vector<int> smallRootsBeforeFractions(std::u16string_view answerLine);

} // namespace kazumiru
