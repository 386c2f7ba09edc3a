#pragma once

#include "check/tool_language.h"

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kazumiru {

// Every program's messages are tables of these rows: one message in both languages, the
// texts naming their arguments %1, %2… as the translations place them.
template<typename Key> struct MessageRow
{
    Key key;
    std::u16string_view japanese;
    std::u16string_view english;

    constexpr std::u16string_view in(Language language) const
    {
        return language == Language::English ? english : japanese;
    }
};

// Whether the rows hold every key from the enum's first to last, in its order, so that a key
// finds its row by its value: checked where the table is written, a row missing or moved
// fails the build there.
template<typename Key, std::size_t N>
constexpr bool inKeyOrder(const MessageRow<Key> (&rows)[N], Key last)
{
    if (N != std::size_t(last) + 1)
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        if (std::size_t(rows[i].key) != i)
            return false;
    }
    return true;
}

// A key's text from a table inKeyOrder holds.
template<typename Key, std::size_t N>
constexpr std::u16string_view textOf(const MessageRow<Key> (&rows)[N], Key key, Language language)
{
    return rows[std::size_t(key)].in(language);
}

// A message that has no table of its own: a help text, a name.
constexpr std::u16string_view inLanguage(Language language, std::u16string_view japanese,
                                         std::u16string_view english)
{
    return language == Language::English ? english : japanese;
}

// The text with its arguments in place: the first argument replaces every %N of the lowest N,
// the second those of the next, and so on. What an argument brings is never read for
// markers of its own, so a file name with "%1" in it stays as it is.
std::u16string withArguments(std::u16string_view text,
                             std::initializer_list<std::u16string_view> arguments);

// Numbers as the messages write them, whatever the locale: digits, a "-", and for a fraction
// "." and at most six significant digits ("15.5", "17", "1e+09").
std::u16string integerText(std::int64_t n);
std::u16string numberText(double x);

} // namespace kazumiru
