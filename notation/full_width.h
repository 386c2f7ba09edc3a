#pragma once

#include <string>
#include <string_view>

namespace kazumiru {

// Characters that have a full-width form: printable ASCII (the space included) and
// half-width katakana. A line holding none of them is plain wide text.
bool isNarrow(char16_t c);

// The full-width form of one UTF-16 unit; characters without one are returned unchanged.
char16_t toFullWidth(char16_t c);
std::u16string toFullWidth(std::u16string_view text);

} // namespace kazumiru
