#include "decoding.h"

#include "iconv_converter.h"

#include <QtGlobal>

#include <QByteArrayView>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <limits>
#include <uchardet.h>

namespace kazumiru {

namespace {

// glibc's "CP932" is Windows-31J: 0x5C stays a backslash and the NEC and IBM extensions are
// there. Its "SHIFT_JIS" maps 0x5C to a yen sign and lacks the extensions.
constexpr const char *cp932Name = "CP932";
// Old Unix editors and mail: told apart from code page 932 only by a detector.
constexpr const char *eucJpName = "EUC-JP";
constexpr const char *iso2022JpName = "ISO-2022-JP";
constexpr char16_t replacementCharacter = u'\uFFFD';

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

// Any of the Japanese byte encodings glibc converts; each invalid sequence becomes U+FFFD.
QString decodeWithIconv(const QByteArray &bytes, const char *encoding, int *replaced)
{
    int replacements = 0;
    QString text;
    IconvConverter converter(hostUtf16Name, encoding);
    if (!converter.valid()) {
        // Without the converter only ASCII can be trusted; everything else is shown as lost.
        for (char byte : bytes) {
            const auto unit = static_cast<unsigned char>(byte);
            if (unit < 0x80) {
                text.append(QChar(unit));
            } else {
                text.append(QChar(replacementCharacter));
                ++replacements;
            }
        }
        if (replaced)
            *replaced = replacements;
        return text;
    }

    // Every character of these encodings takes at least one byte and lies in the basic plane,
    // so one UTF-16 unit per input byte always suffices; E2BIG is still handled in case not.
    text.reserve(bytes.size());
    char16_t buffer[1024];
    char *in = const_cast<char *>(bytes.constData());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char *out = reinterpret_cast<char *>(buffer);
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        const int error = result == static_cast<size_t>(-1) ? errno : 0;
        text.append(reinterpret_cast<const QChar *>(buffer),
                    static_cast<qsizetype>((out - reinterpret_cast<char *>(buffer)) / 2));
        if (error == EILSEQ) {
            // Skip just the offending byte: its successor may well start a good character.
            text.append(QChar(replacementCharacter));
            ++replacements;
            ++in;
            --inLeft;
        } else if (error != 0 && error != E2BIG) {
            // A lead byte with nothing after it (EINVAL), or the converter gave up.
            text.append(QChar(replacementCharacter));
            ++replacements;
            break;
        }
    }
    if (replaced)
        *replaced = replacements;
    return text;
}

// What the detector makes of the bytes ("EUC-JP", "SHIFT_JIS", …; empty when unsure).
QByteArray detectorGuess(const QByteArray &bytes)
{
    uchardet_t detector = uchardet_new();
    if (!detector)
        return {};
    QByteArray guess;
    if (uchardet_handle_data(detector, bytes.constData(), std::size_t(bytes.size())) == 0) {
        uchardet_data_end(detector);
        guess = uchardet_get_charset(detector);
    }
    uchardet_delete(detector);
    return guess;
}

// Hiragana or full-width katakana.
bool hasKana(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x3041 && c.unicode() <= 0x30FA; });
}

QByteArrayView bomBytes(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf8Bom:
        return "\xEF\xBB\xBF";
    case FileEncoding::Utf16LE:
        return "\xFF\xFE";
    case FileEncoding::Utf16BE:
        return "\xFE\xFF";
    default:
        return {};
    }
}

} // namespace

QString decodeCp932(const QByteArray &bytes, int *replaced)
{
    return decodeWithIconv(bytes, cp932Name, replaced);
}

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
    case FileEncoding::EucJp:
        return eucJpName;
    case FileEncoding::Iso2022Jp:
        return iso2022JpName;
    }
    return "CP932";
}

