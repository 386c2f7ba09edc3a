#include "editor/problem_document.h"

#include "platform/qt/qt_problem_file.h"
#include "platform/qt/qt_text.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kazumiru::editor {

namespace {

// 1-based column, in characters, of a UTF-16 index: a surrogate pair is one character.
int characterColumn(QStringView text, qsizetype unit)
{
    int characters = 0;
    for (qsizetype i = 0; i < unit && i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        ++characters;
    }
    return characters + 1;
}

constexpr qsizetype noLimit = std::numeric_limits<qsizetype>::max() / 2;
constexpr char16_t dosEndOfFile = u'\x1A';

qsizetype unitWidth(FileEncoding encoding)
{
    return encoding == FileEncoding::Utf16LE || encoding == FileEncoding::Utf16BE ? 2 : 1;
}

qsizetype lineEndUnits(LineEnd end)
{
    switch (end) {
    case LineEnd::None:
        return 0;
    case LineEnd::CrLf:
        return 2;
    case LineEnd::Lf:
    case LineEnd::Cr:
        break;
    }
    return 1;
}

// The lines of a text that a stateless encoding decoded at once, one after another: a line
// end's bytes never stand inside a character, so each piece is what decoding its line alone
// gives, as long as it holds no U+FFFD (how a broken sequence reads depends on what follows).
class Pieces
{
public:
    explicit Pieces(QStringView decoded = {}) : text(decoded) { }

    QStringView next()
    {
        qsizetype end = at;
        while (end < text.size() && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        const QStringView piece = text.mid(at, end - at);
        if (end < text.size() && text.at(end) == u'\r' && end + 1 < text.size()
            && text.at(end + 1) == u'\n')
            ++end;
        at = end + 1;
        return piece;
    }
    // How many there are: when it differs from the lines the bytes hold, they do not fall as
    // the bytes do.
    qsizetype count() const
    {
        Pieces rest(text.mid(at));
        qsizetype pieces = 0;
        while (rest.at < rest.text.size()) {
            rest.next();
            ++pieces;
        }
        return pieces;
    }

private:
    QStringView text;
    qsizetype at = 0;
};

// Bytes of the file's own, not copied.
QByteArray borrowed(QByteArrayView bytes)
{
    return QByteArray::fromRawData(bytes.data(), bytes.size());
}

bool decodesAtOnce(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Cp932:
    case FileEncoding::Utf8:
    case FileEncoding::Utf8Bom:
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        return true;
    case FileEncoding::EucJp:
    case FileEncoding::Iso2022Jp: // its shifts carry over from one line to the next
        break;
    }
    return false;
}

} // namespace

bool breaksShownLine(QChar c)
{
    // The widget's paragraph separator and the two marks it keeps for frames.
    return c == QChar::ParagraphSeparator || c == u'\uFDD0' || c == u'\uFDD1';
}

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
    split.count = split.lines.size();
    return split;
}

// The file's lines as the loader splits them: at CR, CRLF or LF, counted in the code units of
// the encoding; a last line without a line end is a line when it holds anything.
void ProblemDocument::splitLines()
{
    const qsizetype width = unitWidth(fileEncoding);
    const bool bigEndian = fileEncoding == FileEncoding::Utf16BE;
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.constData());
    auto unitAt = [&](qsizetype i) -> char16_t {
        if (width == 1)
            return data[i];
        return char16_t(bigEndian ? (data[i] << 8 | data[i + 1]) : (data[i + 1] << 8 | data[i]));
    };
    qsizetype start = byteOrderMark(fileEncoding).size();
    qsizetype i = start;
    while (i + width <= bytes.size()) {
        const char16_t unit = unitAt(i);
        if (unit != u'\r' && unit != u'\n') {
            i += width;
            continue;
        }
        Line line {0, int(start), LineEnd::Lf};
        if (unit == u'\r') {
            line.end = LineEnd::Cr;
            if (i + 2 * width <= bytes.size() && unitAt(i + width) == u'\n') {
                line.end = LineEnd::CrLf;
                i += width;
            }
        }
        lines.append(line);
        i += width;
        start = i;
    }
    if (start < bytes.size()) // half a UTF-16 unit at the very end belongs to the last line
        lines.append({0, int(start), LineEnd::None});
}

