#include "problem_set.h"

#include "full_width.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

namespace kazumiru {

namespace {

constexpr char16_t replacementCharacter = u'\uFFFD';

// Raw bytes kept of one line while reading: every encoding read here spends at most 4 bytes
// per UTF-16 unit, so this always holds more than maxLineLength units of text.
constexpr qsizetype rawLineLimit = 4 * qsizetype(maxLineLength);

constexpr qint64 readChunkSize = 64 * 1024;

// The tail fill stops here; slots 202 and 203 stay empty for good.
constexpr int lastTailSlot = 201;

constexpr int swapsPerShuffle = 21;

// A count box value beyond this is no count anyone means; it reads as no number at all.
constexpr double largestCount = std::numeric_limits<qint32>::max();

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF): the bounds for the
// first continuation byte after a lead byte, or false when the byte cannot lead a sequence.
bool utf8Lead(unsigned char lead, int &continuations, unsigned char &low, unsigned char &high)
{
    low = 0x80;
    high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        continuations = 1;
    } else if (lead == 0xE0) {
        continuations = 2;
        low = 0xA0;
    } else if (lead == 0xED) {
        continuations = 2;
        high = 0x9F;
    } else if (lead >= 0xE1 && lead <= 0xEF) {
        continuations = 2;
    } else if (lead == 0xF0) {
        continuations = 3;
        low = 0x90;
    } else if (lead >= 0xF1 && lead <= 0xF3) {
        continuations = 3;
    } else if (lead == 0xF4) {
        continuations = 3;
        high = 0x8F;
    } else {
        return false;
    }
    return true;
}

void appendCodePoint(QString &out, char32_t codePoint)
{
    if (codePoint >= 0x10000) {
        out.append(QChar(QChar::highSurrogate(codePoint)));
        out.append(QChar(QChar::lowSurrogate(codePoint)));
    } else {
        out.append(QChar(char16_t(codePoint)));
    }
}

// Decoders stop once the text is known to be longer than limit, and count only the
// replacements that land inside the first limit units, the part that is kept.
void decodeUtf8(const QByteArray &bytes, qsizetype limit, QString &out, int &replaced)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    auto replace = [&] {
        if (out.size() < limit)
            ++replaced;
        out.append(QChar(replacementCharacter));
    };
    qsizetype i = 0;
    while (i < size && out.size() <= limit) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            out.append(QChar(char16_t(lead)));
            ++i;
            continue;
        }
        int continuations = 0;
        unsigned char low = 0;
        unsigned char high = 0;
        if (!utf8Lead(lead, continuations, low, high)) {
            replace();
            ++i;
            continue;
        }
        char32_t codePoint = lead & (0x3F >> continuations);
        qsizetype j = i + 1;
        int taken = 0;
        while (taken < continuations && j < size && data[j] >= low && data[j] <= high) {
            codePoint = (codePoint << 6) | (data[j] & 0x3F);
            low = 0x80;
            high = 0xBF;
            ++j;
            ++taken;
        }
        if (taken == continuations)
            appendCodePoint(out, codePoint);
        else
            replace(); // the broken sequence and its good prefix become one replacement
        i = j;
    }
}

void decodeUtf16(const QByteArray &bytes, bool bigEndian, qsizetype limit, QString &out,
                 int &replaced)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype units = bytes.size() / 2;
    auto unitAt = [&](qsizetype k) -> char16_t {
        const unsigned first = data[2 * k];
        const unsigned second = data[2 * k + 1];
        return char16_t(bigEndian ? (first << 8 | second) : (second << 8 | first));
    };
    auto replace = [&] {
        if (out.size() < limit)
            ++replaced;
        out.append(QChar(replacementCharacter));
    };
    qsizetype k = 0;
    while (k < units && out.size() <= limit) {
        const char16_t unit = unitAt(k);
        if (QChar::isHighSurrogate(unit) && k + 1 < units && QChar::isLowSurrogate(unitAt(k + 1))) {
            out.append(QChar(unit));
            out.append(QChar(unitAt(k + 1)));
            k += 2;
        } else if (QChar::isSurrogate(unit)) {
            replace();
            ++k;
        } else {
            out.append(QChar(unit));
            ++k;
        }
    }
    if (bytes.size() % 2 != 0 && out.size() <= limit)
        replace(); // half a unit at the end of the file
}

