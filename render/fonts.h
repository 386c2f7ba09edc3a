#pragma once

#include <QFont>
#include <QString>

namespace kazumiru {

inline const QString pGothic = u"ＭＳ Ｐゴシック"_qs; // captions and the panel's header
inline const QString pMincho = u"ＭＳ Ｐ明朝"_qs; // greetings
inline const QString mincho = u"ＭＳ 明朝"_qs; // slots without letters, the root sign
inline const QString gyosho = u"HG行書体"_qs; // slots with letters, the bar lines

// Maps the design's typeface names onto the Japanese faces Debian ships, so the controls keep
// asking for the names the design gives.
void installFontSubstitutes();

// The first installed substitute of a design name (the name itself when none is installed).
// Asking for an installed family spares Qt a fontconfig fallback search for the missing design
// name before it tries the substitutes; the pixels are the same.
QString installedFamily(const QString &designName);

QFont designFont(const QString &family, double points, bool italic = false);

} // namespace kazumiru
