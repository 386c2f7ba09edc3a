#include "notation/full_width.h"

#include <array>

namespace kazumiru {

namespace {

constexpr char16_t firstHalfKatakana = 0xFF61; // "｡"
constexpr char16_t lastHalfKatakana = 0xFF9F; // "ﾟ"

// Full-width counterparts of U+FF61..U+FF9F, one for one. The voicing marks become the
// spacing marks "゛" and "゜", so a half-width "ｶﾞ" shows as two cells like it was typed.
constexpr std::array<char16_t, lastHalfKatakana - firstHalfKatakana + 1> wideKatakana = {
    0x3002, 0x300C, 0x300D, 0x3001, 0x30FB, 0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9,
    0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2, 0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB,
    0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9, 0x30BB, 0x30BD, 0x30BF, 0x30C1,
    0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE, 0x30CF, 0x30D2, 0x30D5,
    0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6, 0x30E8, 0x30E9,
    0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3, 0x309B, 0x309C,
};

} // namespace

bool isNarrow(char16_t c)
{
    return (c >= 0x20 && c <= 0x7E) || (c >= firstHalfKatakana && c <= lastHalfKatakana);
}

char16_t toFullWidth(char16_t c)
{
    if (c == u' ')
        return u'\u3000';
    if (c >= 0x21 && c <= 0x7E)
        return static_cast<char16_t>(c - 0x21 + 0xFF01);
    if (c >= firstHalfKatakana && c <= lastHalfKatakana)
        return wideKatakana[c - firstHalfKatakana];
    return c;
}

std::u16string toFullWidth(std::u16string_view text)
{
    std::u16string wide;
    wide.reserve(text.size());
    for (char16_t c : text)
        wide.push_back(toFullWidth(c));
    return wide;
}

} // namespace kazumiru