// Splits a problem file into raw lines as its bytes arrive, in pieces of any size, and decodes
// them once the encoding is known. The same machine serves a file read from disk and bytes
// already in memory.
class LineSplitter
{
public:
    // Consumes bytes until maxFileLines lines are complete and it is known that more follows.
    void feed(const char *data, qsizetype size)
    {
        for (qsizetype i = 0; i < size && !done(); ++i) {
            const auto byte = static_cast<unsigned char>(data[i]);
            if (stage == Stage::Header) {
                header.append(char(byte));
                if (header.size() == 3)
                    chooseFormat();
            } else {
                take(byte);
            }
        }
    }

    bool done() const { return stage == Stage::Done; }

    // complete is false after a read error: a line cut off by it is dropped.
    ProblemFile finish(bool complete = true)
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
        if (complete && rawLines.size() < maxFileLines && current.started())
            endLine();
        if (utf8Continuations != 0)
            utf8Valid = false;

        ProblemFile file;
        file.encoding = encoding();
        file.moreLines = moreLines;
        for (const RawLine &line : std::as_const(rawLines)) {
            int replaced = 0;
            bool cut = line.overflow;
            QString text = decode(line.bytes, file.encoding, replaced);
            if (text.size() > maxLineLength) {
                qsizetype keep = maxLineLength;
                // Never leave half a surrogate pair behind.
                if (text.at(keep - 1).isHighSurrogate() && text.at(keep).isLowSurrogate())
                    --keep;
                text.truncate(keep);
                cut = true;
            }
            // Code page 932 has no U+FFFD of its own: every one in the kept text is a
            // replacement, and those beyond a cut are not counted.
            if (file.encoding == FileEncoding::Cp932)
                replaced = int(std::count(text.cbegin(), text.cend(), QChar(replacementCharacter)));
            file.lines.append(text);
            file.replacedSequences.append(replaced);
            file.cut.append(cut);
        }
        return file;
    }

private:
    enum class Stage { Header, Lines, Done };
    enum class Format { Bytes, Utf8Bom, Utf16LE, Utf16BE };

    struct RawLine
    {
        QByteArray bytes;
        bool overflow = false; // bytes beyond rawLineLimit were thrown away
        bool started() const { return !bytes.isEmpty() || overflow; }
    };

    void chooseFormat()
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

    bool wide() const { return format == Format::Utf16LE || format == Format::Utf16BE; }

    void take(unsigned char byte)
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
    void takeUnit(char16_t unit, unsigned char first, unsigned char second)
    {
        if (afterCarriageReturn) {
            afterCarriageReturn = false;
            if (unit == u'\n') {
                checkUtf8(first);
                return;
            }
        }
        if (rawLines.size() == maxFileLines) {
            moreLines = true;
            stage = Stage::Done;
            return;
        }
        if (!wide())
            checkUtf8(first);
        if (unit == u'\r') {
            endLine();
            afterCarriageReturn = true;
        } else if (unit == u'\n') {
            endLine();
        } else {
            append(first);
            if (wide())
                append(second);
        }
    }

    void append(unsigned char byte)
    {
        if (current.bytes.size() < rawLineLimit)
            current.bytes.append(char(byte));
        else
            current.overflow = true;
    }

    void endLine() { rawLines.append(std::exchange(current, {})); }

    void checkUtf8(unsigned char byte)
    {
        if (format != Format::Bytes || !utf8Valid)
            return;
        if (utf8Continuations == 0) {
            if (byte >= 0x80 && !utf8Lead(byte, utf8Continuations, utf8Low, utf8High))
                utf8Valid = false;
            return;
        }
        if (byte < utf8Low || byte > utf8High) {
            utf8Valid = false;
            return;
        }
        utf8Low = 0x80;
        utf8High = 0xBF;
        --utf8Continuations;
    }

    FileEncoding encoding() const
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
        return utf8Valid ? FileEncoding::Utf8 : FileEncoding::Cp932;
    }

    static QString decode(const QByteArray &bytes, FileEncoding encoding, int &replaced)
    {
        QString text;
        switch (encoding) {
        case FileEncoding::Cp932:
            return decodeCp932(bytes);
        case FileEncoding::Utf8:
        case FileEncoding::Utf8Bom:
            decodeUtf8(bytes, maxLineLength, text, replaced);
            break;
        case FileEncoding::Utf16LE:
        case FileEncoding::Utf16BE:
            decodeUtf16(bytes, encoding == FileEncoding::Utf16BE, maxLineLength, text, replaced);
            break;
        }
        return text;
    }

    Stage stage = Stage::Header;
    Format format = Format::Bytes;
    QByteArray header;
    QList<RawLine> rawLines;
    RawLine current;
    bool afterCarriageReturn = false;
    bool moreLines = false;
    bool oddByte = false;
    unsigned char pendingByte = 0;
    bool utf8Valid = true;
    int utf8Continuations = 0;
    unsigned char utf8Low = 0x80;
    unsigned char utf8High = 0xBF;
};

