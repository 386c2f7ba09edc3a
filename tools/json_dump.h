#pragma once

#include "file_check.h"

#include <QByteArray>
#include <QString>

namespace kazumiru::check {

// One JSON object per line pair, keys in a fixed order, UTF-8 without extra whitespace, each
// ended by a line feed: what the typesetters produce when the pair is shown.
QByteArray dumpPairs(const QString &fileName, const LoadedFile &loaded);

} // namespace kazumiru::check
