/*
 * Checks which characters of a line notationTokens treats as notation signs. mask() turns the
 * tokens into a string as long as the line, with e for exponents, f for fractions, r for roots, &
 * for ampersands and a dot where no token stands, so an expected value can be read directly under
 * its line. The side flag matters for a root over a fraction, which has a row for each side.
 */
#include "notation/notation_tokens.h"

#include <QString>
#include <QTest>

using namespace kazumiru;

namespace {

// One character per character of the line: what the line's tokens make of it.
QString mask(const QString &line, bool questionSide)
{
    QString marks(line.size(), u'.');
    const std::u16string text = line.toStdU16String();
    for (const NotationToken &token : notationTokens(text, questionSide)) {
        // Indexed by the token's kind, so the order must match the enumerators' values, and a new
        // kind needs a letter here.
        static constexpr char16_t letters[] = {u'e', u'f', u'r', u'&'};
        // The index counts UTF-16 units, as QString does, so it fits without conversion.
        marks[qsizetype(token.index)] = QChar(letters[int(token.kind)]);
    }
    return marks;
}

} // namespace

class TestNotationTokens : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tokens_data();
    void tokens();
};

void TestNotationTokens::tokens_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("questionSide");
    QTest::addColumn<QString>("expected");

    QTest::newRow("exponent and its digits") << u"2x^12+3"_qs << true << u"..eee.."_qs;
    QTest::newRow("exponent ends before a letter") << u"x^2n"_qs << true << u".ee."_qs;
    QTest::newRow("operator closes an empty exponent") << u"x^-1"_qs << true << u".e.."_qs;
    // The second opening bracket gets a dot, yet the exponent stays open and the 2 after it is
    // marked.
    QTest::newRow("bracket leaves the exponent open") << u"(a+b)^(2"_qs << true << u".....e.e"_qs;
    QTest::newRow("fraction") << u"[12/3]+1"_qs << true << u"f..f.f.."_qs;
    QTest::newRow("root over a run and its colon") << u"r2:+1"_qs << true << u"r.r.."_qs;
    // With no root open, a colon is an ordinary character.
    QTest::newRow("colon that closes nothing") << u"x:y=2:3"_qs << true << u"......."_qs;
    QTest::newRow("roots inside both parts") << u"[r2:/1r3:]"_qs << true << u"fr.rf.r.rf"_qs;
    QTest::newRow("part whose root is its last character") << u"[2r/3]"_qs << true << u"f..f.f"_qs;
    // The same line is read twice: here the r and colon inside the fraction are left unmarked, and
    // on the answer side they count as a root.
    QTest::newRow("root over a fraction, question side")
        << u"r[r2:/3]"_qs << true << u"rf...f.f"_qs;
    QTest::newRow("root over a fraction, answer side") << u"r[r2:/3]"_qs << false << u"rfr.rf.f"_qs;
    // Without a slash and closing bracket the [ is not marked, but the exponent after it is still
    // read.
    QTest::newRow("malformed fraction is text") << u"[1+x^2"_qs << true << u"....ee"_qs;
    QTest::newRow("fraction brackets inside a fraction part")
        << u"[1/2+[1/3]"_qs << true << u"f.f......f"_qs;
    QTest::newRow("ampersand") << u"a&b"_qs << true << u".&."_qs;
    // The first character fills two units and so two dots, which shifts each later index by one.
    QTest::newRow("character beyond the basic plane")
        << u"\U00020BB7^2[r2:/3]"_qs << true << u"..eefr.rf.f"_qs;
}

void TestNotationTokens::tokens()
{
    QFETCH(QString, line);
    QFETCH(bool, questionSide);
    QFETCH(QString, expected);
    QCOMPARE(mask(line, questionSide), expected);
}

QTEST_GUILESS_MAIN(TestNotationTokens)
#include "tst_notation_tokens.moc"