void swapSlots(LineTable &table, int a, int b)
{
    std::swap(table.lines[a], table.lines[b]);
    std::swap(table.kinds[a], table.kinds[b]);
}

// A problem number 1 to problems from a draw in [0, 1); a draw of exactly 1 (or anything
// outside the range) must not reach past the last problem.
int drawProblem(int problems, double draw)
{
    if (!(draw >= 0.0))
        draw = 0.0;
    const double scaled = std::floor(problems * std::min(draw, 1.0));
    return std::clamp(int(scaled), 0, problems - 1) + 1;
}

bool isLeadingBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The text's leading number in ASCII ("-12.5e3"), empty when it has none.
std::string leadingNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && isLeadingBlank(text.at(i)))
        ++i;
    std::string number;
    if (i < size && (text.at(i) == u'+' || text.at(i) == u'-')) {
        if (text.at(i) == u'-')
            number += '-';
        ++i;
    }
    bool digits = false;
    while (i < size && isAsciiDigit(text.at(i))) {
        number += char(text.at(i).unicode());
        digits = true;
        ++i;
    }
    if (i < size && text.at(i) == u'.') {
        number += '.';
        ++i;
        while (i < size && isAsciiDigit(text.at(i))) {
            number += char(text.at(i).unicode());
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return {};
    if (i < size && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < size && (text.at(j) == u'+' || text.at(j) == u'-')) {
            exponent += char(text.at(j).unicode());
            ++j;
        }
        if (j < size && isAsciiDigit(text.at(j))) {
            while (j < size && isAsciiDigit(text.at(j))) {
                exponent += char(text.at(j).unicode());
                ++j;
            }
            number += exponent;
        }
    }
    return number;
}

QString unsignedDigits(double magnitude)
{
    // Shortest digits that read back as the same value, never in exponent form; even the
    // extremes of a double fit the buffer.
    char buffer[400];
    char *const end = buffer + sizeof buffer;
    auto result = std::to_chars(buffer, end, magnitude, std::chars_format::fixed);
    if (result.ec != std::errc())
        result = std::to_chars(buffer, end, magnitude);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

const char *encodingName(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Cp932:
        return "CP932";
    case FileEncoding::Utf8:
        return "UTF-8";
    case FileEncoding::Utf8Bom:
        return "UTF-8 (BOM)";
    case FileEncoding::Utf16LE:
        return "UTF-16LE";
    case FileEncoding::Utf16BE:
        return "UTF-16BE";
    }
    return "CP932";
}

ProblemFile parseProblemFile(const QByteArray &bytes)
{
    LineSplitter splitter;
    splitter.feed(bytes.constData(), bytes.size());
    return splitter.finish();
}

