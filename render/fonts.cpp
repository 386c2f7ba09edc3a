#include "fonts.h"

#include <QStringList>

namespace kazumiru {

void installFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // First installed wins. The slot faces keep full-width exactly twice half-width; the brush
    // face is not fixed-pitch, which the slot labels' column grid absorbs.
    QFont::insertSubstitutions(mincho, QStringList {u"Ume Mincho"_qs, u"IPAMincho"_qs});
    QFont::insertSubstitutions(
        gyosho, QStringList {u"KouzanBrushFontGyousyo"_qs, u"SetoFont"_qs, u"IPAMincho"_qs});
    QFont::insertSubstitutions(pGothic, QStringList {u"Ume P Gothic"_qs, u"IPAPGothic"_qs});
    QFont::insertSubstitutions(pMincho, QStringList {u"IPAPMincho"_qs, u"Ume P Mincho"_qs});
}

QFont designFont(const QString &family, double points, bool italic)
{
    QFont font(family);
    font.setPointSizeF(points);
    font.setItalic(italic);
    return font;
}

} // namespace kazumiru
