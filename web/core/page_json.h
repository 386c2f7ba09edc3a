#pragma once

#include <string>
#include <string_view>

namespace kazumiru::web {

// A JSON string of the text (quotes, backslashes and control characters escaped), in UTF-16
// units for the page's JSON.parse.
void appendJsonText(std::u16string &out, std::u16string_view text);

} // namespace kazumiru::web
