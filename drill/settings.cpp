/*
 * Turns a settings file's bytes into a Settings value and back into text. Parsing first refuses
 * bytes that are too many, hold a NUL or break UTF-8, then splits the lines into a map from
 * "section/key" to views of the values, and last lets a Reader convert the entries, where a
 * failure keeps the default and adds to the rejected count. Writing first resets choices, texts
 * and a window place that the reader would refuse, then emits the same keys from the same name
 * tables. A key, limit or escape changed on one side must change on the other.
 */
#include "drill/settings.h"

#include "drill/text_codec.h"
#include "notation/utf8.h"

#include <array>
#include <map>
#include <utility>

namespace kazumiru {

namespace {

// Bytes already checked as strict UTF-8, as UTF-16.
std::u16string fromUtf8(std::string_view bytes)
{
    // The bytes must have passed validUtf8, because the lead byte alone decides how many are read.
    // E3 81 82 has length 3 and yields 0x3, 0x01 and 0x02, which join to U+3042.
    std::u16string out;
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        char32_t c = length == 1 ? lead
            : length == 2        ? lead & 0x1Fu
            : length == 3        ? lead & 0x0Fu
                                 : lead & 0x07u;
        for (int k = 1; k < length; ++k)
            c = (c << 6) | (static_cast<unsigned char>(bytes[i + std::size_t(k)]) & 0x3Fu);
        // Past U+FFFF a surrogate pair is needed: U+20BB7 less 0x10000 is 0x10BB7, whose upper
        // bits 0x42 give D842 and lower ten bits 0x3B7 give DFB7.
        if (c >= 0x10000) {
            out += char16_t(0xD800 + ((c - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += char16_t(c);
        }
        i += std::size_t(length);
    }
    return out;
}

bool validUtf8(std::string_view bytes)
{
    // The answer is taken after the last byte, since valid() also refuses text that ends inside a
    // sequence.
    Utf8Validator check;
    for (const char b : bytes)
        check.feed(static_cast<unsigned char>(b));
    return check.valid();
}

std::string_view trimmed(std::string_view text)
{
    // The carriage return counts as blank, so a line ending in CR LF loses its CR after the split
    // at LF.
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Strings are written quoted, with "\" before a quote or a backslash and the line-breaking
// controls spelled out, as INI readers take them; an unquoted value stands as it is.
std::optional<std::u16string> textValue(std::string_view value)
{
    // A lone quote is too short to be a pair, so it lands here and is refused for holding a quote,
    // as is a value quoted at one end only.
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return value.find('"') == std::string_view::npos
            ? std::optional<std::u16string>(fromUtf8(value))
            : std::nullopt;
    value = value.substr(1, value.size() - 2);
    std::string bytes;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '"')
            return std::nullopt;
        if (value[i] != '\\') {
            bytes += value[i];
            continue;
        }
        // Steps onto the escaped character. There is none in "abc\", where the backslash belongs
        // to the closing quote.
        if (++i == value.size())
            return std::nullopt;
        switch (value[i]) {
        case '\\':
        case '"':
            bytes += value[i];
            break;
        case 'n':
            bytes += '\n';
            break;
        case 't':
            bytes += '\t';
            break;
        case 'r':
            bytes += '\r';
            break;
        default:
            return std::nullopt;
        }
    }
    // The escapes add nothing but ASCII, so the joined bytes are still valid UTF-8.
    return fromUtf8(bytes);
}

// The inverse of textValue. Going byte by byte is enough, as no byte of a multi-byte UTF-8
// character equals a quote, a backslash or a control.
std::string quoted(std::u16string_view text)
{
    std::string out = "\"";
    for (const char c : toUtf8(text)) {
        switch (c) {
        case '\\':
        case '"':
            out += '\\';
            out += c;
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
    return out + '"';
}

// Exact lower-case words: "True" or "1" gives nothing and so counts as rejected.
std::optional<bool> flagValue(std::string_view value)
{
    if (value == "true")
        return true;
    if (value == "false")
        return false;
    return std::nullopt;
}

std::optional<int> numberValue(std::string_view value, int low, int high)
{
    const bool negative = !value.empty() && value.front() == '-';
    if (negative)
        value.remove_prefix(1);
    // Nine digits keep n within int, since 999999999 is below 2147483647. A lone minus sign is
    // empty by now and is refused too.
    if (value.empty() || value.size() > 9)
        return std::nullopt;
    int n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    n = negative ? -n : n;
    if (n < low || n > high)
        return std::nullopt;
    return n;
}

// The index of the row whose key is the value.
template<typename Rows, typename Key>
std::optional<int> rowOf(const Rows &rows, std::u16string_view value, Key key)
{
    // The first match wins. Files hold the row's key and not its index, so reordering a table does
    // not change what a saved file selects.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (key(rows[i]) == value)
            return int(i);
    return std::nullopt;
}

// Names as the file writes them, in the order of their enums.
constexpr std::array<std::u16string_view, 3> showNames = {u"normal", u"maximized", u"fullscreen"};
// Parsing casts the found index to the enum and writing subscripts with the enum, so a new
// enumerator needs its name at the same position.
constexpr std::array<std::u16string_view, 2> layoutNames = {u"textbook", u"panel"};

// The limit counts UTF-16 units, so a character beyond U+FFFF uses up two.
bool plainText(std::u16string_view text, std::size_t limit)
{
    if (text.size() > limit)
        return false;
    for (const char16_t c : text)
        if (c < 0x20 || c == 0x7F)
            return false;
    return true;
}

using Values = std::map<std::string, std::string_view, std::less<>>;

// Reads one value into its setting; a value that is there but unusable counts as rejected
// and leaves the setting's default.
class Reader
{
public:
    Reader(const Values &read, int &refused) : values(read), rejected(refused) { }

    template<typename T, typename Read> void read(std::string_view key, T &setting, Read take)
    {
        // An absent key is no fault: the default stays and nothing is counted.
        const auto found = values.find(key);
        if (found == values.end())
            return;
        if (std::optional<T> value = take(found->second))
            setting = std::move(*value);
        else
            ++rejected;
    }

    bool has(std::string_view key) const { return values.find(key) != values.end(); }
    std::optional<std::string_view> raw(std::string_view key) const
    {
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional(found->second);
    }
    // For placeOf, which judges several keys together and counts one failure for them.
    void reject() { ++rejected; }

private:
    // Its values are views into the bytes given to parseSettings, so those must outlive the
    // reading.
    const Values &values;
    int &rejected;
};

std::optional<std::u16string> pathValue(std::string_view value)
{
    std::optional<std::u16string> path = textValue(value);
    // Only absolute paths: a relative one would mean wherever the program happens to start.
    if (!path || path->size() > maxPathLength || (!path->empty() && !path->starts_with(u'/')))
        return std::nullopt;
    // This matters when settingsText tests a path it was given; parseSettings has refused NUL
    // bytes before it gets here.
    for (const char16_t c : *path)
        if (c == 0)
            return std::nullopt;
    return path;
}

// All four numbers or none. With no key there is no place and no rejection. With x, y and width
// but no height, the place is dropped as a whole and counted once.
std::optional<WindowPlace> placeOf(Reader &in)
{
    const char *keys[] = {"window/x", "window/y", "window/width", "window/height"};
    int present = 0;
    for (const char *key : keys)
        present += in.has(key) ? 1 : 0;
    if (present == 0)
        return std::nullopt;
    std::array<std::optional<int>, 4> n;
    for (std::size_t i = 0; i < n.size(); ++i) {
        // The first two keys are offsets and may be negative; the last two are sides and have a
        // minimum.
        const bool side = i >= 2;
        if (const std::optional<std::string_view> raw = in.raw(keys[i]))
            n[i] = side ? numberValue(*raw, minWindowSide, maxWindowSide)
                        : numberValue(*raw, -maxWindowOffset, maxWindowOffset);
    }
    if (!n[0] || !n[1] || !n[2] || !n[3]) {
        in.reject();
        return std::nullopt;
    }
    return WindowPlace {*n[0], *n[1], *n[2], *n[3]};
}

const char *flagText(bool on)
{
    return on ? "true" : "false";
}

} // namespace

SettingsRead parseSettings(std::string_view bytes)
{
    SettingsRead read;
    // This has to come before any decoding, as fromUtf8 relies on valid input. The size is tested
    // first, so an oversized file is not scanned.
    if (bytes.size() > maxSettingsBytes || bytes.find('\0') != std::string_view::npos
        || !validUtf8(bytes)) {
        read.damaged = true;
        return read;
    }
    // Left in, a byte-order mark would keep the first line from being seen as a comment or a
    // section.
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    // Every line a section, a value, a comment or blank; anything else and the file is not
    // one we wrote, nor an edit of one.
    Values values;
    // Empty until the first header, so a value above it is filed as "/key", which no read asks
    // for.
    std::string section;
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view line = trimmed(bytes.substr(0, end));
        // A last line without a newline takes all the remaining bytes; otherwise the newline is
        // dropped with its line.
        bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
        if (line.empty() || line.front() == ';' || line.front() == '#')
            continue;
        if (line.front() == '[') {
            // A lone "[" fails here too, so the size less two below cannot wrap round.
            if (line.back() != ']')
                return {Settings {}, true, 0};
            section = std::string(trimmed(line.substr(1, line.size() - 2)));
            continue;
        }
        // The first equals sign splits the line, so a path may hold others.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos || equals == 0)
            return {Settings {}, true, 0};
        // Under [window], "x = 5" is filed as "window/x" with the value "5". A repeated key
        // overwrites, so the last one stands.
        values[section + '/' + std::string(trimmed(line.substr(0, equals)))]
            = trimmed(line.substr(equals + 1));
    }

    Settings &s = read.settings;
    Reader in(values, read.rejected);
    in.read("drill/grade", s.grade, [](std::string_view v) {
        return rowOf(gradeFolders, fromUtf8(v), [](std::u16string_view g) { return g; });
    });
    in.read("drill/speed", s.speed, [](std::string_view v) {
        return rowOf(speedChoices, fromUtf8(v),
                     [](const SpeedChoice &c) { return std::u16string_view(c.caption); });
    });
    in.read("drill/answers", s.answers, flagValue);
    in.read("drill/quiet", s.quiet, flagValue);
    // Free text: length and control characters are tested, but not whether the text means a count.
    in.read("drill/count", s.count, [](std::string_view v) {
        std::optional<std::u16string> text = textValue(v);
        return text && plainText(*text, maxCountLength) ? text : std::nullopt;
    });
    in.read("drill/answerTime", s.answerTime, [](std::string_view v) {
        return rowOf(answerTimeChoices, fromUtf8(v),
                     [](const AnswerTimeChoice &c) { return c.key; });
    });
    in.read("drill/endCard", s.endCard, flagValue);
    in.read("files/folder", s.folder, pathValue);
    in.read("files/file", s.file, pathValue);
    // The row becomes the enum: "maximized" is row 1, which is WindowShow::Maximized.
    in.read("window/show", s.show, [](std::string_view v) -> std::optional<WindowShow> {
        const std::optional<int> row
            = rowOf(showNames, fromUtf8(v), [](std::u16string_view n) { return n; });
        return row ? std::optional(WindowShow(*row)) : std::nullopt;
    });
    // Not passed through read, since it draws on four keys and counts its own refusal.
    s.place = placeOf(in);
    in.read("print/layout", s.printLayout, [](std::string_view v) -> std::optional<PrintLayout> {
        const std::optional<int> row
            = rowOf(layoutNames, fromUtf8(v), [](std::u16string_view n) { return n; });
        return row ? std::optional(PrintLayout(*row)) : std::nullopt;
    });
    in.read("panel/textbook", s.textbookView, flagValue);
    return read;
}

std::string settingsText(const Settings &given)
{
    // Only what reads back: a value the reader would refuse is written as its default.
    Settings s = given;
    const Settings defaults;
    // These indexes subscript the tables further down, so they must be brought into range first.
    const auto within = [](int index, std::size_t size) { return index >= 0 && index < int(size); };
    if (!within(s.grade, gradeFolders.size()))
        s.grade = defaults.grade;
    if (!within(s.speed, speedChoices.size()))
        s.speed = defaults.speed;
    if (!within(s.answerTime, answerTimeChoices.size()))
        s.answerTime = defaults.answerTime;
    if (!plainText(s.count, maxCountLength))
        s.count = defaults.count;
    // Quotes the path and puts it through the reader's own test, so the two cannot disagree; a
    // relative or overlong path is written empty.
    for (std::u16string *path : {&s.folder, &s.file})
        if (!pathValue(quoted(*path)))
            path->clear();
    // One bound broken drops the whole place, because placeOf would refuse the four keys together.
    // A width of 99 is enough, being under minWindowSide.
    if (s.place) {
        const WindowPlace &p = *s.place;
        const auto in = [](int n, int low, int high) { return n >= low && n <= high; };
        if (!in(p.x, -maxWindowOffset, maxWindowOffset)
            || !in(p.y, -maxWindowOffset, maxWindowOffset)
            || !in(p.width, minWindowSide, maxWindowSide)
            || !in(p.height, minWindowSide, maxWindowSide))
            s.place.reset();
    }
    const auto name = [](std::u16string_view text) { return toUtf8(text); };
    // The leading semicolon makes parseSettings skip this line.
    std::string out = "; カズミル: the window as it was left, read when started from the menu\n";
    out += "[drill]\n";
    out += "grade=" + name(gradeFolders[std::size_t(s.grade)]) + '\n';
    out += "speed=" + name(speedChoices[std::size_t(s.speed)].caption) + '\n';
    out += std::string("answers=") + flagText(s.answers) + '\n';
    out += std::string("quiet=") + flagText(s.quiet) + '\n';
    // Quoted because parsing trims the blanks round a value; between quotes, spaces at either end
    // survive.
    out += "count=" + quoted(s.count) + '\n';
    out += "answerTime=" + name(answerTimeChoices[std::size_t(s.answerTime)].key) + '\n';
    out += std::string("endCard=") + flagText(s.endCard) + '\n';
    out += "\n[files]\n";
    out += "folder=" + quoted(s.folder) + '\n';
    out += "file=" + quoted(s.file) + '\n';
    out += "\n[window]\n";
    out += "show=" + name(showNames[std::size_t(s.show)]) + '\n';
    // With no place the keys are left out, which placeOf reads as none and not as a rejection.
    if (s.place) {
        out += "x=" + std::to_string(s.place->x) + '\n';
        out += "y=" + std::to_string(s.place->y) + '\n';
        out += "width=" + std::to_string(s.place->width) + '\n';
        out += "height=" + std::to_string(s.place->height) + '\n';
    }
    out += "\n[print]\n";
    out += "layout=" + name(layoutNames[std::size_t(s.printLayout)]) + '\n';
    out += "\n[panel]\n";
    out += std::string("textbook=") + flagText(s.textbookView) + '\n';
    return out;
}

} // namespace kazumiru
