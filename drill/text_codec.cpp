/*
 * Works out which encoding a file's bytes are in and turns them into UTF-16. Detection takes a
 * byte-order mark first, then weighs UTF-8 validity, escapes, the codec's guess and strict trial
 * decoding. UTF-8 and UTF-16 are decoded here, while the encodings with tables go to the
 * TextCodec. The decoder and the incremental validator both take their UTF-8 rules from utf8Lead,
 * so they agree on what is valid. In the decoders here, bad input does not fail but becomes U+FFFD
 * and is counted.
 */
#include "drill/text_codec.h"

#include <algorithm>
#include <limits>

namespace kazumiru {

namespace {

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
        // E0 9F BF would spell U+07FF, which fits in two bytes.
        low = 0xA0;
    } else if (lead == 0xED) {
        continuations = 2;
        // ED A0 80 would be the surrogate U+D800. This branch must stay ahead of the E1 to EF
        // range, which would take ED with the full bounds.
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
        // F4 90 80 80 would be 0x110000, just past the last code point.
        high = 0x8F;
    } else {
        // 80 to C1 and F5 to FF end here. ASCII would too, so callers deal with it beforehand.
        return false;
    }
    return true;
}

bool isHighSurrogate(char16_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendCodePoint(std::u16string &out, char32_t codePoint)
{
    if (codePoint >= 0x10000) {
        out += char16_t(0xD800 + ((codePoint - 0x10000) >> 10));
        out += char16_t(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
    } else {
        out += char16_t(codePoint);
    }
}

// Decoders stop once the text is known to be longer than limit, and count only the
// replacements that land inside the first limit units, the part that is kept.
void decodeUtf8(std::string_view bytes, std::size_t limit, std::u16string &out, int &replaced)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t size = bytes.size();
    auto replace = [&] {
        // Tested before the append, when out.size() is the index the replacement will get.
        if (out.size() < limit)
            ++replaced;
        out += replacementCharacter;
    };
    std::size_t i = 0;
    // Running while the size still equals limit lets the result grow past it, and that length
    // tells the caller the text was too long.
    while (i < size && out.size() <= limit) {
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            out += char16_t(lead);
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
        // Shifting the mask leaves the lead's payload: 0x1F for one continuation, 0x0F for two,
        // 0x07 for three.
        char32_t codePoint = lead & (0x3F >> continuations);
        std::size_t j = i + 1;
        int taken = 0;
        while (taken < continuations && j < size && data[j] >= low && data[j] <= high) {
            codePoint = (codePoint << 6) | (data[j] & 0x3F);
            // The narrowed bounds apply to the first continuation byte alone.
            low = 0x80;
            high = 0xBF;
            ++j;
            ++taken;
        }
        if (taken == continuations)
            appendCodePoint(out, codePoint);
        else
            replace(); // the broken sequence and its good prefix become one replacement
        // The byte that broke a sequence is not consumed but read again as a lead: E3 81 41 gives
        // one U+FFFD and then "A".
        i = j;
    }
}

void decodeUtf16(std::string_view bytes, bool bigEndian, std::size_t limit, std::u16string &out,
                 int &replaced)
{
    const auto *data = reinterpret_cast<const unsigned char *>(bytes.data());
    const std::size_t units = bytes.size() / 2;
    auto unitAt = [&](std::size_t k) -> char16_t {
        // The bytes 42 30 give U+3042 in little-endian order and U+4230 in big-endian order.
        const unsigned first = data[2 * k];
        const unsigned second = data[2 * k + 1];
        return char16_t(bigEndian ? (first << 8 | second) : (second << 8 | first));
    };
    auto replace = [&] {
        if (out.size() < limit)
            ++replaced;
        out += replacementCharacter;
    };
    std::size_t k = 0;
    while (k < units && out.size() <= limit) {
        const char16_t unit = unitAt(k);
        // A pair is copied whole. A surrogate without its partner is replaced alone, so the unit
        // after it is still read in its own right.
        if (isHighSurrogate(unit) && k + 1 < units && isLowSurrogate(unitAt(k + 1))) {
            out += unit;
            out += unitAt(k + 1);
            k += 2;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            replace();
            ++k;
        } else {
            out += unit;
            ++k;
        }
    }
    if (bytes.size() % 2 != 0 && out.size() <= limit)
        replace(); // half a unit at the end of the file
}

// Hiragana or full-width katakana.
bool hasKana(const std::u16string &text)
{
    // Half-width katakana lie outside this range and must stay out, since EUC-JP misread as code
    // page 932 produces them.
    return std::any_of(text.cbegin(), text.cend(),
                       [](char16_t c) { return c >= 0x3041 && c <= 0x30FA; });
}

std::string_view bomBytes(FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf8Bom:
        return "\xEF\xBB\xBF";
    case FileEncoding::Utf16LE:
        return "\xFF\xFE";
    case FileEncoding::Utf16BE:
        return "\xFE\xFF";
    default:
        // An empty mark has size 0 and matches the start of any text, so callers need no special
        // case for unmarked encodings.
        return {};
    }
}

