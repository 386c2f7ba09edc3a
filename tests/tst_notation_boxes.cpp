/*
 * Checks how a line of notation is broken into boxes, by comparing a printed form of them with
 * expected text. Each row gives a line, the side it stands on and that text; boxes() passes the
 * first two to mathBoxes and prints the result with printedBoxes, so a change to the printed form
 * breaks rows as well. In the expected text n: marks a number, v: a letter, o: an operator, r: the
 * equals sign, t: other text and _ a space, while sup(base|exponent), frac(top|bottom) and
 * root(...) nest.
 */
#include "notation/notation_boxes.h"

#include <QString>
#include <QTest>

using namespace kazumiru;

class TestNotationBoxes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void boxes_data();
    void boxes();
};

void TestNotationBoxes::boxes_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("questionSide");
    QTest::addColumn<QString>("expected");

    QTest::newRow("numbers of one to four digits")
        << u"1+22=333-4444"_qs << true << u"n:1 o:+ n:22 r:= n:333 o:\u2212 n:4444"_qs;
    QTest::newRow("decimal number is one word") << u"2.5*x"_qs << true << u"n:2.5 o:\u00D7 v:x"_qs;
    QTest::newRow("products of brackets")
        << u"(x+2)(x-3)"_qs << true << u"( v:x o:+ n:2 ) ( v:x o:\u2212 n:3 )"_qs;
    QTest::newRow("exponent on a letter") << u"2x^2+3"_qs << true << u"n:2 sup(v:x|n:2) o:+ n:3"_qs;
    QTest::newRow("exponent on a number, digits go on")
        << u"11^12"_qs << true << u"sup(n:11|n:12)"_qs;
    // After ^2 the n is back on the line, while ^n2 raises both, because digits may follow the one
    // character taken.
    QTest::newRow("exponent takes one character and its digits")
        << u"x^2n x^n2"_qs << true << u"sup(v:x|n:2) v:n _ sup(v:x|v:n n:2)"_qs;
    // The base is the closing bracket alone, not the whole group; compare 11^12, where the whole
    // number is the base.
    QTest::newRow("exponent on a bracket")
        << u"(a+b)^2"_qs << true << u"( v:a o:+ v:b sup()|n:2)"_qs;
    // The bracket itself is not raised but becomes the base, so x stays plain and the 2 is the
    // exponent.
    QTest::newRow("bracket leaves the exponent open: it sits on the bracket")
        << u"x^(2)"_qs << true << u"v:x sup((|n:2) )"_qs;
    // The minus ends the exponent before it holds anything, so no sup box appears and the 1 stands
    // on the line.
    QTest::newRow("operator closes an empty exponent")
        << u"x^-1"_qs << true << u"v:x o:\u2212 n:1"_qs;
    QTest::newRow("exponent with nothing before it") << u"^2"_qs << true << u"sup(|n:2)"_qs;
    QTest::newRow("division outside a fraction") << u"1/2"_qs << true << u"n:1 o:\u00F7 n:2"_qs;
    QTest::newRow("fraction") << u"[12/3]"_qs << true << u"frac(n:12|n:3)"_qs;
    // Inside a fraction * prints as U+2217, where outside it becomes the multiplication sign
    // U+00D7.
    QTest::newRow("fraction parts show characters as they stand")
        << u"[2*a/b-1]"_qs << true << u"frac(n:2 o:\u2217 v:a|v:b o:\u2212 n:1)"_qs;
    QTest::newRow("roots in both parts, last character closes")
        << u"[1+r2:/r3:]"_qs << true << u"frac(n:1 o:+ root(n:2)|root(n:3))"_qs;
    // Only the last r of a part can open a root, so the first prints as v:r.
    QTest::newRow("earlier root in a part is a letter")
        << u"[r2r3:/4]"_qs << true << u"frac(v:r n:2 root(n:3)|n:4)"_qs;
    QTest::newRow("part whose root is its last character")
        << u"[2r/3]"_qs << true << u"frac(n:2 v:r|n:3)"_qs;
    QTest::newRow("root over a run ends at the colon")
        << u"r2:+1"_qs << true << u"root(n:2) o:+ n:1"_qs;
    QTest::newRow("root over a run with an exponent")
        << u"rx^2+1:"_qs << true << u"root(sup(v:x|n:2) o:+ n:1)"_qs;
    // The second r ends the first root, which keeps the multiplication sign; the colon closes only
    // the second.
    QTest::newRow("a further sign starts a root of its own")
        << u"r3*r5:"_qs << true << u"root(n:3 o:\u00D7) root(n:5)"_qs;
    // On the question side the root covers just the fraction, and the r inside it stays a letter.
    QTest::newRow("large root over a fraction, its parts' roots unread")
        << u"2r[r2/3]"_qs << true << u"n:2 ROOT(frac(v:r n:2|n:3))"_qs;
    // On the answer side the fraction is part of an ordinary run, which goes on over the 3 up to
    // the colon.
    QTest::newRow("root before a fraction on the answer side")
        << u"r[1/2]3:"_qs << false << u"root(frac(n:1|n:2) n:3)"_qs;
    // The inner [ and the second / end up as plain characters in the lower part.
    QTest::newRow("nested fractions are not: the first bracket closes")
        << u"[1/2+[1/3]"_qs << true << u"frac(n:1|n:2 o:+ [ n:1 o:/ n:3)"_qs;
    QTest::newRow("malformed fraction is text") << u"[1+x"_qs << true << u"[ n:1 o:+ v:x"_qs;
    QTest::newRow("full-width forms are the characters")
        << u"ｒ＝２"_qs << true << u"v:r r:= n:2"_qs;
    // The first character takes two UTF-16 units, and both must stay together in the base.
    QTest::newRow("Japanese and a character beyond the basic plane")
        << u"\U00020BB7は^2"_qs << true << u"sup(t:\U00020BB7は|n:2)"_qs;
    QTest::newRow("colon after an exponent is spacing only")
        << u"x^2:+1"_qs << false << u"sup(v:x|n:2) o:+ n:1"_qs;
}

void TestNotationBoxes::boxes()
{
    QFETCH(QString, line);
    QFETCH(bool, questionSide);
    QFETCH(QString, expected);
    const std::u16string text = line.toStdU16String();
    const std::vector<MathBox> boxes = mathBoxes({text, LineKind::Notation}, questionSide);
    QCOMPARE(QString::fromStdU16String(printedBoxes(boxes)), expected);
}

QTEST_APPLESS_MAIN(TestNotationBoxes)
#include "tst_notation_boxes.moc"
