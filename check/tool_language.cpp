#include "check/tool_language.h"

#include <cstdlib>
#include <string_view>

namespace kazumiru {

// The first variable that is set and not empty decides alone: with LC_ALL=ja_JP.UTF-8 and
// LANG=en_US.UTF-8 the answer is Japanese. Only the prefix counts, so "C" gives Japanese too.
Language environmentLanguage()
{
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char *value = std::getenv(name);
        if (value && *value)
            return std::string_view(value).starts_with("en") ? Language::English
                                                             : Language::Japanese;
    }
    return Language::Japanese;
}

std::optional<Language> languageNamed(std::u16string_view name)
{
    // The match is exact, so "EN" or "en_US" names no language.
    if (name == u"ja")
        return Language::Japanese;
    if (name == u"en")
        return Language::English;
    return std::nullopt;
}

} // namespace kazumiru
