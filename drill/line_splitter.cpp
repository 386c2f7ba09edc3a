#include "drill/line_splitter.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace kazumiru {

namespace {

constexpr char16_t replacementCharacter = u'\uFFFD';
constexpr char16_t dosEndOfFile = u'\x1A';

// Raw bytes kept of one line while reading: every encoding read here spends at most 4 bytes
// per UTF-16 unit, so this always holds more than maxLineLength units of text.
constexpr std::size_t rawLineLimit = 4 * std::size_t(maxLineLength);

// Cuts a decoded line to maxLineLength units, never through a surrogate pair; true if it cut.
bool cutToLength(std::u16string &text)
{
    if (text.size() <= std::size_t(maxLineLength))
        return false;
    std::size_t keep = maxLineLength;
    const char16_t before = text[keep - 1];
    const char16_t after = text[keep];
    if (before >= 0xD800 && before <= 0xDBFF && after >= 0xDC00 && after <= 0xDFFF)
        --keep;
    text.resize(keep);
    return true;
}

// What follows the last line read is looked at up to here for anything but blank lines.
constexpr std::size_t tailLimit = std::size_t(64) * 1024;

// False when the unit can be part of no blank line in any encoding read here: for bytes, the
// spaces and line ends of code page 932, EUC-JP, UTF-8 and ISO-2022-JP with its escapes.
bool mayBeBlank(char16_t unit, bool wide)
{
    if (wide)
        return unit == u'\r' || unit == u'\n' || isBlankLine(std::u16string_view(&unit, 1));
    constexpr std::string_view blankBytes(" \r\n\x81\x40\xA1\xE3\x80\x1B$B(J!");
    return blankBytes.find(char(unit)) != std::string_view::npos;
}

bool onlyBlankLines(std::u16string text)
{
    std::erase(text, u'\r');
    std::erase(text, u'\n');
    return isBlankLine(text);
}

} // namespace

std::u16string keptLine(std::u16string text, bool &cut, const TextCodec &codec)
{
    cut = cutToLength(text);
    text = codec.composed(text);
    cut = cutToLength(text) || cut;
    return text;
}

