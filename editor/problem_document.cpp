#include "problem_document.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kazumiru::editor {

namespace {

// 1-based column, in characters, of a UTF-16 index: a surrogate pair is one character.
int characterColumn(const QString &text, qsizetype unit)
{
    int characters = 0;
    for (qsizetype i = 0; i < unit && i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++characters;
    }
    return characters + 1;
}

struct RawLine
{
    QByteArray bytes;
    LineEnd end = LineEnd::None;
};

// The file's lines as the loader splits them: at CR, CRLF or LF, counted in the code units of
// the encoding; a last line without a line end is a line when it holds anything.
QList<RawLine> splitBytes(const QByteArray &bytes, FileEncoding encoding)
{
    const bool wide = encoding == FileEncoding::Utf16LE || encoding == FileEncoding::Utf16BE;
    const bool bigEndian = encoding == FileEncoding::Utf16BE;
    const qsizetype width = wide ? 2 : 1;
    const qsizetype start = byteOrderMark(encoding).size();
    auto unitAt = [&](qsizetype i) -> char16_t {
        const auto first = static_cast<unsigned char>(bytes.at(i));
        if (!wide)
            return first;
        const auto second = static_cast<unsigned char>(bytes.at(i + 1));
        return char16_t(bigEndian ? (first << 8 | second) : (second << 8 | first));
    };
    QList<RawLine> lines;
    RawLine current;
    qsizetype i = start;
    while (i + width <= bytes.size()) {
        const char16_t unit = unitAt(i);
        if (unit == u'\r' || unit == u'\n') {
            current.end = LineEnd::Lf;
            if (unit == u'\r') {
                current.end = LineEnd::Cr;
                if (i + 2 * width <= bytes.size() && unitAt(i + width) == u'\n') {
                    current.end = LineEnd::CrLf;
                    i += width;
                }
            }
            lines.append(std::exchange(current, {}));
        } else {
            current.bytes.append(bytes.constData() + i, width);
        }
        i += width;
    }
    current.bytes.append(bytes.mid(i)); // half a UTF-16 unit at the very end
    if (!current.bytes.isEmpty())
        lines.append(current);
    return lines;
}

} // namespace

TextLines splitText(const QString &text)
{
    TextLines split;
    if (text.isEmpty())
        return split;
    split.lines = text.split(u'\n');
    if (split.lines.size() > 1 && split.lines.last().isEmpty()) {
        split.lines.removeLast();
        split.finalLineEnd = true;
    }
    return split;
}

LookAlikes replaceLookAlikes(const QString &text, FileEncoding encoding)
{
    LookAlikes result;
    result.text = text;
    int line = 1;
    int column = 1;
    for (qsizetype i = 0; i < result.text.size(); ++i) {
        const QChar c = result.text.at(i);
        if (c == u'\n') {
            ++line;
            column = 1;
            continue;
        }
        if (const QChar partner = lookAlike(c, encoding); !partner.isNull()) {
            auto same
                = std::find_if(result.replacements.begin(), result.replacements.end(),
                               [c](const LookAlikes::Replacement &r) { return r.character == c; });
            if (same == result.replacements.end())
                same = result.replacements.insert(result.replacements.end(), {c, partner, {}});
            same->places.append({line, column});
            result.text[i] = partner;
        }
        if (c.isHighSurrogate() && i + 1 < result.text.size()
            && result.text.at(i + 1).isLowSurrogate())
            ++i;
        ++column;
    }
    return result;
}

ProblemDocument ProblemDocument::fromBytes(const QByteArray &bytes,
                                           std::optional<FileEncoding> writtenIn)
{
    const ProblemFile read = parseProblemFile(bytes);
    ProblemDocument document;
    document.onDisk = true;
    document.fileEncoding = read.encoding;
    const bool ascii
        = std::all_of(bytes.cbegin(), bytes.cend(), [](char b) { return (b & 0x80) == 0; });
    if (writtenIn && ascii)
        document.fileEncoding = *writtenIn;
    const QList<RawLine> raw = splitBytes(bytes, read.encoding);
    std::array<int, 4> endCounts {};
    for (qsizetype n = 0; n < raw.size(); ++n) {
        Line line;
        line.bytes = raw[n].bytes;
        line.end = raw[n].end;
        // The loader's own text wherever it read the whole line, so both see the same text.
        const bool loaderRead = n < read.lines.size() && !read.cut.value(n);
        int replaced = 0;
        line.text = loaderRead ? read.lines.at(n)
                               : decodeLine(line.bytes, read.encoding,
                                            std::numeric_limits<qsizetype>::max() / 2, replaced);
        line.replaced = read.replacedSequences.value(n);
        ++endCounts[std::size_t(line.end)];
        document.lines.append(line);
    }
    int most = 0;
    for (LineEnd end : {LineEnd::CrLf, LineEnd::Lf, LineEnd::Cr}) {
        if (endCounts[std::size_t(end)] > most) {
            most = endCounts[std::size_t(end)];
            document.usualLineEnd = end;
        }
    }
    return document;
}

