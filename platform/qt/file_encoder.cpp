#include "platform/qt/file_encoder.h"

#include "platform/qt/iconv_converter.h"

#include <QtGlobal>

#include <array>
#include <cerrno>
#include <utility>

namespace kazumiru {

namespace {

// Index of the first surrogate without its partner, or -1.
qsizetype loneSurrogate(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            return i;
    }
    return -1;
}

// Code pages through glibc: the loader's own names for them are iconv's.
EncodedLine encodeWithIconv(const QString &text, FileEncoding encoding)
{
    EncodedLine line;
    IconvConverter converter(encodingName(encoding), hostUtf16Name);
    if (!converter.valid()) {
        line.unencodable = text.isEmpty() ? -1 : 0;
        return line;
    }
    char *in = const_cast<char *>(reinterpret_cast<const char *>(text.utf16()));
    const char *start = in;
    size_t inLeft = size_t(text.size()) * 2;
    char buffer[1024];
    while (inLeft > 0) {
        char *out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        const int error = result == size_t(-1) ? errno : 0;
        line.bytes.append(buffer, out - buffer);
        if (error != 0 && error != E2BIG) {
            line.unencodable = (in - start) / 2;
            return line;
        }
    }
    // A stateful code goes back to its initial shift state: ISO-2022-JP ends a line in ASCII.
    for (;;) {
        char *out = buffer;
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter.get(), nullptr, nullptr, &out, &outLeft);
        const int error = result == size_t(-1) ? errno : 0;
        line.bytes.append(buffer, out - buffer);
        if (error != E2BIG)
            break;
    }
    return line;
}

QByteArray encodeUtf16(const QString &text, bool bigEndian)
{
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        const char high = char(unit >> 8);
        const char low = char(unit & 0xFF);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

// Pairs of one look of which a Japanese code page may hold only one. glibc's CP932 holds the
// second of each and writes the first as its bytes, so that it reads back as the second; the
// yen sign and the overline it would write as "\" and "~", which the panel shows otherwise.
// ISO-2022-JP holds the first of most pairs and not the second.
constexpr std::array<std::pair<char16_t, char16_t>, 9> lookAlikePairs {{
    {u'\u301C', u'\uFF5E'}, // wave dash, full-width tilde
    {u'\u2212', u'\uFF0D'}, // minus sign, full-width hyphen-minus
    {u'\u2016', u'\u2225'}, // double vertical line, parallel to
    {u'\u00A2', u'\uFFE0'}, // cent
    {u'\u00A3', u'\uFFE1'}, // pound
    {u'\u00AC', u'\uFFE2'}, // not
    {u'\u2014', u'\u2015'}, // em dash, horizontal bar
    {u'\u00A5', u'\uFFE5'}, // yen
    {u'\u203E', u'\uFFE3'}, // overline, full-width macron
}};

bool holds(FileEncoding encoding, QChar c)
{
    return encodeLine(QString(c), encoding).ok();
}

} // namespace

QChar lookAlike(QChar c, FileEncoding encoding)
{
    if (isUnicode(encoding))
        return {};
    for (const auto &[first, second] : lookAlikePairs) {
        const char16_t partner = c == first ? second : c == second ? first : 0;
        if (partner != 0)
            return holds(encoding, c) || !holds(encoding, partner) ? QChar() : QChar(partner);
    }
    return {};
}

bool isUnicode(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf8:
    case FileEncoding::Utf8Bom:
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        return true;
    default:
        return false;
    }
}

EncodedLine encodeLine(const QString &text, FileEncoding encoding)
{
    EncodedLine line;
    switch (encoding) {
    case FileEncoding::Utf8:
    case FileEncoding::Utf8Bom:
        line.unencodable = loneSurrogate(text);
        if (line.ok())
            line.bytes = text.toUtf8();
        return line;
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        line.unencodable = loneSurrogate(text);
        if (line.ok())
            line.bytes = encodeUtf16(text, encoding == FileEncoding::Utf16BE);
        return line;
    default:
        break;
    }
    line = encodeWithIconv(text, encoding);
    if (!line.ok())
        return line;
    // A code page may take a character for a look-alike ("〜" for "～"): what does not read
    // back as it was written is a character the file cannot hold.
    int replaced = 0;
    const QString back = decodeLine(line.bytes, encoding, text.size() + 1, replaced);
    if (back != text) {
        qsizetype i = 0;
        while (i < text.size() && i < back.size() && text.at(i) == back.at(i))
            ++i;
        if (i > 0 && text.at(i - 1).isHighSurrogate())
            --i;
        line.unencodable = i;
    }
    return line;
}

QByteArray byteOrderMark(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF");
    case FileEncoding::Utf16LE:
        return QByteArray("\xFF\xFE");
    case FileEncoding::Utf16BE:
        return QByteArray("\xFE\xFF");
    default:
        return {};
    }
}

QByteArray lineEndBytes(LineEnd end, FileEncoding encoding)
{
    QString text;
    switch (end) {
    case LineEnd::None:
        return {};
    case LineEnd::CrLf:
        text = u"\r\n"_qs;
        break;
    case LineEnd::Lf:
        text = u"\n"_qs;
        break;
    case LineEnd::Cr:
        text = u"\r"_qs;
        break;
    }
    if (encoding == FileEncoding::Utf16LE || encoding == FileEncoding::Utf16BE)
        return encodeUtf16(text, encoding == FileEncoding::Utf16BE);
    return text.toLatin1(); // every encoding read here keeps ASCII control codes as they are
}

} // namespace kazumiru
