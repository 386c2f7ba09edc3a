#pragma once

#include <string>
#include <string_view>

namespace kazumiru {

// The number at the start of the count box's text (0 when there is none or it is unusable);
// "すべて" is every problem of a set of lineCount lines.
double chooseCount(std::u16string_view countText, int lineCount);

// A number as the display panel prints it among texts: a sign place (blank or "-"), the
// digits, and one blank after them.
std::u16string panelNumber(double value);
// The same without the blank after the digits, as the resume label shows it.
std::u16string signedNumber(double value);

} // namespace kazumiru