void ProblemDocument::setText(qsizetype n, QStringView lineText)
{
    lines[n].textStart = int(texts.size());
    if (std::any_of(lineText.begin(), lineText.end(), breaksShownLine))
        hiddenLines.append(n);
    texts.append(lineText);
    if (lines.at(n).end != LineEnd::None)
        texts.append(u'\n');
}

void ProblemDocument::finish()
{
    shownTexts = texts;
    for (const qsizetype n : std::as_const(hiddenLines)) {
        const int start = lines.at(n).textStart;
        for (qsizetype i = start; i < start + original(n).size(); ++i) {
            if (breaksShownLine(shownTexts.at(i)))
                shownTexts[i] = QChar(hiddenStandIn);
        }
    }
}

LookAlikes replaceLookAlikes(const TextLines &text, FileEncoding encoding)
{
    LookAlikes result;
    result.text = text;
    for (qsizetype n = 0; n < text.lines.size(); ++n) {
        const QString &line = text.lines.at(n);
        // Only a line holding a look-alike is copied.
        QString *changed = nullptr;
        int column = 1;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const QChar c = line.at(i);
            if (const QChar partner = lookAlike(c, encoding); !partner.isNull()) {
                auto same = std::find_if(
                    result.replacements.begin(), result.replacements.end(),
                    [c](const LookAlikes::Replacement &r) { return r.character == c; });
                if (same == result.replacements.end())
                    same = result.replacements.insert(result.replacements.end(), {c, partner, {}});
                same->places.append({int(n) + 1, column});
                if (!changed)
                    changed = &result.text.lines[n];
                (*changed)[i] = partner;
            }
            if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
                ++i;
            ++column;
        }
    }
    return result;
}

ProblemDocument ProblemDocument::fromBytes(const QByteArray &bytes,
                                           std::optional<FileEncoding> writtenIn)
{
    const ProblemFile read = parseProblemFile(bytes);
    ProblemDocument document;
    document.fileEncoding = read.encoding;
    document.bytes = bytes;
    document.fromFile = true;
    document.replaced = QList<int>(read.replacedSequences.begin(), read.replacedSequences.end());
    document.splitLines();
    const qsizetype total = document.lines.size();

    // The loader's own text wherever it read the whole line, so both see the same text.
    const qsizetype loaderRead = std::min(qsizetype(read.lines.size()), total);
    QString rest; // the lines after the loader's, decoded at once where that is sound
    Pieces pieces;
    bool atOnce = false;
    if (total > loaderRead && decodesAtOnce(read.encoding)) {
        int count = 0;
        rest = decodeLine(
            borrowed(QByteArrayView(bytes).sliced(document.lines.at(loaderRead).byteStart)),
            read.encoding, noLimit, count);
        pieces = Pieces(rest);
        atOnce = pieces.count() == total - loaderRead;
    }
    document.texts.reserve(rest.size() + total + loaderRead * 64);
    std::array<int, 4> endCounts {};
    // A Ctrl+Z as the file's last byte is the end mark of old DOS editors, as the loader reads
    // it where it reads to the end: no character of the text, though a save keeps its byte.
    const bool toTheEnd = !read.moreLines && !read.byteLimitReached;
    auto decoded = [&](qsizetype n, QStringView lineText) {
        if (toTheEnd && n + 1 == total && document.lines.at(n).end == LineEnd::None
            && lineText.endsWith(QChar(dosEndOfFile)))
            lineText.chop(1);
        document.setText(n, lineText);
    };
    for (qsizetype n = 0; n < total; ++n) {
        ++endCounts[std::size_t(document.lines.at(n).end)];
        const QStringView piece = atOnce && n >= loaderRead ? pieces.next() : QStringView();
        if (n < loaderRead && !read.cut[std::size_t(n)]) {
            document.setText(n, toQString(read.lines[std::size_t(n)]));
        } else if (atOnce && n >= loaderRead && !piece.contains(QChar(u'\uFFFD'))) {
            decoded(n, piece);
        } else {
            int count = 0;
            decoded(n, decodeLine(borrowed(document.lineBytes(n)), read.encoding, noLimit, count));
        }
    }
    int most = 0;
    for (LineEnd end : {LineEnd::CrLf, LineEnd::Lf, LineEnd::Cr}) {
        if (endCounts[std::size_t(end)] > most) {
            most = endCounts[std::size_t(end)];
            document.usualLineEnd = end;
        }
    }
    // Split and decoded as read: ASCII splits alike in every encoding that may be written.
    const bool ascii
        = std::all_of(bytes.cbegin(), bytes.cend(), [](char b) { return (b & 0x80) == 0; });
    if (writtenIn && ascii)
        document.fileEncoding = *writtenIn;
    document.finish();
    return document;
}

