// Characters beyond the basic plane through the typesetters: one character, one cell.
#include "notation/diagnostics.h"
#include "notation/typesetter.h"

#include <QtTest>

using namespace kazumiru;

// Lays out lines holding characters that take two UTF-16 units and checks that each still fills
// one cell. Rows of sample lines go through typesetPair, which fills both panels of one
// DisplayValue, and slotTexts turns a panel's slots into strings to compare. One test spells out
// the expected slots, another uses an ordinary wide character as the model, and the last covers
// the positions diagnoseNotation reports.
Q_DECLARE_METATYPE(kazumiru::LineKind)

namespace {

const QString I = QStringLiteral(u"\u3000"); // one full column
const QString H = QStringLiteral(u" "); // half a column

// Keeps the panel's slot order, so an expected list must name its texts in that order.
QStringList slotTexts(const PanelValue &panel)
{
    QStringList texts;
    for (const std::u16string &slot : panel.slots)
        texts << QString::fromStdU16String(slot);
    return texts;
}

DisplayValue typesetPair(const QString &question, const QString &answer, LineKind kind)
{
    DisplayValue display;
    std::u16string text = question.toStdU16String();
    typesetQuestion(display, text, kind);
    text = answer.toStdU16String();
    typesetAnswer(display, text, kind);
    return display;
}

} // namespace

class TestStandIns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneCellEach_data();
    void oneCellEach();
    void asAnyWideCharacter_data();
    void asAnyWideCharacter();
    void issuePositionsInUnits();
};

void TestStandIns::oneCellEach_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<LineKind>("kind");
    QTest::addColumn<QStringList>("question");

    QTest::newRow("notation") << u"𠮷+1"_qs << LineKind::Notation
                              << QStringList {u"𠮷＋１"_qs,  I.repeated(3), I.repeated(3),
                                              I.repeated(6), I.repeated(3), I.repeated(3)};
    // Four characters in six units (2+1+2+1) must give blanks of four columns, and of eight in the
    // fourth slot.
    QTest::newRow("the same character twice, a private-use one beside it")
        << u"🍎\uE000🍎+"_qs << LineKind::Notation
        << QStringList {u"🍎\uE000🍎＋"_qs, I.repeated(4), I.repeated(4),
                        I.repeated(8),    I.repeated(4), I.repeated(4)};
    // Fifteen characters a line: the split counts the apples, not their halves.
    const QString apples = u"🍎"_qs.repeated(16);
    // The 16 apples are 32 units; a split after 14 units would leave only 7 apples on the first
    // line.
    QTest::newRow("wide text splits after 14 characters")
        << apples << LineKind::WideText
        << QStringList {QString(), u"🍎"_qs.repeated(14), H + u"🍎🍎"_qs, QString(), QString(),
                        QString()};
}

void TestStandIns::oneCellEach()
{
    QFETCH(QString, line);
    QFETCH(LineKind, kind);
    QFETCH(QStringList, question);
    QCOMPARE(slotTexts(typesetPair(line, line, kind).question), question);
}

// Every construct lays a non-BMP character out as it lays out "林": same columns, same root
// sign place, on both panels.
void TestStandIns::asAnyWideCharacter_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("fraction of unequal parts") << u"[🍎/12]"_qs;
    QTest::newRow("exponent") << u"x^🍎:+1"_qs;
    QTest::newRow("root over a run") << u"r🍎2:"_qs;
    QTest::newRow("root sign after text") << u"🍎🍎+r[1/🍎]"_qs;
    QTest::newRow("root inside a fraction part") << u"[r🍎:/🍎𠮷]"_qs;
    QTest::newRow("half-width space between") << u"🍎 🍎"_qs;
}

void TestStandIns::asAnyWideCharacter()
{
    QFETCH(QString, line);
    // The model line is built on a copy because replace() edits in place and the original is
    // typeset too. Two different substitutes keep a swapped 🍎 and 𠮷 detectable.
    const QString bmp = QString(line).replace(u"🍎"_qs, u"林"_qs).replace(u"𠮷"_qs, u"森"_qs);
    const DisplayValue wide = typesetPair(line, line, LineKind::Notation);
    const DisplayValue model = typesetPair(bmp, bmp, LineKind::Notation);
    // Mapping back is exact only while no row itself contains 林 or 森.
    auto back = [](QStringList texts) {
        for (QString &text : texts)
            text.replace(u"林"_qs, u"🍎"_qs).replace(u"森"_qs, u"𠮷"_qs);
        return texts;
    };
    QCOMPARE(slotTexts(wide.question), back(slotTexts(model.question)));
    QCOMPARE(slotTexts(wide.answer), back(slotTexts(model.answer)));
    QCOMPARE(wide.rootSign.visible, model.rootSign.visible);
    QCOMPARE(wide.rootSign.left, model.rootSign.left);
}

void TestStandIns::issuePositionsInUnits()
{
    // Positions count UTF-16 units of the line as written, as the checker maps them.
    const std::vector<NotationIssue> issues = diagnoseNotation(u"🍎+[1+🍎r", true);
    // The first apple fills indexes 0 and 1, so the bracket is at 3 and the final r at 8; the
    // expected positions are one higher. Counting characters instead would give 3 and 7.
    const std::vector<NotationIssue> expected {{4, NotationIssueKind::MalformedFraction},
                                               {9, NotationIssueKind::TrailingRoot}};
    QVERIFY(issues == expected);
}

// No application object is created, so tests here cannot rely on fonts or an event loop.
QTEST_APPLESS_MAIN(TestStandIns)
#include "tst_stand_ins.moc"
