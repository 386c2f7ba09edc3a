#include "decoding.h"

#include <QtGlobal>

#include <cerrno>
#include <iconv.h>

namespace kazumiru {

namespace {

// glibc's "CP932" is Windows-31J: 0x5C stays a backslash and the NEC and IBM extensions are
// there. Its "SHIFT_JIS" maps 0x5C to a yen sign and lacks the extensions.
constexpr const char *cp932Name = "CP932";
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
constexpr const char *hostUtf16Name = "UTF-16LE";
#else
constexpr const char *hostUtf16Name = "UTF-16BE";
#endif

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

class Converter
{
public:
    Converter() : handle(iconv_open(hostUtf16Name, cp932Name)) { }
    ~Converter()
    {
        if (valid())
            iconv_close(handle);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return handle != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return handle; }

private:
    iconv_t handle;
};

} // namespace

QString decodeCp932(const QByteArray &bytes, int *replaced)
{
    int replacements = 0;
    QString text;
    Converter converter;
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

    // Every code page 932 character is one or two bytes and lies in the basic plane, so one
    // UTF-16 unit per input byte always suffices; E2BIG is still handled in case it does not.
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
        } else if (error == EINVAL) {
            // A lead byte with nothing after it.
            text.append(QChar(replacementCharacter));
            ++replacements;
            break;
        } else if (error != 0 && error != E2BIG) {
            text.append(QChar(replacementCharacter));
            ++replacements;
            break;
        }
    }
    if (replaced)
        *replaced = replacements;
    return text;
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