ReadError readProblemFile(const QString &path, ProblemFile &out)
{
    // Only a regular file: a folder cannot be read, and a device or a pipe could block or
    // never end.
    const QFileInfo info(path);
    if (!info.isFile()) {
        out = {};
        return ReadError::CannotOpen;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        out = {};
        return ReadError::CannotOpen;
    }
    LineSplitter splitter;
    QByteArray chunk(readChunkSize, Qt::Uninitialized);
    while (!splitter.done()) {
        const qint64 got = file.read(chunk.data(), chunk.size());
        if (got < 0) {
            out = splitter.finish(false);
            return ReadError::CannotRead;
        }
        if (got == 0)
            break;
        splitter.feed(chunk.constData(), got);
    }
    out = splitter.finish();
    return ReadError::None;
}

ClassifiedLine classifyLine(const QString &line)
{
    const bool anyNarrow
        = std::any_of(line.cbegin(), line.cend(), [](QChar c) { return isNarrow(c.unicode()); });
    if (!anyNarrow)
        return {line, LineKind::WideText};
    if (line.startsWith(u'&'))
        return {line.mid(1), LineKind::MarkedText};
    return {line, LineKind::Notation};
}

QString LineTable::lineAt(qint64 index) const
{
    if (index < 0 || index >= tableSlots)
        return {};
    return lines[size_t(index)];
}

LineKind LineTable::kindAt(qint64 index) const
{
    if (index < 0 || index >= tableSlots)
        return LineKind::Notation;
    return kinds[size_t(index)];
}

void ProblemSet::load(const ProblemFile &file)
{
    lineCount = int(std::min<qsizetype>(file.lines.size(), maxFileLines));
    for (int n = 0; n < lineCount; ++n) {
        const ClassifiedLine line = classifyLine(file.lines.at(n));
        problem.lines[n] = line.text;
        problem.kinds[n] = line.kind;
        shuffled.lines[n] = line.text;
        shuffled.kinds[n] = line.kind;
    }
}

void fillTail(LineTable &table, int lineCount)
{
    lineCount = std::clamp(lineCount, 0, maxFileLines);
    // An odd set of 5 or more lines ends in a question without an answer: leave it out, so
    // the repeats are whole problems and no question is ever shown as an answer.
    const int cycleEnd = (lineCount % 2 == 1 && lineCount >= 5) ? lineCount - 1 : lineCount;
    // With 2 lines or fewer j never wraps and walks up to slot 203 at most, read through
    // lineAt so that even a miscount cannot leave the table.
    int j = 2;
    for (int i = cycleEnd; i <= lastTailSlot; ++i) {
        table.lines[i] = table.lineAt(j);
        table.kinds[i] = table.kindAt(j);
        ++j;
        if (j == cycleEnd)
            j = 2;
    }
}

void shufflePairs(LineTable &table, int lineCount, const std::function<double()> &random)
{
    const int problems = std::clamp(lineCount, 0, maxFileLines) / 2 - 1;
    if (problems < 1)
        return;
    for (int swap = 0; swap < swapsPerShuffle; ++swap) {
        const double first = random();
        const double second = random();
        const int a = drawProblem(problems, first);
        const int b = drawProblem(problems, second);
        swapSlots(table, 2 * a, 2 * b);
        swapSlots(table, 2 * a + 1, 2 * b + 1);
    }
}

double chooseCount(const QString &countText, int lineCount)
{
    if (countText == u"すべて")
        return std::floor(lineCount / 2.0) - 1;
    const std::string number = leadingNumber(countText);
    if (number.empty())
        return 0;
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // Too large to mean anything (or not finite): the run counter could go on, but no one
    // drills two billion problems, so such a count shows none, like a text without a number.
    if (result.ec != std::errc() || !std::isfinite(value) || std::fabs(value) > largestCount)
        return 0;
    return value == 0 ? 0.0 : value; // no "-0"
}

QString signedNumber(double value)
{
    const QChar signPlace = value < 0 ? u'-' : u' ';
    return signPlace + unsignedDigits(std::fabs(value));
}

QString panelNumber(double value)
{
    return signedNumber(value) + u' ';
}

} // namespace kazumiru
