#pragma once

// Bytes to text, as the loader reads a problem file. The encodings that need tables (code page
// 932, EUC-JP, ISO-2022-JP) and the composing of text come from a front end's TextCodec; the
// rule that chooses among the encodings, and UTF-8 and UTF-16, are the drill's own, so every
// front end reads a file the same way.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kazumiru {

enum class FileEncoding { Cp932, Utf8, Utf8Bom, Utf16LE, Utf16BE, EucJp, Iso2022Jp };
// The name a user knows the encoding by: "CP932", "UTF-8", "UTF-8 (BOM)", "EUC-JP"…
const char *encodingName(FileEncoding encoding);
// Bytes of the byte-order mark the encoding starts a file with (0 for the unmarked ones).
int byteOrderMarkSize(FileEncoding encoding);

// How the lines of a file end.
enum class LineEnd { None, CrLf, Lf, Cr };

// What a front end supplies: strict decoders for the byte encodings with tables, composing,
// and optionally a detector's guess.
class TextCodec
{
public:
    virtual ~TextCodec() = default;
    // The bytes in code page 932 (Windows-31J), EUC-JP or ISO-2022-JP: each invalid sequence
    // becomes one U+FFFD, counted in replaced.
    virtual std::u16string decode(std::string_view bytes, FileEncoding encoding,
                                  int &replaced) const = 0;
    // The text in Unicode's composed form (NFC).
    virtual std::u16string composed(const std::u16string &text) const = 0;
    // What a detector makes of bytes without a byte-order mark: EUC-JP or ISO-2022-JP when it
    // is sure of one, nothing otherwise. The rule needs no detector: strict decoding and kana
    // decide without one.
    virtual std::optional<FileEncoding> guess(std::string_view bytes) const
    {
        (void)bytes;
        return std::nullopt;
    }
};

// The encoding of bytes without a byte-order mark. UTF-8 when they are valid UTF-8, unless
// they carry ISO-2022-JP's escapes; EUC-JP or ISO-2022-JP only when every byte decodes in it
// and the detector names it (or, without its word, ISO-2022-JP's escapes or EUC-JP's kana
// tell); code page 932 otherwise, so that a short Shift_JIS file is never taken for something
// else. validUtf8 is what a Utf8Validator said of the same bytes.
FileEncoding detectUnmarked(std::string_view bytes, bool validUtf8, const TextCodec &codec);
// True when the bytes hold more than ASCII and all of it decodes as EUC-JP without a fault.
bool readsAsEucJp(std::string_view bytes, const TextCodec &codec);
// The encoding of a whole file by the loader's rule: a byte-order mark, else detectUnmarked.
FileEncoding detectEncoding(std::string_view bytes, const TextCodec &codec);

// Decodes the bytes of one line (without its line end, and without a byte-order mark) in
// the given encoding. Decoding stops once the text is known to be longer than limit units;
// replaced counts the invalid sequences that became U+FFFD inside the first limit units.
std::u16string decodeLine(std::string_view bytes, FileEncoding encoding, std::size_t limit,
                          int &replaced, const TextCodec &codec);
// A whole file's text in that encoding: the byte-order mark dropped, line ends kept.
std::u16string decodeText(std::string_view bytes, FileEncoding encoding, const TextCodec &codec,
                          int *replaced = nullptr);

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
