#include "line_splitter.h"

#include <algorithm>
#include <string_view>
#include <utility>

namespace kazumiru {

namespace {

constexpr char16_t replacementCharacter = u'\uFFFD';
constexpr char16_t dosEndOfFile = u'\x1A';

// Raw bytes kept of one line while reading: every encoding read here spends at most 4 bytes
// per UTF-16 unit, so this always holds more than maxLineLength units of text.
constexpr qsizetype rawLineLimit = 4 * qsizetype(maxLineLength);

// Cuts a decoded line to maxLineLength units, never through a surrogate pair; true if it cut.
bool cutToLength(QString &text)
{
    if (text.size() <= maxLineLength)
        return false;
    qsizetype keep = maxLineLength;
    if (text.at(keep - 1).isHighSurrogate() && text.at(keep).isLowSurrogate())
        --keep;
    text.truncate(keep);
    return true;
}

// What follows the last line read is looked at up to here for anything but blank lines.
constexpr qsizetype tailLimit = qsizetype(64) * 1024;

// False when the unit can be part of no blank line in any encoding read here: for bytes, the
// spaces and line ends of code page 932, EUC-JP, UTF-8 and ISO-2022-JP with its escapes.
bool mayBeBlank(char16_t unit, bool wide)
{
    if (wide)
        return unit == u'\r' || unit == u'\n' || isBlankLine(QStringView(&unit, 1));
    constexpr std::string_view blankBytes(" \r\n\x81\x40\xA1\xE3\x80\x1B$B(J!");
    return blankBytes.find(char(unit)) != std::string_view::npos;
}

bool onlyBlankLines(QString text)
{
    text.remove(u'\r');
    text.remove(u'\n');
    return isBlankLine(text);
}

} // namespace

QString keptLine(QString text, bool &cut)
{
    cut = cutToLength(text);
    text = text.normalized(QString::NormalizationForm_C);
    cut = cutToLength(text) || cut;
    return text;
}

void LineSplitter::feed(const char *data, qsizetype size)
{
    for (qsizetype i = 0; i < size && !done(); ++i) {
        const auto byte = static_cast<unsigned char>(data[i]);
        if (stage == Stage::Done) {
            start.append(char(byte));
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
            start.append(char(byte));
        if (stage == Stage::Header) {
            header.append(char(byte));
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
        if (rawLines.size() == maxFileLines) {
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
    if (complete && rawLines.size() < maxFileLines && current.started())
        endLine();

    file.encoding = encoding();
    file.mayBeEucJp = file.encoding == FileEncoding::Cp932 && format == Format::Bytes
        && readsAsEucJp(readBytes());
    if (!tail.isEmpty() && !moreLines) {
        int replaced = 0;
        moreLines = !onlyBlankLines(decodeLine(tail, file.encoding, tailLimit, replaced));
    }
    file.moreLines = moreLines;
    file.byteLimitReached = byteLimitReached;
    file.lineEnd = firstLineEnd;
    file.mixedLineEnds = mixedLineEnds;
    for (const RawLine &line : std::as_const(rawLines)) {
        int replaced = 0;
        bool cut = line.overflow;
        bool cutHere = false;
        const QString text
            = keptLine(decodeLine(line.bytes, file.encoding, maxLineLength, replaced), cutHere);
        cut = cutHere || cut;
        // Code page 932 has no U+FFFD of its own: every one in the kept text is a
        // replacement, and those beyond a cut are not counted.
        if (file.encoding == FileEncoding::Cp932)
            replaced = int(std::count(text.cbegin(), text.cend(), QChar(replacementCharacter)));
        file.lines.append(text);
        file.replacedSequences.append(replaced);
        file.cut.append(cut);
    }
    // Only a file read to its end is known to end in blank lines.
    if (complete && !moreLines && !byteLimitReached) {
        // Old DOS editors ended a file with Ctrl+Z: as the file's last byte it is an end mark,
        // not a character of the file.
        if (!file.finalLineEnd && !file.lines.isEmpty()
            && file.lines.constLast().endsWith(QChar(dosEndOfFile)))
            file.lines.last().chop(1);
        // Copied, not shrunk: a list shrunk to nothing keeps its buffer, and Qt compares it
        // with an empty one through memcmp on a null pointer.
        const qsizetype kept = linesBeforeTrailingBlanks(file.lines);
        file.lines = file.lines.first(kept);
        file.replacedSequences = file.replacedSequences.first(kept);
        file.cut = file.cut.first(kept);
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
    const QByteArray seen = std::exchange(header, {});
    qsizetype skip = 0;
    if (seen.startsWith("\xEF\xBB\xBF")) {
        format = Format::Utf8Bom;
        skip = 3;
    } else if (seen.startsWith("\xFF\xFE")) {
        format = Format::Utf16LE;
        skip = 2;
    } else if (seen.startsWith("\xFE\xFF")) {
        format = Format::Utf16BE;
        skip = 2;
    }
    stage = Stage::Lines;
    for (qsizetype i = skip; i < seen.size(); ++i)
        take(static_cast<unsigned char>(seen.at(i)));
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
    if (rawLines.size() == maxFileLines) {
        // Blank lines that end the file are none of its lines: what follows counts as more
        // lines only once it holds anything else.
        tail.append(char(first));
        if (wide())
            tail.append(char(second));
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
        current.bytes.append(char(byte));
    else
        current.overflow = true;
}

void LineSplitter::endLine()
{
    rawLines.append(std::exchange(current, {}));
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
    return detectUnmarked(readBytes(), validUtf8);
}

QByteArray LineSplitter::readBytes() const
{
    QByteArray bytes;
    for (const RawLine &line : rawLines)
        bytes += line.bytes + '\n';
    return bytes;
}

} // namespace kazumiru
