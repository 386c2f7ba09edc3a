#pragma once

#include <QByteArray>
#include <QString>

namespace kazumiru {

enum class FileEncoding { Cp932, Utf8, Utf8Bom, Utf16LE, Utf16BE, EucJp, Iso2022Jp };
// The name a user knows the encoding by: "CP932", "UTF-8", "UTF-8 (BOM)", "EUC-JP"…
const char *encodingName(FileEncoding encoding);

// The encoding of bytes without a byte-order mark. UTF-8 when they are valid UTF-8, unless
// they carry ISO-2022-JP's escapes; EUC-JP or ISO-2022-JP only when the detector names it and
// every byte decodes in it; code page 932 otherwise, so that a short Shift_JIS file is never
// taken for something else. validUtf8 is what a Utf8Validator said of the same bytes.
FileEncoding detectUnmarked(const QByteArray &bytes, bool validUtf8);
// True when the bytes hold more than ASCII and all of it decodes as EUC-JP without a fault.
bool readsAsEucJp(const QByteArray &bytes);
// The encoding of a whole file by the loader's rule: a byte-order mark, else detectUnmarked.
FileEncoding detectEncoding(const QByteArray &bytes);
// Bytes of the byte-order mark the encoding starts a file with (0 for the unmarked ones).
int byteOrderMarkSize(FileEncoding encoding);
// A whole file's text in that encoding: the byte-order mark dropped, line ends kept.
QString decodeText(const QByteArray &bytes, FileEncoding encoding, int *replaced = nullptr);

// Code page 932 (Windows-31J) to UTF-16; each invalid sequence becomes U+FFFD.
QString decodeCp932(const QByteArray &bytes, int *replaced = nullptr);

// Decodes the bytes of one line (without its line end, and without a byte-order mark) in
// the given encoding. Decoding stops once the text is known to be longer than limit units;
// replaced counts the invalid sequences that became U+FFFD inside the first limit units.
QString decodeLine(const QByteArray &bytes, FileEncoding encoding, qsizetype limit, int &replaced);

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), checked one byte
// at a time as the bytes of a file arrive.
class Utf8Validator
{
public:
    void feed(unsigned char byte);
    // False once any byte broke the form, or when the bytes end inside a sequence.
    bool valid() const { return good && continuations == 0; }
    // The same, but a sequence the bytes end inside is not held against them.
    bool validSoFar() const { return good; }

private:
    bool good = true;
    int continuations = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

} // namespace kazumiru