void LineSplitter::feed(const char *data, std::size_t size)
{
    for (std::size_t i = 0; i < size && !done(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (stage == Stage::Done) {
            start += char(byte);
            readingStart = start.size() < formatBytes;
            continue;
        }
        if (consumed == maxFileBytes) {
            byteLimitReached = true;
            stop();
            return;
        }
        ++consumed;
        if (start.size() < formatBytes)
            start += char(byte);
        if (stage == Stage::Header) {
            header += char(byte);
            if (header.size() == 3)
                chooseFormat();
        } else {
            take(byte);
        }
    }
}

ProblemFile LineSplitter::finish(bool complete)
{
    if (stage == Stage::Header)
        chooseFormat();
    if (oddByte) {
        if (rawLines.size() == std::size_t(maxFileLines)) {
            moreLines = true;
        } else {
            append(pendingByte); // half a unit: decoded as a replacement
        }
        oddByte = false;
    }
    if (afterCarriageReturn)
        noteLineEnd(LineEnd::Cr);
    ProblemFile file;
    file.finalLineEnd
        = lineEnds > 0 && !current.started() && !moreLines && !byteLimitReached && complete;
    if (complete && rawLines.size() < std::size_t(maxFileLines) && current.started())
        endLine();

    file.encoding = encoding();
    file.mayBeEucJp = file.encoding == FileEncoding::Cp932 && format == Format::Bytes
        && readsAsEucJp(readBytes(), codec);
    if (!tail.empty() && !moreLines) {
        int replaced = 0;
        moreLines = !onlyBlankLines(decodeLine(tail, file.encoding, tailLimit, replaced, codec));
    }
    file.moreLines = moreLines;
    file.byteLimitReached = byteLimitReached;
    file.lineEnd = firstLineEnd;
    file.mixedLineEnds = mixedLineEnds;
    for (const RawLine &line : rawLines) {
        int replaced = 0;
        bool cut = line.overflow;
        bool cutHere = false;
        std::u16string text = keptLine(
            decodeLine(line.bytes, file.encoding, maxLineLength, replaced, codec), cutHere, codec);
        cut = cutHere || cut;
        // Code page 932 has no U+FFFD of its own: every one in the kept text is a
        // replacement, and those beyond a cut are not counted.
        if (file.encoding == FileEncoding::Cp932)
            replaced = int(std::count(text.cbegin(), text.cend(), replacementCharacter));
        file.lines.push_back(std::move(text));
        file.replacedSequences.push_back(replaced);
        file.cut.push_back(cut);
    }
    // Only a file read to its end is known to end in blank lines.
    if (complete && !moreLines && !byteLimitReached) {
        // Old DOS editors ended a file with Ctrl+Z: as the file's last byte it is an end mark,
        // not a character of the file.
        if (!file.finalLineEnd && !file.lines.empty() && file.lines.back().ends_with(dosEndOfFile))
            file.lines.back().pop_back();
        const std::size_t kept = linesBeforeTrailingBlanks(file.lines);
        file.lines.resize(kept);
        file.replacedSequences.resize(kept);
        file.cut.resize(kept);
    }
    file.notText.kind = recogniseFormat(start);
    if (!file.notText.found())
        file.notText = findControlCharacter(file.lines);
    return file;
}

void LineSplitter::stop()
{
    stage = Stage::Done;
    readingStart = start.size() < formatBytes && formatWantsMore(start);
}

void LineSplitter::chooseFormat()
{
    const std::string seen = std::exchange(header, {});
    std::size_t skip = 0;
    if (seen.starts_with("\xEF\xBB\xBF")) {
        format = Format::Utf8Bom;
        skip = 3;
    } else if (seen.starts_with("\xFF\xFE")) {
        format = Format::Utf16LE;
        skip = 2;
    } else if (seen.starts_with("\xFE\xFF")) {
        format = Format::Utf16BE;
        skip = 2;
    }
    stage = Stage::Lines;
    for (std::size_t i = skip; i < seen.size(); ++i)
        take(static_cast<unsigned char>(seen[i]));
}

void LineSplitter::take(unsigned char byte)
{
    if (!wide()) {
        takeUnit(byte, byte, 0);
        return;
    }
    if (!oddByte) {
        pendingByte = byte;
        oddByte = true;
        return;
    }
    oddByte = false;
    const char16_t unit = format == Format::Utf16BE ? char16_t(pendingByte << 8 | byte)
                                                    : char16_t(byte << 8 | pendingByte);
    takeUnit(unit, pendingByte, byte);
}

// One code unit (a byte, or a UTF-16 unit) with the raw bytes it came from.
void LineSplitter::takeUnit(char16_t unit, unsigned char first, unsigned char second)
{
    if (afterCarriageReturn) {
        afterCarriageReturn = false;
        if (unit == u'\n') {
            checkUtf8(first);
            noteLineEnd(LineEnd::CrLf);
            return;
        }
        noteLineEnd(LineEnd::Cr);
    }
    if (rawLines.size() == std::size_t(maxFileLines)) {
        // Blank lines that end the file are none of its lines: what follows counts as more
        // lines only once it holds anything else.
        tail += char(first);
        if (wide())
            tail += char(second);
        if (!mayBeBlank(unit, wide()) || tail.size() > tailLimit) {
            moreLines = true;
            stop();
        }
        return;
    }
    if (!wide())
        checkUtf8(first);
    if (unit == u'\r') {
        endLine();
        afterCarriageReturn = true;
    } else if (unit == u'\n') {
        endLine();
        noteLineEnd(LineEnd::Lf);
    } else {
        append(first);
        if (wide())
            append(second);
    }
}

void LineSplitter::append(unsigned char byte)
{
    if (current.bytes.size() < rawLineLimit)
        current.bytes += char(byte);
    else
        current.overflow = true;
}

void LineSplitter::endLine()
{
    rawLines.push_back(std::exchange(current, {}));
}

void LineSplitter::noteLineEnd(LineEnd end)
{
    if (lineEnds == 0)
        firstLineEnd = end;
    else if (end != firstLineEnd)
        mixedLineEnds = true;
    ++lineEnds;
}

void LineSplitter::checkUtf8(unsigned char byte)
{
    if (format == Format::Bytes)
        utf8.feed(byte);
}

FileEncoding LineSplitter::encoding() const
{
    switch (format) {
    case Format::Utf8Bom:
        return FileEncoding::Utf8Bom;
    case Format::Utf16LE:
        return FileEncoding::Utf16LE;
    case Format::Utf16BE:
        return FileEncoding::Utf16BE;
    case Format::Bytes:
        break;
    }
    // A stop at the byte limit may fall inside a character: only what came before it counts.
    const bool validUtf8 = byteLimitReached ? utf8.validSoFar() : utf8.valid();
    return detectUnmarked(readBytes(), validUtf8, codec);
}

std::string LineSplitter::readBytes() const
{
    std::string bytes;
    for (const RawLine &line : rawLines) {
        bytes += line.bytes;
        bytes += '\n';
    }
    return bytes;
}

} // namespace kazumiru