ProblemDocument ProblemDocument::fromText(const QString &text, FileEncoding encoding,
                                          LineEnd lineEnd)
{
    ProblemDocument document;
    document.fileEncoding = encoding;
    document.usualLineEnd = lineEnd;
    const TextLines split = splitText(text);
    for (qsizetype n = 0; n < split.lines.size(); ++n) {
        // No bytes of its own: a save encodes every line.
        Line line;
        line.end = n + 1 < split.lines.size() || split.finalLineEnd ? lineEnd : LineEnd::None;
        document.lines.append(line);
        document.setText(n, split.lines.at(n));
    }
    document.finish();
    return document;
}

QStringView ProblemDocument::original(qsizetype n) const
{
    const qsizetype start = lines.at(n).textStart;
    const qsizetype end = n + 1 < lines.size() ? lines.at(n + 1).textStart : texts.size();
    return QStringView(texts).mid(start, end - start - (lines.at(n).end != LineEnd::None ? 1 : 0));
}

QStringView ProblemDocument::shown(qsizetype n) const
{
    return QStringView(shownTexts).mid(lines.at(n).textStart, original(n).size());
}

QByteArrayView ProblemDocument::lineBytes(qsizetype n) const
{
    const qsizetype start = lines.at(n).byteStart;
    const qsizetype end = n + 1 < lines.size() ? lines.at(n + 1).byteStart : bytes.size();
    const qsizetype ending = lineEndUnits(lines.at(n).end) * unitWidth(fileEncoding);
    return QByteArrayView(bytes).sliced(start, end - start - ending);
}

bool ProblemDocument::hidden(qsizetype n) const
{
    return std::binary_search(hiddenLines.cbegin(), hiddenLines.cend(), n);
}

ProblemDocument::Hidden ProblemDocument::firstHidden() const
{
    if (hiddenLines.isEmpty())
        return {};
    const QStringView text = original(hiddenLines.first());
    return {hiddenLines.first() + 1, *std::find_if(text.begin(), text.end(), breaksShownLine)};
}

TextLines ProblemDocument::withUnseenEnd(const TextLines &text) const
{
    // The file's last line, without a line end, reads as nothing (escape sequences alone): the
    // widget shows it as no line at all, after the line end before it or as an empty text.
    const bool unseenEnd = !lines.isEmpty() && lines.last().end == LineEnd::None
        && original(lines.size() - 1).isEmpty();
    if (!unseenEnd || text.lines.size() < text.size()
        || (!text.lines.isEmpty() && !text.finalLineEnd))
        return text;
    TextLines completed = text;
    completed.lines.append(QString());
    completed.finalLineEnd = false;
    return completed;
}

bool ProblemDocument::shows(const TextLines &given) const
{
    const TextLines text = withUnseenEnd(given);
    if (text.size() != lines.size() || text.lines.size() != lines.size())
        return false;
    if (!lines.isEmpty() && text.finalLineEnd != (lines.last().end != LineEnd::None))
        return false;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        if (text.lines.at(n) != shown(n))
            return false;
    }
    return true;
}

qsizetype ProblemDocument::origin(const TextLines &text, qsizetype n) const
{
    const QString &line = text.lines.at(n);
    const qsizetype fromEnd = n - (text.size() - lines.size());
    for (const qsizetype k : {n, fromEnd}) {
        if (k < 0 || k >= lines.size())
            continue;
        // As shown, or as the file has it (a text that never went through the widget).
        if (line == shown(k) || (hidden(k) && line == original(k)))
            return k;
    }
    return -1;
}

