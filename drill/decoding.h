#pragma once

#include <QByteArray>
#include <QString>

namespace kazumiru {

enum class FileEncoding { Cp932, Utf8, Utf8Bom, Utf16LE, Utf16BE };
const char *encodingName(FileEncoding encoding);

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

private:
    bool good = true;
    int continuations = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
};

} // namespace kazumiru
