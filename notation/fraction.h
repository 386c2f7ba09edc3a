#pragma once

#include "notation/typesetter.h"

#include <cstddef>
#include <string_view>

namespace kazumiru {

// Where a "[" finds its "/" and its "]", counted from the "[" itself as 1; 0 when absent.
struct FractionSpan
{
    std::size_t slashOffset = 0;
    std::size_t closeOffset = 0;
    bool wellFormed() const { return slashOffset > 0 && closeOffset > slashOffset; }
};

// Finds the span of the fraction a "[" opens. It remembers the last "/" and "]" it found,
// so a line full of stray "[" costs one scan, not one per "[".
class FractionFinder
{
public:
    explicit FractionFinder(std::u16string_view text) : m_text(text) { }
    FractionSpan find(std::size_t openIndex); // 0-based index of the "["

private:
    std::size_t next(char16_t c, std::size_t from, std::size_t &cachedFrom, std::size_t &cached);

    std::u16string_view m_text;
    std::size_t m_slashFrom = std::u16string_view::npos;
    std::size_t m_slash = std::u16string_view::npos;
    std::size_t m_closeFrom = std::u16string_view::npos;
    std::size_t m_close = std::u16string_view::npos;
};

// The two parts of a well-formed fraction and the root each one holds.
struct FractionParts
{
    std::u16string_view numerator;
    std::u16string_view denominator;
    std::size_t numRootPos = 0; // 1-based index of the part's root "r"; 0 when it has none
    std::size_t denRootPos = 0;
    // A last "r" that is its part's last character closes nothing; the part is then shown
    // as plain text with that "r" as "ｒ", so the author sees what was written.
    std::size_t numStrayRoot = 0; // 1-based index of such an "r"; 0 when there is none
    std::size_t denStrayRoot = 0;
};

FractionParts fractionParts(std::u16string_view text, std::size_t openIndex, FractionSpan span);

// 1-based index of the last "r" of a part, 0 when there is none.
std::size_t lastRootIndex(std::u16string_view part);

// A plain fraction: roots inside the parts get their sign and the overline on slots 4 and 5.
// Returns how many units it put in front of the whole upper bar line, which moves what the
// line held before.
std::size_t layFraction(PanelValue &panel, const FractionParts &parts);

// A fraction under the large root sign: the overline runs over the numerator on slot 4 and
// roots inside the parts are not read.
void layFractionUnderRoot(PanelValue &panel, const FractionParts &parts);

} // namespace kazumiru
