// The file check on what a load reports in standard types, without the drill or a font
// database: as the web edition will call it.
#include "check/file_check.h"

#include <QString>
#include <QStringList>
#include <QTest>

using namespace kazumiru;
using namespace kazumiru::check;

namespace {

// Faces that draw ASCII and its full-width forms only; the private-use characters are no
// printable ones.
class AsciiFaces : public FaceCoverage
{
public:
    bool canDraw(SlotFace, char32_t c) const override
    {
        // The face makes no difference here. U+00E9 lies past 0x7F and U+FFFD past 0xFFEF, so
        // neither counts as drawable.
        return c < 0x80 || (c >= 0xFF00 && c < 0xFFF0);
    }
    std::u16string familyName(SlotFace face) const override
    {
        return face == SlotFace::Mincho ? u"M" : u"G";
    }
    // U+E000 to U+F8FF count as unprintable, which is why the last row expects a bare code for
    // U+E000 and no quoted character.
    bool isPrintable(char32_t c) const override { return c < 0xE000 || c > 0xF8FF; }
};

// Gives the facts of a load that met no trouble; a row then changes just the fields it is about.
LoadFacts read(std::vector<std::u16string> lines)
{
    LoadFacts facts;
    facts.encoding = u"UTF-8";
    facts.lines = std::move(lines);
    facts.lineLimit = 201;
    facts.byteLimit = 16 * 1024 * 1024;
    return facts;
}

QStringList findings(const LoadFacts &facts, bool withFaces)
{
    const AsciiFaces faces;
    QStringList lines;
    // A null pointer leaves the faces out: the row with U+FFFD in its text and no faces expects no
    // warning about a face.
    for (const Diagnostic &d : checkFile(facts, Language::English, withFaces ? &faces : nullptr))
        lines.append(QString::fromStdU16String(formatDiagnostic(u"f.txt", d)));
    return lines;
}

} // namespace

// QTest keeps LoadFacts in its table as a meta-type. The macro has to stand at global scope,
// before addColumn uses the type.
Q_DECLARE_METATYPE(kazumiru::check::LoadFacts)

class TestFileCheck : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findings_data();
    void findings();
};

void TestFileCheck::findings_data()
{
    QTest::addColumn<LoadFacts>("facts");
    QTest::addColumn<bool>("withFaces");
    QTest::addColumn<QStringList>("expected");

    const QString summary = u"f.txt:1:1: note: encoding UTF-8, lines read %1, problems %2; line "
                            "kinds: notation %3, wide text %4, marked text %5"_qs;
    // The length is given because the literal would otherwise end at its NUL, the very character
    // the error points at in column 3.
    LoadFacts notText = read({u"t", u"s", std::u16string(u"1+\0", 3)});
    notText.state = LoadState::NotText;
    notText.notTextMessage = u"no text here";
    notText.controlCharacter = true;
    // The line counts from 0 and the column from 1, so 2 and 3 are reported as 3:3.
    notText.notTextLine = 2;
    notText.notTextColumn = 3;
    QTest::newRow("no text: its one error, where the control character is")
        << notText << true << QStringList {u"f.txt:3:3: error: no text here"_qs};

    LoadFacts limits = read({u"t", u"s", u"1", u"2"});
    limits.lineLimit = 4;
    limits.moreLines = true;
    limits.byteLimitReached = true;
    limits.replacedSequences = {0, 0, 2};
    limits.lines[2] = u"1\uFFFD";
    QTest::newRow("the load's limits and replacements, in its own numbers")
        << limits << false
        << QStringList {
               u"f.txt:3:2: warning: 2 invalid byte sequence(s) replaced by \"\uFFFD\" (read as "
               "UTF-8)"_qs,
               u"f.txt:4:2: warning: at most the first 16 MB of a file are read: nothing from "
               "here on is read"_qs,
               u"f.txt:5:1: warning: at most 4 lines are read: the lines from line 5 on are never "
               "read"_qs,
               summary.arg(4).arg(1).arg(4).arg(0).arg(0)};

    QTest::newRow("a character the faces lack, shown beside its code when printable")
        << read({u"t", u"s", u"x\u00E9\U0001F34E", u"\uE000"}) << true
        << QStringList {
               u"f.txt:3:2: warning: \"é\" (U+00E9) is not in the panel's face G: it shows as "
               "nothing, or in another face's shape; write it another way"_qs,
               u"f.txt:3:3: warning: \"\U0001F34E\" (U+1F34E) is not in the panel's face G: it "
               "shows as nothing, or in another face's shape; write it another way"_qs,
               u"f.txt:4:1: warning: U+E000 is not in the panel's face M: it shows as nothing, "
               "or in another face's shape; write it another way"_qs,
               summary.arg(4).arg(1).arg(3).arg(1).arg(0)};
}

void TestFileCheck::findings()
{
    QFETCH(LoadFacts, facts);
    QFETCH(bool, withFaces);
    QFETCH(QStringList, expected);
    // The slot of the same name hides the free function; the leading :: reaches the free one.
    QCOMPARE(::findings(facts, withFaces), expected);
}

QTEST_APPLESS_MAIN(TestFileCheck)
#include "tst_file_check.moc"
