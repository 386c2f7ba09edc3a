#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kazumiru {

// The characters of a notation line that do more than show themselves, as the typesetters
// read them, so that an editor can colour what each one does.
enum class TokenKind {
    Exponent, // a "^" and the characters it raises
    Fraction, // the "[", "/" and "]" of a fraction
    Root, // an "r" that becomes a root sign and the ":" (or last character of a part) closing it
    Mark, // an "&"
};

struct NotationToken
{
    std::size_t index = 0; // 0-based UTF-16 index
    TokenKind kind = TokenKind::Exponent;
    bool operator==(const NotationToken &) const = default;
};

// Tokens of a Notation line, in line order, as the question (questionSide) or the answer
// typesetter reads it.
std::vector<NotationToken> notationTokens(std::u16string_view line, bool questionSide);

} // namespace kazumiru
