#include "platform/qt/fonts.h"

#include "platform/qt/readable_faces.h"

#include <QFontDatabase>
#include <QHash>
#include <QStringList>

namespace kazumiru {

void installFontSubstitutes()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // First installed wins. The slot faces keep full-width exactly twice half-width; the brush
    // face is not fixed-pitch, which the slots' column grid absorbs.
    QFont::insertSubstitutions(mincho, QStringList {u"Ume Mincho"_qs, u"IPAMincho"_qs});
    QFont::insertSubstitutions(
        gyosho, QStringList {u"KouzanBrushFontGyousyo"_qs, u"SetoFont"_qs, u"IPAMincho"_qs});
    QFont::insertSubstitutions(pGothic, QStringList {u"Ume P Gothic"_qs, u"IPAPGothic"_qs});
    QFont::insertSubstitutions(pMincho, QStringList {u"IPAPMincho"_qs, u"Ume P Mincho"_qs});
}

QString installedFamily(const QString &designName)
{
    installReadableFaces(designName);
    // Resolved once: the installed families do not change while the program runs.
    static const QHash<QString, QString> resolved = [] {
        installFontSubstitutes();
        // The list itself: hasFamily() would first ask fontconfig what each name is an alias
        // of, a search per name, where the substitutes are the families' own names.
        const QStringList installed = QFontDatabase::families();
        QHash<QString, QString> names;
        for (const QString &name : {mincho, gyosho, pGothic, pMincho}) {
            names.insert(name, name);
            for (const QString &substitute : QFont::substitutes(name)) {
                if (installed.contains(substitute, Qt::CaseInsensitive)) {
                    names.insert(name, substitute);
                    break;
                }
            }
        }
        return names;
    }();
    return resolved.value(designName, designName);
}

QFont designFont(const QString &family, double points, bool italic)
{
    QFont font(installedFamily(family));
    font.setPointSizeF(points);
    font.setItalic(italic);
    return font;
}

} // namespace kazumiru