ProblemDocument ProblemDocument::fromText(const QString &text, FileEncoding encoding,
                                          LineEnd lineEnd)
{
    ProblemDocument document;
    document.fileEncoding = encoding;
    document.usualLineEnd = lineEnd;
    const TextLines split = splitText(text);
    for (const QString &line : split.lines) {
        // No bytes of its own: a save encodes every line.
        document.lines.append({line, {}, lineEnd, 0, false});
    }
    if (!document.lines.isEmpty() && !split.finalLineEnd)
        document.lines.last().end = LineEnd::None;
    return document;
}

QString ProblemDocument::text() const
{
    QStringList texts;
    for (const Line &line : lines)
        texts.append(line.text);
    QString joined = texts.join(u'\n');
    if (!lines.isEmpty() && lines.last().end != LineEnd::None)
        joined.append(u'\n');
    return joined;
}

QList<int> ProblemDocument::origins(const QStringList &edited) const
{
    QList<int> origin(edited.size(), -1);
    const qsizetype shorter = std::min(edited.size(), lines.size());
    qsizetype prefix = 0;
    while (prefix < shorter && edited.at(prefix) == lines.at(prefix).text) {
        origin[prefix] = int(prefix);
        ++prefix;
    }
    for (qsizetype k = 1; prefix + k <= shorter; ++k) {
        const qsizetype mine = edited.size() - k;
        const qsizetype theirs = lines.size() - k;
        if (edited.at(mine) != lines.at(theirs).text)
            break;
        origin[mine] = int(theirs);
    }
    return origin;
}

ProblemDocument::Encoded ProblemDocument::encode(const QString &text, FileEncoding encoding) const
{
    const TextLines split = splitText(text);
    const QList<int> origin = origins(split.lines);
    Encoded encoded;
    encoded.encoding = encoding;
    encoded.bytes = byteOrderMark(encoding);
    for (qsizetype n = 0; n < split.lines.size(); ++n) {
        const QString &line = split.lines.at(n);
        const Line *kept = origin[n] >= 0 ? &lines.at(origin[n]) : nullptr;
        if (kept && kept->fromFile && encoding == fileEncoding) {
            encoded.bytes.append(kept->bytes);
        } else {
            const EncodedLine bytes = encodeLine(line, encoding);
            if (!bytes.ok())
                return {{}, encoding, int(n) + 1, characterColumn(line, bytes.unencodable)};
            encoded.bytes.append(bytes.bytes);
        }
        const bool last = n + 1 == split.lines.size();
        LineEnd end = LineEnd::None;
        if (!last || split.finalLineEnd)
            end = kept && kept->end != LineEnd::None ? kept->end : usualLineEnd;
        encoded.bytes.append(lineEndBytes(end, encoding));
    }

    // The program must read back what was written: a code page's bytes can happen to look
    // like UTF-8, and a leading U+FEFF like a byte-order mark.
    const ProblemFile back = parseProblemFile(encoded.bytes);
    const qsizetype read
        = std::min<qsizetype>(linesBeforeTrailingBlanks(split.lines), maxFileLines);
    for (qsizetype n = 0; n < read; ++n) {
        bool cut = false;
        const QString expected = keptLine(split.lines.at(n), cut);
        const QString got = back.lines.value(n);
        if (got == expected)
            continue;
        qsizetype i = 0;
        while (i < expected.size() && i < got.size() && expected.at(i) == got.at(i))
            ++i;
        return {{}, encoding, int(n) + 1, characterColumn(expected, i)};
    }
    return encoded;
}

check::LoadedFile ProblemDocument::load(const QString &text) const
{
    const TextLines split = splitText(text);
    const QList<int> origin = origins(split.lines);
    check::LoadedFile loaded;
    loaded.file.encoding = fileEncoding;
    const qsizetype fileLines = linesBeforeTrailingBlanks(split.lines);
    const qsizetype read = std::min<qsizetype>(fileLines, maxFileLines);
    for (qsizetype n = 0; n < read; ++n) {
        const QString &line = split.lines.at(n);
        bool cut = false;
        loaded.file.lines.append(keptLine(line, cut));
        loaded.file.cut.append(cut);
        loaded.file.replacedSequences.append(origin[n] >= 0 ? lines.at(origin[n]).replaced : 0);
    }
    loaded.file.moreLines = fileLines > maxFileLines;
    loaded.set.load(loaded.file);
    // A control character typed or pasted makes a file the program refuses: the finding says
    // where, so that it can be deleted. The preview still shows the lines.
    loaded.file.notText = findControlCharacter(loaded.file.lines);
    if (loaded.file.notText.found())
        loaded.error = ReadError::NotText;
    return loaded;
}

} // namespace kazumiru::editor