QString decodeLine(const QByteArray &bytes, FileEncoding encoding, qsizetype limit, int &replaced)
{
    replaced = 0;
    QString text;
    switch (encoding) {
    case FileEncoding::Cp932:
        return decodeCp932(bytes, &replaced);
    case FileEncoding::EucJp:
        return decodeWithIconv(bytes, eucJpName, &replaced);
    case FileEncoding::Iso2022Jp:
        return decodeWithIconv(bytes, iso2022JpName, &replaced);
    case FileEncoding::Utf8:
    case FileEncoding::Utf8Bom:
        decodeUtf8(bytes, limit, text, replaced);
        break;
    case FileEncoding::Utf16LE:
    case FileEncoding::Utf16BE:
        decodeUtf16(bytes, encoding == FileEncoding::Utf16BE, limit, text, replaced);
        break;
    }
    return text;
}

FileEncoding detectUnmarked(const QByteArray &bytes, bool validUtf8)
{
    const bool escapes = bytes.contains('\x1B');
    if (validUtf8 && !escapes)
        return FileEncoding::Utf8;
    const QByteArray guess = detectorGuess(bytes);
    const auto guessed
        = [&guess](const char *name) { return guess.compare(name, Qt::CaseInsensitive) == 0; };
    if (escapes) {
        // Seven-bit text that switches to JIS X 0208 and decodes without a fault.
        const bool designates = bytes.contains("\x1B$B") || bytes.contains("\x1B$@");
        int replaced = 0;
        decodeWithIconv(bytes, iso2022JpName, &replaced);
        if (replaced == 0 && (guessed(iso2022JpName) || designates))
            return FileEncoding::Iso2022Jp;
    }
    if (validUtf8)
        return FileEncoding::Utf8;
    int replaced = 0;
    const QString eucJp = decodeWithIconv(bytes, eucJpName, &replaced);
    if (replaced != 0)
        return FileEncoding::Cp932;
    // The detector needs more text than a short file gives; then kana decide. Japanese text
    // hardly goes without kana, and EUC-JP read as code page 932 never shows any (it turns into
    // half-width katakana and odd kanji), while a code page 932 file with kana is never valid
    // EUC-JP. Without kana on either side, code page 932 stays.
    if (guessed(eucJpName) || (hasKana(eucJp) && !hasKana(decodeCp932(bytes))))
        return FileEncoding::EucJp;
    return FileEncoding::Cp932;
}

bool readsAsEucJp(const QByteArray &bytes)
{
    const bool beyondAscii = std::any_of(bytes.cbegin(), bytes.cend(), [](char byte) {
        return static_cast<unsigned char>(byte) >= 0x80;
    });
    int replaced = 0;
    return beyondAscii && (decodeWithIconv(bytes, eucJpName, &replaced), replaced == 0);
}

FileEncoding detectEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return FileEncoding::Utf8Bom;
    if (bytes.startsWith("\xFF\xFE"))
        return FileEncoding::Utf16LE;
    if (bytes.startsWith("\xFE\xFF"))
        return FileEncoding::Utf16BE;
    Utf8Validator utf8;
    for (char byte : bytes)
        utf8.feed(static_cast<unsigned char>(byte));
    return detectUnmarked(bytes, utf8.valid());
}

int byteOrderMarkSize(FileEncoding encoding)
{
    return int(bomBytes(encoding).size());
}

QString decodeText(const QByteArray &bytes, FileEncoding encoding, int *replaced)
{
    const QByteArrayView mark = bomBytes(encoding);
    const qsizetype skip = bytes.startsWith(mark) ? mark.size() : 0;
    int count = 0;
    QString text
        = decodeLine(bytes.mid(skip), encoding, std::numeric_limits<qsizetype>::max() - 1, count);
    if (replaced)
        *replaced = count;
    return text;
}

void Utf8Validator::feed(unsigned char byte)
{
    if (!good)
        return;
    if (continuations == 0) {
        if (byte >= 0x80 && !utf8Lead(byte, continuations, low, high))
            good = false;
        return;
    }
    if (byte < low || byte > high) {
        good = false;
        return;
    }
    low = 0x80;
    high = 0xBF;
    --continuations;
}

} // namespace kazumiru
