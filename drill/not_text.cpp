/*
 * Recognises a file that is no text, by its first bytes or by its decoded lines, and words the
 * refusal shown for it. recogniseFormat tries the plain signatures first, then hands zips and
 * compound files to zipKind and compoundKind, which search the same bytes for telling names.
 * findControlCharacter works on decoded lines instead and gives a place along with the kind.
 * notTextMessage turns either result into Japanese or English, through a table indexed by the
 * NotText value.
 */
#include "drill/not_text.h"

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <iterator>

namespace kazumiru {

namespace {

// Opens a part's local header, so it both marks a zip at byte 0 and leads zipKind from part to
// part.
constexpr std::string_view zipMagic("PK\x03\x04", 4);
constexpr std::string_view emptyZipMagic("PK\x05\x06", 4);
constexpr std::string_view compoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

struct Signature
{
    std::string_view bytes;
    NotText kind;
};

// Formats that begin with bytes of their own and say all they are in them.
constexpr Signature signatures[] = {
    {"%PDF-", NotText::Pdf},         {std::string_view("\x89PNG\r\n\x1A\n", 8), NotText::Png},
    {"\xFF\xD8\xFF", NotText::Jpeg}, {"GIF87a", NotText::Gif},
    {"GIF89a", NotText::Gif},        {"{\\rtf", NotText::RichText},
};

struct Description
{
    NotText kind;
    const char16_t *japanese; // what the file is
    const char16_t *english;
    const char16_t *japaneseHint; // how to make a problem file of it; null: nothing to add
    const char16_t *englishHint;
};

constexpr const char16_t *saveFromWordJa
    = u"Word で開き、テキスト形式（.txt）で保存し直してください。";
constexpr const char16_t *saveFromWordEn = u"open it in Word and save it as text (.txt)";
constexpr const char16_t *saveFromExcelJa
    = u"Excel で開き、テキスト形式（.txt）で保存し直してください。";
constexpr const char16_t *saveFromExcelEn = u"open it in Excel and save it as text (.txt)";
constexpr const char16_t *saveFromPowerPointJa
    = u"PowerPoint で開き、テキスト形式（.txt）で保存し直してください。";
constexpr const char16_t *saveFromPowerPointEn
    = u"open it in PowerPoint and save it as text (.txt)";
constexpr const char16_t *saveFromMakerJa
    = u"作ったソフトで開き、テキスト形式（.txt）で保存し直してください。";
constexpr const char16_t *saveFromMakerEn
    = u"open it in the program that made it and save it as text (.txt)";

// One row per kind, in the order of the enum.
constexpr Description descriptions[] = {
    {NotText::None, u"", u"", nullptr, nullptr},
    {NotText::ControlCharacter, u"", u"", nullptr, nullptr},
    {NotText::Pdf, u"PDF の文書", u"a PDF document", nullptr, nullptr},
    {NotText::Png, u"PNG の画像", u"a PNG image", nullptr, nullptr},
    {NotText::Jpeg, u"JPEG の画像", u"a JPEG image", nullptr, nullptr},
    {NotText::Gif, u"GIF の画像", u"a GIF image", nullptr, nullptr},
    {NotText::Zip, u"ZIP の圧縮ファイル", u"a zip archive",
     u"展開（解凍）して、中の問題ファイルを読み込んでください。",
     u"extract it and load the problem files inside"},
    {NotText::Word, u"Word の文書（.docx）", u"a Word document (.docx)", saveFromWordJa,
     saveFromWordEn},
    {NotText::Excel, u"Excel のブック（.xlsx）", u"an Excel workbook (.xlsx)", saveFromExcelJa,
     saveFromExcelEn},
    {NotText::PowerPoint, u"PowerPoint のプレゼンテーション（.pptx）",
     u"a PowerPoint presentation (.pptx)", saveFromPowerPointJa, saveFromPowerPointEn},
    {NotText::Office, u"Office の文書", u"an Office document", saveFromMakerJa, saveFromMakerEn},
    {NotText::OpenDocument, u"OpenDocument の文書（.odt、.ods など）",
     u"an OpenDocument file (.odt, .ods, …)",
     u"LibreOffice で開き、テキスト形式（.txt）で保存し直してください。",
     u"open it in LibreOffice and save it as text (.txt)"},
    {NotText::OldWord, u"Word の古い形式の文書（.doc）",
     u"a Word document in the old format (.doc)", saveFromWordJa, saveFromWordEn},
    {NotText::OldExcel, u"Excel の古い形式のブック（.xls）",
     u"an Excel workbook in the old format (.xls)", saveFromExcelJa, saveFromExcelEn},
    {NotText::OldPowerPoint, u"PowerPoint の古い形式のプレゼンテーション（.ppt）",
     u"a PowerPoint presentation in the old format (.ppt)", saveFromPowerPointJa,
     saveFromPowerPointEn},
    {NotText::OldOffice, u"Office の古い形式の文書（.doc、.xls など）",
     u"an Office file in the old format (.doc, .xls, …)", saveFromMakerJa, saveFromMakerEn},
    {NotText::RichText, u"RTF の文書（リッチテキスト）", u"a rich text document (.rtf)",
     saveFromMakerJa, saveFromMakerEn},
};

// Needs at + 1 to lie inside bytes. The casts keep a byte of 0x80 or more from being sign-extended
// where char is signed; the bytes 34 01 (hex) give 0x134, that is 308.
unsigned littleEndian16(std::string_view bytes, std::size_t at)
{
    return unsigned(static_cast<unsigned char>(bytes[at]))
        | unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// Office Open XML and OpenDocument are zips: the first part's name and the folders of the
// parts tell which program wrote one. The local headers are found by their signature, since
// a part's size may stand only after its data.
NotText zipKind(std::string_view start)
{
    // A local header has 30 fixed bytes that end with the 16-bit lengths of the name and of the
    // extra field; the name follows them, then the extra field, then the data.
    constexpr std::size_t nameLengthAt = 26;
    constexpr std::size_t extraLengthAt = 28;
    constexpr std::size_t nameAt = 30;
    bool office = false;
    // The bound keeps both length reads inside start, and npos is tested first because adding to
    // it would wrap round. Searching from at + 1 makes sure the loop moves on.
    for (std::size_t at = 0; at != std::string_view::npos && at + nameAt <= start.size();
         at = start.find(zipMagic, at + 1)) {
        const std::size_t nameLength = littleEndian16(start, at + nameLengthAt);
        // For a first part named mimetype with no extra field this is 0 + 30 + 8 + 0 = 38. The
        // lengths come from the file, so the sum can lie past the end of start.
        const std::size_t dataAt
            = at + nameAt + nameLength + littleEndian16(start, at + extraLengthAt);
        const std::string_view name = start.substr(at + nameAt, nameLength);
        // OpenDocument puts this part first and uncompressed, so its type can be read as it
        // stands. substr throws for a position past the end, hence the min; the empty rest then
        // matches nothing.
        if (at == 0 && name == "mimetype"
            && start.substr(std::min(dataAt, start.size()))
                   .starts_with("application/vnd.oasis.opendocument"))
            return NotText::OpenDocument;
        if (name == "[Content_Types].xml")
            office = true;
        if (name.starts_with("word/"))
            return NotText::Word;
        if (name.starts_with("xl/"))
            return NotText::Excel;
        if (name.starts_with("ppt/"))
            return NotText::PowerPoint;
    }
    return office ? NotText::Office : NotText::Zip;
}

// The ASCII name in little-endian UTF-16, as a compound file's directory stores it: "Workbook"
// becomes 16 bytes, W 0 o 0 and so on.
std::string utf16Name(const char *ascii)
{
    std::string bytes;
    for (; *ascii; ++ascii) {
        bytes += *ascii;
        bytes += '\0';
    }
    return bytes;
}

bool holds(std::string_view bytes, const std::string &part)
{
    return bytes.find(part) != std::string_view::npos;
}

// The old Office files are compound files: their directory names the main stream.
NotText compoundKind(std::string_view start)
{
    // The names are searched for in the whole start without following the directory, and the first
    // hit decides. A directory that lies beyond the bytes given ends in OldOffice.
    if (holds(start, utf16Name("WordDocument")))
        return NotText::OldWord;
    if (holds(start, utf16Name("Workbook")))
        return NotText::OldExcel;
    if (holds(start, utf16Name("PowerPoint Document")))
        return NotText::OldPowerPoint;
    return NotText::OldOffice;
}

std::u16string codePointName(char32_t c)
{
    std::u16string digits;
    // Puts hexadecimal digits in front from the lowest up and pads to four: 0x1B gives B, 1, 0, 0,
    // so U+001B, and 0 still gives U+0000.
    for (char32_t rest = c; rest != 0 || digits.size() < 4; rest >>= 4)
        digits.insert(digits.begin(), u"0123456789ABCDEF"[rest & 0xF]);
    return u"U+" + digits;
}

std::u16string decimal(int number)
{
    const std::string digits = std::to_string(number);
    return {digits.begin(), digits.end()};
}

} // namespace

// The answer can sharpen as start grows: the four signature bytes alone give Zip, and the same
// file with its parts in view may give Word.
NotText recogniseFormat(std::string_view start)
{
    for (const Signature &signature : signatures) {
        if (start.starts_with(signature.bytes))
            return signature.kind;
    }
    if (start.starts_with(zipMagic))
        return zipKind(start);
    if (start.starts_with(emptyZipMagic))
        return NotText::Zip;
    if (start.starts_with(compoundMagic))
        return compoundKind(start);
    return NotText::None;
}

// Stays true however long start is, so a caller that reads on while it holds has to stop at
// formatBytes itself.
bool formatWantsMore(std::string_view start)
{
    return start.starts_with(zipMagic) || start.starts_with(compoundMagic);
}

NotTextFinding findControlCharacter(const std::vector<std::u16string> &lines)
{
    for (std::size_t n = 0; n < lines.size(); ++n) {
        const std::u16string &line = lines[n];
        // Counts characters where i counts UTF-16 units: after one letter and a surrogate pair, a
        // control character at i = 3 is in column 3, not 4.
        int column = 1;
        for (std::size_t i = 0; i < line.size(); ++i, ++column) {
            const char16_t c = line[i];
            // Unicode's control characters (Cc) are these two ranges, for good.
            const bool control = c < 0x20 || (c >= 0x7F && c <= 0x9F);
            if (control && c != u'\t')
                return {NotText::ControlCharacter, int(n), column, c};
            if (c >= 0xD800 && c <= 0xDBFF && i + 1 < line.size() && line[i + 1] >= 0xDC00
                && line[i + 1] <= 0xDFFF)
                ++i; // one character, and never a control one
        }
    }
    return {};
}

std::u16string notTextMessage(const NotTextFinding &finding, bool english, bool withPlace)
{
    if (finding.kind == NotText::ControlCharacter) {
        const std::u16string code = codePointName(finding.character);
        const std::u16string line = decimal(finding.line + 1);
        const std::u16string column = decimal(finding.column);
        if (english) {
            const std::u16string where = withPlace
                ? u"line " + line + u", column " + column + u" holds the control character " + code
                : u"the control character " + code;
            return where
                + u": this is no text file, so it cannot be read as a problem file (is it a "
                  "document or an image? if it is a text file, delete that character and save it "
                  "again)";
        }
        const std::u16string where = withPlace
            ? line + u" 行目の " + column + u" 文字目に制御文字 " + code + u" があります。"
            : u"制御文字 " + code + u" があります。";
        return where
            + u"テキストファイルではないため、問題ファイルとして読み込めません（文書や画像の"
              "ファイルではありませんか。テキストファイルなら、この文字を消して保存し直して"
              "ください）。";
    }
    // The enum value is the row number. None gives an empty message, and so would a kind added at
    // the enum's end without a row.
    const auto row = std::size_t(finding.kind);
    if (finding.kind == NotText::None || row >= std::size(descriptions))
        return {};
    const Description &what = descriptions[row];
    assert(what.kind == finding.kind);
    if (english) {
        std::u16string message = u"this is " + std::u16string(what.english)
            + u", not a text file, so it cannot be read as a problem file";
        // Tested because a std::u16string cannot be built from a null pointer.
        if (what.englishHint)
            message += u"; " + std::u16string(what.englishHint);
        return message;
    }
    std::u16string message = u"このファイルは " + std::u16string(what.japanese)
        + u"で、テキストファイルではないため、問題ファイルとして読み込めません。";
    if (what.japaneseHint)
        message += what.japaneseHint;
    return message;
}

} // namespace kazumiru
