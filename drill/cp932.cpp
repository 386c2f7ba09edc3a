#include "problem_set.h"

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

} // namespace kazumiru
