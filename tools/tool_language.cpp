/*
 * Picks a tool's language from the locale environment variables or an exact name.
 */
#include "tool_language.h"

#include <QByteArray>
#include <QtGlobal>

namespace kazumiru {

Language environmentLanguage()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QByteArray value = qgetenv(name);
        // The first non-empty variable decides alone: LC_ALL=fr_FR gives Japanese even with
        // LANG=en_US.
        if (!value.isEmpty())
            return value.startsWith("en") ? Language::English : Language::Japanese;
    }
    return Language::Japanese;
}

std::optional<Language> languageNamed(const QString &name)
{
    if (name == u"ja"_qs)
        return Language::Japanese;
    if (name == u"en"_qs)
        return Language::English;
    return std::nullopt;
}

} // namespace kazumiru
