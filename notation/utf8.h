#pragma once

// UTF-16 text as UTF-8 bytes, for what leaves the core as bytes: dumps, settings files, the
// page's paths.
#include <string>
#include <string_view>

namespace kazumiru {

void appendUtf8(std::string &out, char32_t c);

// A lone surrogate has no UTF-8: it is written as U+FFFD, which a reader keeps.
std::string toUtf8(std::u16string_view text);

} // namespace kazumiru
