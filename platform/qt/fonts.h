#pragma once

#include "render/design_faces.h"

#include <QFont>
#include <QString>

namespace kazumiru {

inline const QString pGothic = QString::fromStdU16String(std::u16string(faces::pGothic));
inline const QString pMincho = QString::fromStdU16String(std::u16string(faces::pMincho));
inline const QString mincho = QString::fromStdU16String(std::u16string(faces::mincho));
inline const QString gyosho = QString::fromStdU16String(std::u16string(faces::gyosho));

// Maps the design's typeface names onto the Japanese faces Debian ships, so the controls keep
// asking for the names the design gives.
void installFontSubstitutes();

// The first installed substitute of a design name (the name itself when none is installed).
// Asking for an installed family spares Qt a fontconfig fallback search for the missing design
// name before it tries the substitutes; the pixels are the same. A family whose faces are drawn
// from readable copies (readable_faces.h) has them registered before it is first asked for.
QString installedFamily(const QString &designName);

QFont designFont(const QString &family, double points, bool italic = false);

} // namespace kazumiru
