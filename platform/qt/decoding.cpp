#include "platform/qt/decoding.h"

#include "platform/qt/iconv_converter.h"
#include "platform/qt/qt_text.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <iconv.h>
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

// Any of the Japanese byte encodings glibc converts; each invalid sequence becomes U+FFFD.
std::u16string decodeWithIconv(std::string_view bytes, const char *encoding, int &replaced)
{
    int replacements = 0;
    std::u16string text;
    IconvConverter converter(hostUtf16Name, encoding);
    if (!converter.valid()) {
        // Without the converter only ASCII can be trusted; everything else is shown as lost.
        for (char byte : bytes) {
            const auto unit = static_cast<unsigned char>(byte);
            if (unit < 0x80) {
                text += char16_t(unit);
            } else {
                text += replacementCharacter;
                ++replacements;
            }
        }
        replaced = replacements;
        return text;
    }

    // Every character of these encodings takes at least one byte and lies in the basic plane,
    // so one UTF-16 unit per input byte always suffices; E2BIG is still handled in case not.
    text.reserve(bytes.size());
    char16_t buffer[1024];
    char *in = const_cast<char *>(bytes.data());
    size_t inLeft = static_cast<size_t>(bytes.size());
    while (inLeft > 0) {
        char *out = reinterpret_cast<char *>(buffer);
        size_t outLeft = sizeof buffer;
        const size_t result = iconv(converter.get(), &in, &inLeft, &out, &outLeft);
        const int error = result == static_cast<size_t>(-1) ? errno : 0;
        text.append(buffer, std::size_t(out - reinterpret_cast<char *>(buffer)) / 2);
        if (error == EILSEQ) {
            // Skip just the offending byte: its successor may well start a good character.
            text += replacementCharacter;
            ++replacements;
            ++in;
            --inLeft;
        } else if (error != 0 && error != E2BIG) {
            // A lead byte with nothing after it (EINVAL), or the converter gave up.
            text += replacementCharacter;
            ++replacements;
            break;
        }
    }
    replaced = replacements;
    return text;
}

// What the detector makes of the bytes ("EUC-JP", "SHIFT_JIS", …; empty when unsure).
std::string detectorGuess(std::string_view bytes)
{
    uchardet_t detector = uchardet_new();
    if (!detector)
        return {};
    std::string guess;
    if (uchardet_handle_data(detector, bytes.data(), bytes.size()) == 0) {
        uchardet_data_end(detector);
        guess = uchardet_get_charset(detector);
    }
    uchardet_delete(detector);
    return guess;
}

} // namespace

std::u16string QtTextCodec::decode(std::string_view bytes, FileEncoding encoding,
                                   int &replaced) const
{
    const char *name = encoding == FileEncoding::EucJp ? eucJpName
        : encoding == FileEncoding::Iso2022Jp          ? iso2022JpName
                                                       : cp932Name;
    return decodeWithIconv(bytes, name, replaced);
}

std::u16string QtTextCodec::composed(const std::u16string &text) const
{
    return fromQString(toQString(text).normalized(QString::NormalizationForm_C));
}

std::optional<FileEncoding> QtTextCodec::guess(std::string_view bytes) const
{
    const QByteArray guess = QByteArray::fromStdString(detectorGuess(bytes));
    if (guess.compare(eucJpName, Qt::CaseInsensitive) == 0)
        return FileEncoding::EucJp;
    if (guess.compare(iso2022JpName, Qt::CaseInsensitive) == 0)
        return FileEncoding::Iso2022Jp;
    return std::nullopt;
}

const TextCodec &qtTextCodec()
{
    static const QtTextCodec codec;
    return codec;
}

FileEncoding detectUnmarked(const QByteArray &bytes, bool validUtf8)
{
    return detectUnmarked(bytesOf(bytes), validUtf8, qtTextCodec());
}

bool readsAsEucJp(const QByteArray &bytes)
{
    return readsAsEucJp(bytesOf(bytes), qtTextCodec());
}

FileEncoding detectEncoding(const QByteArray &bytes)
{
    return detectEncoding(bytesOf(bytes), qtTextCodec());
}

QString decodeText(const QByteArray &bytes, FileEncoding encoding, int *replaced)
{
    return toQString(decodeText(bytesOf(bytes), encoding, qtTextCodec(), replaced));
}

QString decodeLine(const QByteArray &bytes, FileEncoding encoding, qsizetype limit, int &replaced)
{
    return toQString(decodeLine(bytesOf(bytes), encoding,
                                std::size_t(std::max<qsizetype>(limit, 0)), replaced,
                                qtTextCodec()));
}

QString decodeCp932(const QByteArray &bytes, int *replaced)
{
    int count = 0;
    QString text = toQString(decodeWithIconv(bytesOf(bytes), cp932Name, count));
    if (replaced)
        *replaced = count;
    return text;
}

} // namespace kazumiru
