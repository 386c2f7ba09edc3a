/*
 * Writes a file's lines as JSON text, one object per question and answer pair, and splits a
 * prepared text into a name and lines. For each pair the raw lines are classified, typeset
 * together, then appended panel by panel. The helpers append to one shared string, so the order of
 * calls is the order of the keys.
 */
#include "check/json_dump.h"

#include "notation/typesetter.h"
#include "notation/utf8.h"

#include <cstddef>
#include <optional>

namespace kazumiru::check {

namespace {

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Hand-written so the keys keep their order; control characters and unpaired surrogates are
// escaped, everything else goes out as UTF-8.
void appendString(std::string &out, std::u16string_view text)
{
    static constexpr char hexDigits[] = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        switch (c) {
        case u'"':
            out += "\\\"";
            continue;
        case u'\\':
            out += "\\\\";
            continue;
        case u'\n':
            out += "\\n";
            continue;
        case u'\r':
            out += "\\r";
            continue;
        case u'\t':
            out += "\\t";
            continue;
        default:
            break;
        }
        // A full pair becomes one code point: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600. Testing i + 1 first keeps a high half at the end from reading past the text.
        if (isHighSurrogate(c) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            const char16_t low = text[++i];
            appendUtf8(out, 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        } else if (c < 0x20 || isHighSurrogate(c) || isLowSurrogate(c)) {
            out += "\\u";
            // Four hex digits from the highest nibble down, so 0x1B ends as 001b.
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hexDigits[(c >> shift) & 0xF];
        } else {
            appendUtf8(out, c);
        }
    }
    out += '"';
}

// Leaves the panel's object open so that dumpPairs can add the root sign to a question; the caller
// owes the closing brace.
void appendPanel(std::string &out, std::size_t index, ShownLine line, const PanelValue &panel)
{
    out += "{\"line\":" + std::to_string(index + 1);
    out += ",\"text\":";
    appendString(out, line.text);
    out += ",\"kind\":" + std::to_string(int(line.kind));
    out += ",\"face\":";
    appendString(out, faceName(panel.face));
    out += ",\"slots\":[";
    for (int slot = 0; slot < slotCount; ++slot) {
        if (slot > 0)
            out += ',';
        appendString(out, panel.slots[std::size_t(slot)]);
    }
    out += ']';
}

} // namespace

std::string dumpPairs(std::u16string_view fileName, std::span<const std::u16string> lines)
{
    std::string out;
    // Pairs as shown: the title pair, the problems, and an unpaired last question.
    for (std::size_t pair = 0; 2 * pair < lines.size(); ++pair) {
        const std::size_t question = 2 * pair;
        const ShownLine shownQuestion = classifyLine(lines[question]);
        std::optional<ShownLine> shownAnswer;
        // Five lines make three pairs: for pair 2 question is 4, 5 < 5 fails, and the answer goes
        // out as null.
        if (question + 1 < lines.size())
            shownAnswer = classifyLine(lines[question + 1]);
        const DisplayValue display = typesetPair(shownQuestion, shownAnswer);

        out += "{\"file\":";
        appendString(out, fileName);
        out += ",\"pair\":" + std::to_string(pair);
        out += ",\"question\":";
        appendPanel(out, question, shownQuestion, display.question);
        out += ",\"rootSign\":{\"visible\":";
        out += display.rootSign.visible ? "true" : "false";
        // The first brace ends rootSign, the second the panel appendPanel left open.
        out += ",\"left\":" + std::to_string(display.rootSign.left) + "}}";
        out += ",\"answer\":";
        if (shownAnswer) {
            appendPanel(out, question + 1, *shownAnswer, display.answer);
            out += '}';
        } else {
            out += "null";
        }
        out += "}\n";
    }
    return out;
}

PreparedFile readPreparedFile(std::u16string_view text)
{
    // Takes the next line off the front of text, or all the rest when no line feed is left.
    auto nextLine = [&text] {
        const std::size_t end = text.find(u'\n');
        const std::u16string_view line = text.substr(0, end);
        text.remove_prefix(end == std::u16string_view::npos ? text.size() : end + 1);
        return line;
    };
    PreparedFile file;
    file.name = nextLine();
    // A final line feed adds no empty line: "a\nb\n" gives the name a and the one line b.
    while (!text.empty())
        file.lines.emplace_back(nextLine());
    return file;
}

} // namespace kazumiru::check