bool decodesCleanly(std::string_view bytes, FileEncoding encoding, const TextCodec &codec,
                    std::u16string *text = nullptr)
{
    int replaced = 0;
    std::u16string decoded = codec.decode(bytes, encoding, replaced);
    // The text is handed over even when the decoding had faults; the result tells which it was.
    if (text)
        *text = std::move(decoded);
    return replaced == 0;
}

} // namespace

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
        return "EUC-JP";
    case FileEncoding::Iso2022Jp:
        return "ISO-2022-JP";
    }
    // Reached only by a value that is none of the enumerators.
    return "CP932";
}

int byteOrderMarkSize(FileEncoding encoding)
{
    return int(bomBytes(encoding).size());
}

std::u16string decodeLine(std::string_view bytes, FileEncoding encoding, std::size_t limit,
                          int &replaced, const TextCodec &codec)
{
    replaced = 0;
    std::u16string text;
    switch (encoding) {
    case FileEncoding::Cp932:
    case FileEncoding::EucJp:
    case FileEncoding::Iso2022Jp:
        // decode takes no limit, so text in these encodings is not cut short here.
        return codec.decode(bytes, encoding, replaced);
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

FileEncoding detectUnmarked(std::string_view bytes, bool validUtf8, const TextCodec &codec)
{
    // ISO-2022-JP is seven-bit and therefore passes as valid UTF-8 as well, so escapes have to be
    // looked for before UTF-8 is accepted.
    const bool escapes = bytes.find('\x1B') != std::string_view::npos;
    if (validUtf8 && !escapes)
        return FileEncoding::Utf8;
    const std::optional<FileEncoding> guess = codec.guess(bytes);
    if (escapes) {
        // Seven-bit text that switches to JIS X 0208 and decodes without a fault.
        const bool designates = bytes.find("\x1B$B") != std::string_view::npos
            || bytes.find("\x1B$@") != std::string_view::npos;
        // A clean decoding is not enough alone: the detector or a switch to JIS X 0208 must back
        // it up.
        if (decodesCleanly(bytes, FileEncoding::Iso2022Jp, codec)
            && (guess == FileEncoding::Iso2022Jp || designates))
            return FileEncoding::Iso2022Jp;
    }
    // Valid UTF-8 whose escapes serve something else, such as terminal colours.
    if (validUtf8)
        return FileEncoding::Utf8;
    std::u16string eucJp;
    if (!decodesCleanly(bytes, FileEncoding::EucJp, codec, &eucJp))
        return FileEncoding::Cp932;
    // The detector needs more text than a short file gives; then kana decide. Japanese text
    // hardly goes without kana, and EUC-JP read as code page 932 never shows any (it turns into
    // half-width katakana and odd kanji), while a code page 932 file with kana is never valid
    // EUC-JP. Without kana on either side, code page 932 stays.
    if (guess == FileEncoding::EucJp)
        return FileEncoding::EucJp;
    // Needed for the call, but its count is not used: here only the kana matter.
    int replaced = 0;
    if (hasKana(eucJp) && !hasKana(codec.decode(bytes, FileEncoding::Cp932, replaced)))
        return FileEncoding::EucJp;
    return FileEncoding::Cp932;
}

bool readsAsEucJp(std::string_view bytes, const TextCodec &codec)
{
    // Plain ASCII decodes as EUC-JP too and would prove nothing.
    const bool beyondAscii = std::any_of(bytes.cbegin(), bytes.cend(), [](char byte) {
        return static_cast<unsigned char>(byte) >= 0x80;
    });
    return beyondAscii && decodesCleanly(bytes, FileEncoding::EucJp, codec);
}

FileEncoding detectEncoding(std::string_view bytes, const TextCodec &codec)
{
    if (bytes.starts_with("\xEF\xBB\xBF"))
        return FileEncoding::Utf8Bom;
    if (bytes.starts_with("\xFF\xFE"))
        return FileEncoding::Utf16LE;
    if (bytes.starts_with("\xFE\xFF"))
        return FileEncoding::Utf16BE;
    // The whole input is fed in before valid() is asked, so a sequence cut off at the end rules
    // out UTF-8.
    Utf8Validator utf8;
    for (char byte : bytes)
        utf8.feed(static_cast<unsigned char>(byte));
    return detectUnmarked(bytes, utf8.valid(), codec);
}

std::u16string decodeText(std::string_view bytes, FileEncoding encoding, const TextCodec &codec,
                          int *replaced)
{
    const std::string_view mark = bomBytes(encoding);
    // The mark is skipped only if it is there, so bytes whose mark was already removed lose
    // nothing.
    const std::size_t skip = bytes.starts_with(mark) ? mark.size() : 0;
    int count = 0;
    // No string reaches this limit, so decoding runs to the end and every replacement is counted.
    std::u16string text = decodeLine(bytes.substr(skip), encoding,
                                     std::numeric_limits<std::size_t>::max() - 1, count, codec);
    if (replaced)
        *replaced = count;
    return text;
}

void Utf8Validator::feed(unsigned char byte)
{
    // One bad byte settles the matter; later bytes cannot make it good again.
    if (!good)
        return;
    if (continuations == 0) {
        // A lead byte sets the count and bounds for what follows. After E3 81 one continuation is
        // still due, so valid() is false while validSoFar() is true.
        if (byte >= 0x80 && !utf8Lead(byte, continuations, low, high))
            good = false;
        return;
    }
    if (byte < low || byte > high) {
        good = false;
        return;
    }
    // From the second continuation byte on, the full range applies, as in decodeUtf8.
    low = 0x80;
    high = 0xBF;
    --continuations;
}

} // namespace kazumiru
