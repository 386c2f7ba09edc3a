#pragma once

#include <optional>
#include <string_view>

namespace kazumiru {

// The language of a program's messages and help.
enum class Language { Japanese, English };

// Japanese unless the messages locale (LC_ALL, then LC_MESSAGES, then LANG) is English.
Language environmentLanguage();

// The value of --lang: "ja" or "en"; anything else is no language.
std::optional<Language> languageNamed(std::u16string_view name);

} // namespace kazumiru
