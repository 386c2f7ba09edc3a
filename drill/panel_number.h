#pragma once

#include <QString>

namespace kazumiru {

// The number at the start of the count box's text (0 when there is none or it is unusable);
// "すべて" is every problem of a set of lineCount lines.
double chooseCount(const QString &countText, int lineCount);

// A number as the display panel prints it among texts: a sign place (blank or "-"), the
// digits, and one blank after them.
QString panelNumber(double value);
// The same without the blank after the digits, as the resume label shows it.
QString signedNumber(double value);

} // namespace kazumiru
