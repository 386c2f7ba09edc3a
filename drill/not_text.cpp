#include "not_text.h"

#include <QByteArray>
#include <QChar>
#include <QtGlobal>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace kazumiru {

namespace {

constexpr QByteArrayView zipMagic("PK\x03\x04", 4);
constexpr QByteArrayView emptyZipMagic("PK\x05\x06", 4);
constexpr QByteArrayView compoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

struct Signature
{
    QByteArrayView bytes;
    NotText kind;
};

// Formats that begin with bytes of their own and say all they are in them.
constexpr Signature signatures[] = {
    {"%PDF-", NotText::Pdf},         {QByteArrayView("\x89PNG\r\n\x1A\n", 8), NotText::Png},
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

unsigned littleEndian16(QByteArrayView bytes, qsizetype at)
{
    return unsigned(static_cast<unsigned char>(bytes[at]))
        | unsigned(static_cast<unsigned char>(bytes[at + 1])) << 8;
}

// Office Open XML and OpenDocument are zips: the first part's name and the folders of the
// parts tell which program wrote one. The local headers are found by their signature, since
// a part's size may stand only after its data.
NotText zipKind(QByteArrayView start)
{
    constexpr qsizetype nameLengthAt = 26;
    constexpr qsizetype extraLengthAt = 28;
    constexpr qsizetype nameAt = 30;
    bool office = false;
    for (qsizetype at = 0; at >= 0 && at + nameAt <= start.size();
         at = start.indexOf(zipMagic, at + 1)) {
        const qsizetype nameLength = littleEndian16(start, at + nameLengthAt);
        const qsizetype dataAt
            = at + nameAt + nameLength + littleEndian16(start, at + extraLengthAt);
        const QByteArrayView name
            = start.sliced(at + nameAt).first(std::min(nameLength, start.size() - at - nameAt));
        if (at == 0 && name == "mimetype"
            && start.sliced(std::min(dataAt, start.size()))
                   .startsWith("application/vnd.oasis.opendocument"))
            return NotText::OpenDocument;
        if (name == "[Content_Types].xml")
            office = true;
        if (name.startsWith("word/"))
            return NotText::Word;
        if (name.startsWith("xl/"))
            return NotText::Excel;
        if (name.startsWith("ppt/"))
            return NotText::PowerPoint;
    }
    return office ? NotText::Office : NotText::Zip;
}

QByteArray utf16Name(const char *ascii)
{
    QByteArray bytes;
    for (; *ascii; ++ascii) {
        bytes.append(*ascii);
        bytes.append('\0');
    }
    return bytes;
}

// The old Office files are compound files: their directory names the main stream.
NotText compoundKind(QByteArrayView start)
{
    if (start.contains(utf16Name("WordDocument")))
        return NotText::OldWord;
    if (start.contains(utf16Name("Workbook")))
        return NotText::OldExcel;
    if (start.contains(utf16Name("PowerPoint Document")))
        return NotText::OldPowerPoint;
    return NotText::OldOffice;
}

QString codePointName(char32_t c)
{
    return u"U+"_qs + QString::number(uint(c), 16).toUpper().rightJustified(4, u'0');
}

} // namespace

NotText recogniseFormat(QByteArrayView start)
{
    for (const Signature &signature : signatures) {
        if (start.startsWith(signature.bytes))
            return signature.kind;
    }
    if (start.startsWith(zipMagic))
        return zipKind(start);
    if (start.startsWith(emptyZipMagic))
        return NotText::Zip;
    if (start.startsWith(compoundMagic))
        return compoundKind(start);
    return NotText::None;
}

bool formatWantsMore(QByteArrayView start)
{
    return start.startsWith(zipMagic) || start.startsWith(compoundMagic);
}

NotTextFinding findControlCharacter(const QList<QString> &lines)
{
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString &line = lines.at(n);
        int column = 1;
        for (qsizetype i = 0; i < line.size(); ++i, ++column) {
            const QChar c = line.at(i);
            if (c.category() == QChar::Other_Control && c != u'\t')
                return {NotText::ControlCharacter, int(n), column, c.unicode()};
            if (c.isHighSurrogate() && i + 1 < line.size() && line.at(i + 1).isLowSurrogate())
                ++i; // one character, and never a control one
        }
    }
    return {};
}

QString notTextMessage(const NotTextFinding &finding, bool english, bool withPlace)
{
    if (finding.kind == NotText::ControlCharacter) {
        const QString code = codePointName(finding.character);
        const QString line = QString::number(finding.line + 1);
        const QString column = QString::number(finding.column);
        if (english) {
            const QString where = withPlace
                ? u"line %1, column %2 holds the control character %3"_qs.arg(line, column, code)
                : u"the control character %1"_qs.arg(code);
            return where
                + u": this is no text file, so it cannot be read as a problem file (is it a "
                  "document or an image? if it is a text file, delete that character and save it "
                  "again)"_qs;
        }
        const QString where = withPlace
            ? u"%1 行目の %2 文字目に制御文字 %3 があります。"_qs.arg(line, column, code)
            : u"制御文字 %1 があります。"_qs.arg(code);
        return where
            + u"テキストファイルではないため、問題ファイルとして読み込めません（文書や画像の"
              "ファイルではありませんか。テキストファイルなら、この文字を消して保存し直して"
              "ください）。"_qs;
    }
    const auto row = std::size_t(finding.kind);
    if (finding.kind == NotText::None || row >= std::size(descriptions))
        return {};
    const Description &what = descriptions[row];
    Q_ASSERT(what.kind == finding.kind);
    if (english) {
        QString message
            = u"this is %1, not a text file, so it cannot be read as a problem file"_qs.arg(
                QString::fromUtf16(what.english));
        if (what.englishHint)
            message += u"; "_qs + QString::fromUtf16(what.englishHint);
        return message;
    }
    QString message
        = u"このファイルは %1で、テキストファイルではないため、問題ファイルとして読み込めません。"_qs
              .arg(QString::fromUtf16(what.japanese));
    if (what.japaneseHint)
        message += QString::fromUtf16(what.japaneseHint);
    return message;
}

} // namespace kazumiru