ProblemDocument::Encoded ProblemDocument::encode(const TextLines &given,
                                                 FileEncoding encoding) const
{
    const TextLines text = withUnseenEnd(given);
    const QStringList &edited = text.lines;
    QList<qsizetype> origins(edited.size());
    for (qsizetype n = 0; n < edited.size(); ++n)
        origins[n] = origin(text, n);
    // A kept line says what the file had, even where the widget shows a stand-in.
    auto source = [&](qsizetype n) {
        return origins[n] >= 0 ? original(origins[n]) : QStringView(edited.at(n));
    };
    Encoded encoded;
    encoded.encoding = encoding;
    encoded.bytes = byteOrderMark(encoding);
    encoded.bytes.reserve(bytes.size() + 64);
    for (qsizetype n = 0; n < edited.size(); ++n) {
        const Line *kept = origins[n] >= 0 ? &lines.at(origins[n]) : nullptr;
        const bool asRead = kept && fromFile && encoding == fileEncoding;
        if (asRead) {
            encoded.bytes.append(lineBytes(origins[n]));
        } else {
            const EncodedLine line = encodeLine(source(n).toString(), encoding);
            if (!line.ok())
                return {{}, encoding, int(n) + 1, characterColumn(source(n), line.unencodable)};
            encoded.bytes.append(line.bytes);
        }
        const bool last = n + 1 == edited.size();
        LineEnd end = LineEnd::None;
        if (!last || text.finalLineEnd)
            end = kept && kept->end != LineEnd::None ? kept->end : usualLineEnd;
        // A Ctrl+Z as the last byte would read as the end mark: a line end keeps it a character.
        // The file's own last line already reads as it did, end mark and all.
        else if (source(n).endsWith(QChar(dosEndOfFile)) && !(asRead && kept->end == LineEnd::None))
            end = usualLineEnd;
        encoded.bytes.append(lineEndBytes(end, encoding));
    }

    // The program must read back what was written: a code page's bytes can happen to look
    // like UTF-8, and a leading U+FEFF like a byte-order mark.
    const ProblemFile back = parseProblemFile(encoded.bytes);
    const qsizetype read = std::min<qsizetype>(linesBeforeTrailingBlanks(edited), maxFileLines);
    for (qsizetype n = 0; n < read; ++n) {
        bool cut = false;
        const QString expected = keptLine(source(n).toString(), cut);
        const QString got = std::size_t(n) < back.lines.size()
            ? toQString(back.lines[std::size_t(n)])
            : QString();
        if (got == expected)
            continue;
        qsizetype i = 0;
        while (i < expected.size() && i < got.size() && expected.at(i) == got.at(i))
            ++i;
        return {{}, encoding, int(n) + 1, characterColumn(expected, i)};
    }
    return encoded;
}

ProblemDocument::Encoded ProblemDocument::encodeInUtf8(const TextLines &text) const
{
    Encoded plain = encode(text, FileEncoding::Utf8);
    if (plain.ok())
        return plain;
    Encoded marked = encode(text, FileEncoding::Utf8Bom);
    if (marked.ok())
        return marked;
    return plain;
}

LoadedFile ProblemDocument::load(const TextLines &text) const
{
    LoadedFile loaded;
    loaded.file.encoding = fileEncoding;
    // Lines not taken are no blank end of the text (see CodeView::lines): they are more lines.
    const qsizetype fileLines
        = text.lines.size() < text.size() ? text.size() : linesBeforeTrailingBlanks(text.lines);
    const qsizetype read = std::min<qsizetype>(fileLines, maxFileLines);
    for (qsizetype n = 0; n < read; ++n) {
        const qsizetype k = origin(text, n);
        bool cut = false;
        loaded.file.lines.push_back(
            fromQString(keptLine(k >= 0 ? original(k).toString() : text.lines.at(n), cut)));
        loaded.file.cut.push_back(cut);
        loaded.file.replacedSequences.push_back(k >= 0 ? replaced.value(k) : 0);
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
