#pragma once

#include <string>
#include <string_view>

namespace kazumiru::web {

// The CSS font families a design face is drawn in on the page, first found wins: the design's
// own name, which the site's web fonts are declared under, then the faces the desktop takes
// for it on Debian, then the browser's generic family.
std::u16string cssFamilies(std::u16string_view designName);

// A CSS font: "italic 64px <families>", the size in whole pixels as the desktop's fonts are.
std::u16string cssFont(std::u16string_view designName, double pixels, bool italic);

} // namespace kazumiru::web
