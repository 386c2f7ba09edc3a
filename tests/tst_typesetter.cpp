// PanelValue::slots would collide with the Qt keyword macro.
#ifndef QT_NO_KEYWORDS
#define QT_NO_KEYWORDS
#endif

#include "notation/diagnostics.h"
#include "notation/full_width.h"
#include "notation/typesetter.h"

#include <QtTest>

using namespace kazumiru;

// Lets a LineKind be stored in a test table's column and fetched again by QFETCH.
Q_DECLARE_METATYPE(kazumiru::LineKind)

namespace {

// Blanks are invisible in source, so every expectation is built from these pieces.
const QString I = QStringLiteral(u"\u3000"); // ideographic space: one full column
// The same string also serves as two full columns on the other slots, as in the row for "x^2".
const QString II = I + I; // one full column on the half-size exponent slot
const QString H = QStringLiteral(u" "); // half-width space: half a column
const QString HH = H + H; // half a column on the exponent slot
const QString B = QStringLiteral(u"\u2015"); // fraction bar and overline
const QString R = QStringLiteral(u"\u221A"); // root sign

// A count of 0 gives an empty string.
QString rep(const QString &piece, int count)
{
    return piece.repeated(count);
}

// Keeps the panel's own slot order, which must match the argument order of slotSet for the
// comparisons to line up.
QStringList slotTexts(const PanelValue &panel)
{
    QStringList texts;
    for (const std::u16string &slot : panel.slots)
        texts << QString::fromStdU16String(slot);
    return texts;
}

// A question slot set, listed as mainLine, upperLine, lowerLine, exponentLine, upperBarLine,
// lowerBarLine.
QStringList slotSet(const QString &main, const QString &upper, const QString &lower,
                    const QString &exponent, const QString &upperBar, const QString &lowerBar)
{
    return {main, upper, lower, exponent, upperBar, lowerBar};
}

// A line of n plain columns: only the main line shows something.
QStringList linear(const QString &main, int columns)
{
    // The exponent slot takes two ideographic spaces per column because its characters are half
    // size. For "ab" that makes four there and two on each other blank slot, so the slots stay
    // equally wide.
    return slotSet(main, rep(I, columns), rep(I, columns), rep(II, columns), rep(I, columns),
                   rep(I, columns));
}

// What the answer panel holds once a question has been typeset: one blank column on each slot, two
// characters on the half-size one.
const QStringList primedAnswer = slotSet(I, I, I, II, I, I);

// An answer in notation is appended to what the panel holds, so the expected text is the blank
// column followed by what the line gained. With "1" the main line reads as a blank and then the
// full-width digit.
QStringList withPriming(const QStringList &gained)
{
    QStringList texts;
    for (int slot = 0; slot < slotCount; ++slot)
        texts << primedAnswer[slot] + gained[slot];
    return texts;
}

QString text(const std::u16string &s)
{
    return QString::fromStdU16String(s);
}

std::u16string u16(const QString &s)
{
    return s.toStdU16String();
}

QStringList issueTexts(const std::vector<NotationIssue> &issues)
{
    // Indexed by the issue's kind, so the names must stay in the order of the enum's values; a
    // kind added in the middle needs its name at the same place.
    static const char *const names[]
        = {"MalformedFraction",   "RootAtEndOfPart",   "UnclosedRoot",    "TrailingCaret",
           "TrailingRoot",        "StrayColon",        "CaretInFraction", "RootEndsOnLast",
           "CaretBeforeOperator", "BracketInFraction", "DisplayForm",     "CaretBeforeFraction"};
    QStringList texts;
    for (const NotationIssue &issue : issues)
        texts << QStringLiteral("%1@%2").arg(names[int(issue.kind)]).arg(issue.position);
    return texts;
}

// With KAZUMIRU_TYPESET_PAIRS naming a file, every pair the tables typeset is also written
// there as two lines of a problem file (a marked line with its "&"), so that another build of
// the typesetters can be held against this one on the same lines.
class TablePairs
{
public:
    // Returns true when the variable isn't set, so a normal run goes on without a file. False
    // means that a file was named and couldn't be opened.
    bool open()
    {
        const QString path = qEnvironmentVariable("KAZUMIRU_TYPESET_PAIRS");
        if (path.isEmpty())
            return true;
        file.setFileName(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    }
    // Does nothing unless a file was opened, so the tests call it without asking first.
    void add(const QString &question, LineKind questionKind, const QString &answer,
             LineKind answerKind)
    {
        if (!file.isOpen())
            return;
        const QByteArray lines
            = asFileLine(question, questionKind) + asFileLine(answer, answerKind);
        // A short write is recorded as a failure of the running test, but the macro returns only
        // from this helper; the test function itself goes on.
        QCOMPARE(file.write(lines), lines.size());
    }

private:
    static QByteArray asFileLine(const QString &line, LineKind kind)
    {
        return (kind == LineKind::MarkedText ? u'&' + line : line).toUtf8() + '\n';
    }
    // Stays open between tests, since the pairs of several tables go into one file, and is closed
    // when the test object is destroyed.
    QFile file;
};

} // namespace

// Each test has a table function of the same name ending in _data, run by Qt Test before it, or
// stands alone. Tests make their own DisplayValue, so the panels of one row don't reach the next;
// the pairs file is what they share.
class TstTypesetter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void fullWidthForm_data();
    void fullWidthForm();
    void narrowCharacters_data();
    void narrowCharacters();
    void questionNotation_data();
    void questionNotation();
    void answerNotation_data();
    void answerNotation();
    void plainText_data();
    void plainText();
    void decimalCarriesToAnswer_data();
    void decimalCarriesToAnswer();
    void answerAppendsAfterEarlierAnswer();
    void questionEntryResetsEverything();
    void diagnostics_data();
    void diagnostics();
    void longLinesStayLinear_data();
    void longLinesStayLinear();

private:
    TablePairs tablePairs;
};

// Qt Test runs this before the tests, so the file is open before the first pair is added. If it
// fails, the tests aren't run.
void TstTypesetter::initTestCase()
{
    QVERIFY(tablePairs.open());
}

void TstTypesetter::fullWidthForm_data()
{
    QTest::addColumn<QString>("narrow");
    QTest::addColumn<QString>("wide");
    QTest::newRow("letters and digits") << "Az09" << u"Ａｚ０９"_qs;
    QTest::newRow("ASCII ends") << "!~" << u"！～"_qs;
    QTest::newRow("backslash stays a backslash") << "\\" << u"＼"_qs;
    QTest::newRow("space becomes ideographic space") << " " << I;
    QTest::newRow("half-width katakana") << u"ｶﾀｶﾅｰｦﾝ"_qs << u"カタカナーヲン"_qs;
    // Each half-width cell becomes one full-width character: the four cells give four characters,
    // and a mark isn't merged with its letter.
    QTest::newRow("voicing marks stay separate cells") << u"ｶﾞﾊﾟ"_qs << u"カ゛ハ゜"_qs;
    QTest::newRow("half-width punctuation") << u"｡｢｣､･"_qs << u"。「」、・"_qs;
    QTest::newRow("wide characters unchanged") << u"漢かなＡ√―ｒ［"_qs << u"漢かなＡ√―ｒ［"_qs;
    QTest::newRow("control character unchanged") << "\t"
                                                 << "\t";
}

void TstTypesetter::fullWidthForm()
{
    QFETCH(QString, narrow);
    QFETCH(QString, wide);
    QCOMPARE(text(toFullWidth(u16(narrow))), wide);
}

// The rows stand on both sides of the range ends: space and tilde are in, their neighbours 0x1F
// and 0x7F are out, and so is the character just before the half-width katakana.
void TstTypesetter::narrowCharacters_data()
{
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("narrow");
    QTest::newRow("space") << " " << true;
    QTest::newRow("tilde") << "~" << true;
    QTest::newRow("delete") << "\x7f" << false;
    QTest::newRow("unit separator") << "\x1f" << false;
    QTest::newRow("first half-width katakana") << u"｡"_qs << true;
    QTest::newRow("last half-width katakana") << u"ﾟ"_qs << true;
    QTest::newRow("just before half-width katakana") << u"｠"_qs << false;
    QTest::newRow("full-width letter") << u"ａ"_qs << false;
    QTest::newRow("ideographic space") << I << false;
    QTest::newRow("kanji") << u"問"_qs << false;
}

void TstTypesetter::narrowCharacters()
{
    QFETCH(QString, character);
    QFETCH(bool, narrow);
    QCOMPARE(isNarrow(character.at(0).unicode()), narrow);
}

// One row gives a line and the six slots it must fill, then the large root sign's state, the face
// and the decimal flag. Blank slots matter as much as visible ones, because the slots lie over
// each other and must agree in width.
void TstTypesetter::questionNotation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("rootSignVisible");
    QTest::addColumn<int>("rootSignLeft");
    QTest::addColumn<bool>("brushFace");
    QTest::addColumn<int>("decimalSeen");

    // For lines without a large sign: it stays hidden and its place keeps the starting value of
    // 11.
    auto row = [](const char *name, const QString &line, const QStringList &expected,
                  bool brush = false, int decimalSeen = 0) {
        QTest::newRow(name) << line << expected << false << 11 << brush << decimalSeen;
    };
    // For lines where "r[" opens a well-formed fraction. The place grows by 60 a column: with "2+"
    // in front it is 11 + 60 * 2 = 131.
    auto rootRow = [](const char *name, const QString &line, const QStringList &expected, int left,
                      bool brush = false) {
        QTest::newRow(name) << line << expected << true << left << brush << 0;
    };

    // Linear text, operators and exponents.
    row("empty line", "", slotSet("", "", "", "", "", ""));
    row("letters only", "ab", linear(u"ａｂ"_qs, 2), true);
    row("space is a blank column", "1 2", linear(u"１"_qs + I + u"２"_qs, 3));
    // Five characters make three columns: a closing bracket and a colon with nothing open are
    // dropped, not shown as text.
    row("stray ] and : make no column", "1]2:3", linear(u"１２３"_qs, 3));
    row("slash outside a fraction divides", "1/2", linear(u"１÷２"_qs, 3));
    row("operators", "1-2*3+4", linear(u"１－２×３＋４"_qs, 7));
    row("decimal point", "1.5", linear(u"１．５"_qs, 3), false, 1);
    // Five columns: 2, x, a blank one under the exponent, plus and 3. On the exponent slot the
    // raised 2 and a half-width space fill the third column, with two blanks for each of the
    // others.
    row("exponent in the third column", "2x^2+3",
        slotSet(u"２ｘ"_qs + I + u"＋３"_qs, rep(I, 5), rep(I, 5), II + II + u"２"_qs + H + II + II,
                rep(I, 5), rep(I, 5)),
        true);
    row("exponent at the end", "x^2", slotSet(u"ｘ"_qs + I, II, II, II + u"２"_qs + H, II, II),
        true);
    // The caret opens an exponent, but the column is made only when a character is raised, so
    // nothing follows the x.
    row("caret at the end adds nothing", "x^", linear(u"ｘ"_qs, 1), true);
    row("exponent digits run on", "x^23",
        slotSet(u"ｘ"_qs + I + I, rep(I, 3), rep(I, 3), II + u"２"_qs + H + u"３"_qs + H, rep(I, 3),
                rep(I, 3)),
        true);
    row("exponent ends before a letter", "x^2x",
        slotSet(u"ｘ"_qs + I + u"ｘ"_qs, rep(I, 3), rep(I, 3), II + u"２"_qs + H + II, rep(I, 3),
                rep(I, 3)),
        true);
    row("exponent after a bracket", "(a+b)^2",
        slotSet(u"（ａ＋ｂ）"_qs + I, rep(I, 6), rep(I, 6), rep(II, 5) + u"２"_qs + H, rep(I, 6),
                rep(I, 6)),
        true);
    // The brackets stand on the main line with blanks above them, and the 2 between them is still
    // raised. A bracket therefore doesn't end an exponent that is waiting for its digits.
    row("brackets keep the exponent open", "x^(2)",
        slotSet(u"ｘ（"_qs + I + u"）"_qs, rep(I, 4), rep(I, 4), II + II + u"２"_qs + H + II,
                rep(I, 4), rep(I, 4)),
        true);
    // A colon that follows an exponent adds half a column. That is one half-width space on five
    // slots but two on the exponent slot, where characters are half size.
    row("half column between exponent and colon", "x^2:+1",
        slotSet(u"ｘ"_qs + I + H + u"＋１"_qs, I + I + H + I + I, I + I + H + I + I,
                II + u"２"_qs + H + HH + II + II, I + I + H + I + I, I + I + H + I + I),
        true);
    // An operator ends the exponent before anything was raised, so the line looks as if the caret
    // weren't there.
    row("plus closes the exponent before it starts", "x^+2", linear(u"ｘ＋２"_qs, 3), true);
    row("slash closes the exponent before it starts", "x^/2", linear(u"ｘ÷２"_qs, 3), true);

    // Roots over a run.
    row("root over one digit", "r2:+1",
        slotSet(u"√２＋１"_qs, I + B + I + I, rep(I, 4), rep(II, 4), rep(I, 4), rep(I, 4)));
    row("root over two digits", "r12:3",
        slotSet(u"√１２３"_qs, I + B + B + I, rep(I, 4), rep(II, 4), rep(I, 4), rep(I, 4)));
    // The overline has a blank over the division sign and goes on after it, until the colon ends
    // the root.
    row("no overline above division",
        "r1/2:", slotSet(u"√１÷２"_qs, I + B + I + B, rep(I, 4), rep(II, 4), rep(I, 4), rep(I, 4)));
    // No colon closes this root, so the overline runs to the end: thirteen columns, of which the
    // root sign's own is blank and twelve carry the bar.
    row("overline over operators, brackets and point", "r1+2-3*4(5).6",
        slotSet(u"√１＋２－３×４（５）．６"_qs, I + rep(B, 12), rep(I, 13), rep(II, 13), rep(I, 13),
                rep(I, 13)),
        false, 1);
    // The bar covers the 2 and the raised 3. The half column that the colon adds after the
    // exponent stays without a bar.
    row("overline over an exponent", "r2^3:",
        slotSet(u"√２"_qs + I + H, I + B + B + H, I + I + I + H, II + II + u"３"_qs + H + HH,
                I + I + I + H, I + I + I + H));
    row("final r is a root over nothing", "r", linear(R, 1));
    // Only the half-width forms are commands, so these three make ordinary columns.
    row("full-width command characters are text", u"ｘ［ｒ"_qs, linear(u"ｘ［ｒ"_qs, 3));

    // Fractions.
    row("fraction, one-character parts", "[1/3]", slotSet(B, u"１"_qs, u"３"_qs, II, I, I));
    // The shorter part is padded to the width of the longer: 3 gets half a column on each side to
    // match the two of 12. The two bar slots gain nothing at all here, unlike with parts of equal
    // length.
    row("fraction, denominator centred", "[12/3]",
        slotSet(B + B, u"１２"_qs, H + u"３"_qs + H, II + II, "", ""));
    row("fraction, numerator centred", "[1/345]",
        slotSet(rep(B, 3), HH + u"１"_qs + HH, u"３４５"_qs, rep(II, 3), "", ""));
    // A difference of four asks for two columns on each side, which is four half-width spaces. The
    // left side gets them and the right side gets three, so the upper slot ends half a column
    // short of the bar.
    row("fraction, fill cut at a difference of four", "[1/23456]",
        slotSet(rep(B, 5), rep(H, 4) + u"１"_qs + rep(H, 3), u"２３４５６"_qs, rep(II, 5), "", ""));
    // The fraction bar has three columns because the numerator counts three characters, its colon
    // included. The sign and the 2 are set half a column in, so the overline starts after 0.5 + 1
    // = 1.5 columns, or three half-width spaces.
    row("fraction, root in the longer numerator", "[r2:/3]",
        slotSet(rep(B, 3), H + R + u"２"_qs, HH + u"３"_qs + HH, rep(II, 3), rep(H, 3) + B, ""));
    row("fraction, root after a prefix", "[2r3:/45]",
        slotSet(rep(B, 4), H + u"２"_qs + R + u"３"_qs, HH + u"４５"_qs + HH, rep(II, 4),
                rep(H, 5) + B, ""));
    row("fraction, roots in both parts", "[r2:/r3:]",
        slotSet(B + B, R + u"２"_qs, R + u"３"_qs, II + II, I + B, I + B));
    row("fraction, equal lengths, root above only", "[r2:/1.5]",
        slotSet(rep(B, 3), H + R + u"２"_qs, u"１．５"_qs, rep(II, 3), H + I + B, rep(I, 3)));
    // The last r of the part becomes the sign, and the one before it stays a letter.
    row("fraction, last of two roots counts", "[r1r2:/345]",
        slotSet(rep(B, 5), H + u"ｒ１"_qs + R + u"２"_qs, HH + u"３４５"_qs + HH, rep(II, 5),
                rep(H, 6) + B, ""));
    // Inside a part the caret, plus, asterisk and point are shown in full width and do nothing
    // else. The 5 after the fraction is ordinary again and adds a blank column to the slots that
    // don't show it.
    row("fraction parts take no commands", "[^+*./1234]5",
        slotSet(rep(B, 4) + u"５"_qs, u"＾＋＊．"_qs + I, u"１２３４"_qs + I, rep(II, 5), rep(I, 5),
                rep(I, 5)));
    row("two fractions", "[1/2]+[3/4]",
        slotSet(B + u"＋"_qs + B, u"１"_qs + I + u"３"_qs, u"２"_qs + I + u"４"_qs, rep(II, 3),
                rep(I, 3), rep(I, 3)));
    // The half column that centres the second numerator is put at the front of the upper slot, not
    // before the second fraction. The 1 of the first fraction therefore moves with it, while the
    // lower slot stays where it was.
    row("centring half column moves the whole slot", "[1/2]+[r2:/1.5]",
        slotSet(B + u"＋"_qs + rep(B, 3), H + u"１"_qs + I + R + u"２"_qs,
                u"２"_qs + I + u"１．５"_qs, rep(II, 5), H + I + I + I + B, rep(I, 5)));
    // The first closing bracket ends the fraction, so its parts are "[1" and "2". The 3 then
    // stands beside it, and the last bracket is a stray one that makes no column.
    row("bracket inside a fraction does not nest", "[[1/2]3]",
        slotSet(B + B + u"３"_qs, u"［１"_qs + I, H + u"２"_qs + H + I, rep(II, 3), I, I));
    row("empty fraction makes no column", "[/]", slotSet("", "", "", "", "", ""));

    // Roots over a fraction: the large sign.
    rootRow("root over a fraction", "r[1/2]",
            slotSet(I + B, I + u"１"_qs, I + u"２"_qs, II + II, I + B, I), 11);
    rootRow("root over a fraction after two columns", "2+r[1/3]",
            slotSet(u"２＋"_qs + I + B, rep(I, 3) + u"１"_qs, rep(I, 3) + u"３"_qs, rep(II, 4),
                    rep(I, 3) + B, rep(I, 3)),
            131);
    // Three columns come before the sign: x, the raised 2 and the plus. That gives 11 + 60 * 3 =
    // 191.
    rootRow("root over a fraction after an exponent", "x^2+r[1/3]",
            slotSet(u"ｘ"_qs + I + u"＋"_qs + I + B, rep(I, 4) + u"１"_qs, rep(I, 4) + u"３"_qs,
                    II + u"２"_qs + H + II + II + II, rep(I, 4) + B, rep(I, 4)),
            191, true);
    rootRow("root over a fraction after a fraction", "[1/2]+r[3/4]",
            slotSet(B + u"＋"_qs + I + B, u"１"_qs + I + I + u"３"_qs, u"２"_qs + I + I + u"４"_qs,
                    rep(II, 4), I + I + I + B, rep(I, 3)),
            131);
    rootRow("root over an unequal fraction", "r[12/3]",
            slotSet(I + B + B, I + u"１２"_qs, I + H + u"３"_qs + H, rep(II, 3), I + B + B, I), 11);
    rootRow("roots inside are text under the large sign", "r[r2/3]",
            slotSet(I + B + B, I + u"ｒ２"_qs, I + H + u"３"_qs + H, rep(II, 3), I + B + B, I), 11);
    rootRow("fraction after the rooted one is plain", "r[1/2]+[3/4]",
            slotSet(I + B + u"＋"_qs + B, I + u"１"_qs + I + u"３"_qs, I + u"２"_qs + I + u"４"_qs,
                    rep(II, 4), I + B + I + I, rep(I, 3)),
            11);
    // The place follows the characters before r, not the columns shown. There are twelve, less
    // four for one fraction's marks though two fractions stand there: 11 + 60 * 8 = 491. The main
    // line shows only four columns before the sign.
    rootRow("bracket counted once for the sign's place", "[1/2]+[1/2]+r[1/2]",
            slotSet(B + u"＋"_qs + B + u"＋"_qs + I + B, u"１"_qs + I + u"１"_qs + I + I + u"１"_qs,
                    u"２"_qs + I + u"２"_qs + I + I + u"２"_qs, rep(II, 6), rep(I, 5) + B,
                    rep(I, 5)),
            491);
    // With no bracket after it, the r is an ordinary small sign on the main line.
    row("final r leaves the large sign hidden", "2r", linear(u"２√"_qs, 2));

    // Malformed notation: shown as written, never a crash.
    row("malformed: no slash, bracket is text", "[12", linear(u"［１２"_qs, 3));
    row("malformed: no closing bracket", "[1/2", linear(u"［１÷２"_qs, 4));
    // The bracket closes before a slash is met, so no fraction is read: the opening one is shown
    // as text, both closing ones vanish and the slash divides.
    row("malformed: closing bracket before the slash", "[1]/2]", linear(u"［１÷２"_qs, 4));
    row("malformed: r before a bad bracket is a run root", "r[12",
        slotSet(u"√［１２"_qs, I + rep(B, 3), rep(I, 4), rep(II, 4), rep(I, 4), rep(I, 4)));
    // The bracket is shown as text, and as the exponent is open at that point it is raised like
    // the 1 after it.
    row("malformed: bad bracket inside an exponent", "x^[1",
        slotSet(u"ｘ"_qs + I + I, rep(I, 3), rep(I, 3), II + u"［"_qs + H + u"１"_qs + H, rep(I, 3),
                rep(I, 3)),
        true);
    // A root needs something to cover inside the part, so an r at its end stays a letter and no
    // overline is made.
    row("malformed: r ends the numerator", "[2r/3]",
        slotSet(B + B, u"２ｒ"_qs, H + u"３"_qs + H, II + II, "", ""));
    row("malformed: r ends the denominator", "[1/3r]",
        slotSet(B + B, H + u"１"_qs + H, u"３ｒ"_qs, II + II, "", ""));
    row("malformed: r ends both equal parts", "[r/r]", slotSet(B, u"ｒ"_qs, u"ｒ"_qs, II, I, I));
}

void TstTypesetter::questionNotation()
{
    QFETCH(QString, line);
    QFETCH(QStringList, expected);
    QFETCH(bool, rootSignVisible);
    QFETCH(int, rootSignLeft);
    QFETCH(bool, brushFace);
    QFETCH(int, decimalSeen);
    tablePairs.add(line, LineKind::Notation, line, LineKind::Notation);

    // Made afresh for each row, so the flags and the sign start from their defaults.
    DisplayValue display;
    std::u16string currentText = u16(line);
    typesetQuestion(display, currentText, LineKind::Notation);

    QCOMPARE(slotTexts(display.question), expected);
    QCOMPARE(display.rootSign.visible, rootSignVisible);
    QCOMPARE(display.rootSign.left, rootSignLeft);
    QCOMPARE(display.question.face, brushFace ? SlotFace::Gyosho : SlotFace::Mincho);
    QCOMPARE(display.decimalSeen, decimalSeen);
    // Zero again after the line, also in the rows where a large sign was set.
    QCOMPARE(display.rootOverFraction, 0);
    // Typesetting a question also prepares the answer panel with its blank column, whatever the
    // question holds.
    QCOMPARE(slotTexts(display.answer), primedAnswer);
    QCOMPARE(text(currentText), line);
}

void TstTypesetter::answerNotation_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("decimalSeenBefore");
    QTest::addColumn<QStringList>("gained");
    QTest::addColumn<int>("decimalSeenAfter");
    QTest::addColumn<bool>("brushFace");

    auto row = [](const char *name, const QString &line, int before, const QStringList &gained,
                  int after = 0, bool brush = false) {
        QTest::newRow(name) << line << before << gained << after << brush;
    };

    row("empty line", "", 0, slotSet("", "", "", "", "", ""));
    row("operators as on the question side", "1/2-3", 0, linear(u"１÷２－３"_qs, 5));
    // On the answer side the point keeps its half-width form and takes half a column, so the colon
    // adds the missing half. Sign, 2, point, 5 and that half make 1 + 1 + 0.5 + 1 + 0.5 = 4
    // columns, matching one blank and three bars above.
    row("root with decimal closes with a half column", "r2.5:", 0,
        slotSet(u"√２.５"_qs + H, I + B + B + B, I + I + H + I + H, II + II + HH + II + HH,
                I + I + H + I + H, I + I + H + I + H));
    // Both brackets and the point are half-width, so they take one half-width space on most slots
    // and two on the exponent slot. No colon follows, so the flag is still 1 afterwards.
    row("half-width brackets and point", "(1.5)", 0,
        slotSet(u"(１.５)"_qs, H + I + H + I + H, H + I + H + I + H, HH + II + HH + II + HH,
                H + I + H + I + H, H + I + H + I + H),
        1);
    // The two half-width brackets come to one column between them. With the 2, plus and 3 that
    // makes four columns under four bars.
    row("brackets under a root share one bar", "r(2+3):", 0,
        slotSet(u"√(２＋３)"_qs, I + B + B + B + B, I + H + I + I + I + H,
                II + HH + II + II + II + HH, I + H + I + I + I + H, I + H + I + I + I + H));
    // The half column goes on five slots; the upper line gets two blanks and no more.
    row("exponent before colon leaves the upper line out", "x^2:", 0,
        slotSet(u"ｘ"_qs + I + H, I + I, I + I + H, II + u"２"_qs + H + HH, I + I + H, I + I + H),
        0, true);
    row("overline runs over the times sign", "r3*r5:", 0,
        slotSet(u"√３×√５"_qs, I + B + B + I + B, rep(I, 5), rep(II, 5), rep(I, 5), rep(I, 5)));
    // The answer side has no large sign, so r opens a run root even before a fraction. The
    // numerator takes the upper line's place over the fraction, and the overline appears only
    // above the 3.
    row("r before a fraction is a run root", "r[1/2]3:", 0,
        slotSet(R + B + u"３"_qs, I + u"１"_qs + B, I + u"２"_qs + I, rep(II, 3), rep(I, 3),
                rep(I, 3)));
    row("fraction with a root in the numerator", "[r2:/3]", 0,
        slotSet(rep(B, 3), H + R + u"２"_qs, HH + u"３"_qs + HH, rep(II, 3), rep(H, 3) + B, ""));
    row("overline over an exponent", "r2^3:", 0,
        slotSet(u"√２"_qs + I + H, I + B + B, I + I + I + H, II + II + u"３"_qs + H + HH,
                I + I + I + H, I + I + I + H));
    // The flag set before the answer is enough for the colon to add its half column, though this
    // line has no point. The upper line doesn't gain it.
    row("colon with a decimal from the question", "1:", 1,
        slotSet(u"１"_qs + H, I, I + H, II + HH, I + H, I + H));
    row("colon without a decimal", "1:", 0, linear(u"１"_qs, 1));
    // The first colon uses up the flag, so the second adds nothing and the flag ends at 0.
    row("only the first colon after a point", ".5:1:", 0,
        slotSet(u".５"_qs + H + u"１"_qs, H + I + I, H + I + H + I, HH + II + HH + II,
                H + I + H + I, H + I + H + I));
    row("point without a colon stays seen", "0.5", 0,
        slotSet(u"０.５"_qs, I + H + I, I + H + I, II + HH + II, I + H + I, I + H + I), 1);
    row("malformed: bracket under a run root", "r[1", 0,
        slotSet(u"√［１"_qs, I + B + B, rep(I, 3), rep(II, 3), rep(I, 3), rep(I, 3)));
    row("malformed: r ends the numerator", "[2r/3]", 0,
        slotSet(B + B, u"２ｒ"_qs, H + u"３"_qs + H, II + II, "", ""));
}

void TstTypesetter::answerNotation()
{
    QFETCH(QString, line);
    QFETCH(int, decimalSeenBefore);
    QFETCH(QStringList, gained);
    QFETCH(int, decimalSeenAfter);
    QFETCH(bool, brushFace);
    tablePairs.add(line, LineKind::Notation, line, LineKind::Notation);

    DisplayValue display;
    std::u16string question;
    // An empty question is typeset first because that entry prepares the answer panel; without it
    // the blank column that withPriming expects would be missing.
    typesetQuestion(display, question, LineKind::Notation);
    // Must come after the question entry, which sets the flag back to 0.
    display.decimalSeen = decimalSeenBefore;
    // A copy to show that the answer entry leaves the question panel and the large sign alone.
    const DisplayValue beforeAnswer = display;

    std::u16string currentText = u16(line);
    typesetAnswer(display, currentText, LineKind::Notation);

    QCOMPARE(slotTexts(display.answer), withPriming(gained));
    QCOMPARE(display.decimalSeen, decimalSeenAfter);
    QCOMPARE(display.answer.face, brushFace ? SlotFace::Gyosho : SlotFace::Mincho);
    QCOMPARE(display.question, beforeAnswer.question);
    QCOMPARE(display.rootSign, beforeAnswer.rootSign);
    QCOMPARE(text(currentText), line);
}

void TstTypesetter::plainText_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<LineKind>("kind");
    QTest::addColumn<bool>("answerPanel");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<bool>("brushFace");
    QTest::addColumn<QString>("trimmed");

    const QString wide14 = u"あいうえおかきくけこさしすせ"_qs;
    const QString marked29 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012";
    const QStringList emptyQuestion = slotSet("", "", "", "", "", "");
    // Works on a copy, so the shared base lists keep their blanks for the next row.
    auto on = [](const QStringList &base, int slot, const QString &value) {
        QStringList texts = base;
        texts[slot] = value;
        return texts;
    };
    auto row = [](const char *name, const QString &line, LineKind kind, bool answer,
                  const QStringList &expected, bool brush, const QString &trimmed) {
        QTest::newRow(name) << line << kind << answer << expected << brush << trimmed;
    };
    // Adds the same case for each panel. A written slot replaces the answer's blank column instead
    // of following it, and slots not written keep that blank, whereas on the question panel they
    // are empty.
    auto both = [&](const char *name, const QString &line, LineKind kind,
                    std::initializer_list<std::pair<int, QString>> written, bool brush,
                    const QString &trimmed) {
        QStringList question = emptyQuestion;
        QStringList answer = primedAnswer;
        for (const auto &[slot, value] : written) {
            question[slot] = value;
            answer[slot] = value;
        }
        row(qPrintable(QStringLiteral("question panel, ") + name), line, kind, false, question,
            brush, trimmed);
        row(qPrintable(QStringLiteral("answer panel, ") + name), line, kind, true, answer, brush,
            trimmed);
    };

    both("wide, 14 characters on one line", wide14, LineKind::WideText, {{mainLine, wide14}}, false,
         wide14);
    // Wide text has room for 14 characters on one line. The fifteenth moves everything to the
    // upper and lower lines, with half a column set before the rest on the lower one.
    both("wide, 15 characters split after 14", wide14 + u"そ"_qs, LineKind::WideText,
         {{upperLine, wide14}, {lowerLine, H + u"そ"_qs}}, false, wide14 + u"そ"_qs);
    both("marked, 29 characters on one line", marked29, LineKind::MarkedText,
         {{mainLine, marked29}}, false, marked29);
    both("marked, 30 characters split after 29", marked29 + "3", LineKind::MarkedText,
         {{upperLine, marked29}, {lowerLine, H + "3"}}, false, marked29 + "3");
    // The split comes at the space even though the line is short. The space itself goes to the
    // lower line, where it indents the text, and no half column is added.
    both("ideographic space splits a short line", u"問１"_qs + I + u"答えよ"_qs, LineKind::WideText,
         {{upperLine, u"問１"_qs}, {lowerLine, I + u"答えよ"_qs}}, false,
         u"問１"_qs + I + u"答えよ"_qs);
    both("leading ideographic space leaves the upper line empty", I + u"はじめ"_qs,
         LineKind::WideText, {{upperLine, ""}, {lowerLine, I + u"はじめ"_qs}}, false,
         I + u"はじめ"_qs);
    // Only the first ideographic space splits; the next one is kept as written.
    both("second ideographic space stays on the lower line", u"一"_qs + I + u"二"_qs + I + u"三"_qs,
         LineKind::WideText, {{upperLine, u"一"_qs}, {lowerLine, I + u"二"_qs + I + u"三"_qs}},
         false, u"一"_qs + I + u"二"_qs + I + u"三"_qs);
    // The upper line gets the 31 characters before the space, two more than the fixed width of 29,
    // because the space is looked for first.
    both("ideographic space wins over the fixed width", marked29 + "34" + I + "5",
         LineKind::MarkedText, {{upperLine, marked29 + "34"}, {lowerLine, I + "5"}}, false,
         marked29 + "34" + I + "5");
    both("half-width spaces trimmed, inner ones kept", "  2 + 3  ", LineKind::MarkedText,
         {{mainLine, "2 + 3"}}, false, "2 + 3");
    // Trimming takes off half-width spaces only. The ideographic one remains, splits the line and
    // is then alone on the lower line.
    both("trailing ideographic space survives trimming", " " + QString(u"問"_qs) + I + " ",
         LineKind::WideText, {{upperLine, u"問"_qs}, {lowerLine, I}}, false, u"問"_qs + I);
    both("only spaces", "   ", LineKind::MarkedText, {{mainLine, ""}}, false, "");
    both("letter x chooses the brush face", "x + 1", LineKind::MarkedText, {{mainLine, "x + 1"}},
         true, "x + 1");
    both("letter y chooses the brush face", "y", LineKind::MarkedText, {{mainLine, "y"}}, true,
         "y");
    both("letter a chooses the brush face", "a", LineKind::MarkedText, {{mainLine, "a"}}, true,
         "a");
    both("letter b chooses the brush face", "b", LineKind::MarkedText, {{mainLine, "b"}}, true,
         "b");
    both("capital X does not count", "X", LineKind::MarkedText, {{mainLine, "X"}}, false, "X");
    both("full-width x does not count", u"ｘの値"_qs, LineKind::WideText,
         {{mainLine, u"ｘの値"_qs}}, false, u"ｘの値"_qs);
    // In notation a space is a column of its own, so trimming would change the layout.
    row("notation line is never trimmed", " 1 ", LineKind::Notation, false,
        linear(I + u"１"_qs + I, 3), false, " 1 ");
    // A split writes the upper and lower lines only, which leaves the blank column on the main
    // line.
    row("answer slot 0 keeps its blank beside a split", wide14 + u"そ"_qs, LineKind::WideText, true,
        on(on(primedAnswer, upperLine, wide14), lowerLine, H + u"そ"_qs), false, wide14 + u"そ"_qs);
}

void TstTypesetter::plainText()
{
    QFETCH(QString, line);
    QFETCH(LineKind, kind);
    QFETCH(bool, answerPanel);
    QFETCH(QStringList, expected);
    QFETCH(bool, brushFace);
    QFETCH(QString, trimmed);
    tablePairs.add(line, kind, line, kind);

    DisplayValue display;
    std::u16string currentText = u16(line);
    const SlotFace face = brushFace ? SlotFace::Gyosho : SlotFace::Mincho;
    if (answerPanel) {
        // Its face is Mincho, so a row that expects Gyosho shows that the answer's face comes from
        // the answer line.
        std::u16string question = u"問"; // a plain question line in the other face
        typesetQuestion(display, question, LineKind::WideText);
        typesetAnswer(display, currentText, kind);
        QCOMPARE(slotTexts(display.answer), expected);
        QCOMPARE(display.answer.face, face);
        QCOMPARE(text(display.question.slots[mainLine]), u"問"_qs);
    } else {
        typesetQuestion(display, currentText, kind);
        QCOMPARE(slotTexts(display.question), expected);
        QCOMPARE(display.question.face, face);
        QCOMPARE(slotTexts(display.answer), primedAnswer);
    }
    // The caller's line is left as it was; trimming is all that happens before the split.
    QCOMPARE(text(currentText), line);
    // Typesets the line already trimmed by hand and expects equal panels, which shows that nothing
    // but the outer half-width spaces was taken off.
    DisplayValue fromTrimmed;
    if (answerPanel) {
        typesetQuestion(fromTrimmed, u"問", LineKind::WideText);
        typesetAnswer(fromTrimmed, u16(trimmed), kind);
    } else {
        typesetQuestion(fromTrimmed, u16(trimmed), kind);
    }
    QVERIFY(fromTrimmed.question == display.question && fromTrimmed.answer == display.answer);
}

void TstTypesetter::decimalCarriesToAnswer_data()
{
    QTest::addColumn<QString>("question");
    QTest::addColumn<LineKind>("questionKind");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("mainLine");
    QTest::addColumn<int>("decimalSeen");

    // The expected text is the blank column, the 1 and then the half column, which the colon adds
    // because the question held a point.
    QTest::newRow("point in the question gives the colon a column")
        << "0.5" << LineKind::Notation << "1:" << I + u"１"_qs + H << 0;
    QTest::newRow("no point, no column")
        << "1+2" << LineKind::Notation << "1:" << I + u"１"_qs << 0;
    // A fraction's parts are shown as text, so a point in them doesn't set the flag.
    QTest::newRow("point inside a fraction is not read")
        << "[0.5/2]" << LineKind::Notation << "1:" << I + u"１"_qs << 0;
    // Typeset as marked text the point is just a character, and the flag is cleared as on each
    // question entry.
    QTest::newRow("plain question line clears the flag")
        << "0.5" << LineKind::MarkedText << "1:" << I + u"１"_qs << 0;
    QTest::newRow("only the first colon gains the column")
        << "0.5" << LineKind::Notation << "1:2:" << I + u"１"_qs + H + u"２"_qs << 0;
    QTest::newRow("flag survives an answer without colon")
        << "0.5" << LineKind::Notation << "1" << I + u"１"_qs << 1;
}

void TstTypesetter::decimalCarriesToAnswer()
{
    QFETCH(QString, question);
    QFETCH(LineKind, questionKind);
    QFETCH(QString, answer);
    QFETCH(QString, mainLine);
    QFETCH(int, decimalSeen);
    tablePairs.add(question, questionKind, answer, LineKind::Notation);

    DisplayValue display;
    display.decimalSeen = 1; // left over from an earlier pair: the question entry clears it
    std::u16string currentText = u16(question);
    typesetQuestion(display, currentText, questionKind);
    currentText = u16(answer);
    typesetAnswer(display, currentText, LineKind::Notation);

    // The row's own variable hides the slot constant of the same name here, so the constant needs
    // its namespace.
    QCOMPARE(text(display.answer.slots[kazumiru::mainLine]), mainLine);
    QCOMPARE(display.decimalSeen, decimalSeen);
}

// Each answer entry goes on where the last one ended; only a question entry starts the panel anew.
// The overline lands in the fourth column, after the blank, the 2 and the root sign.
void TstTypesetter::answerAppendsAfterEarlierAnswer()
{
    DisplayValue display;
    std::u16string currentText = u"1";
    typesetQuestion(display, currentText, LineKind::Notation);
    currentText = u"2";
    typesetAnswer(display, currentText, LineKind::Notation);
    currentText = u"r3";
    typesetAnswer(display, currentText, LineKind::Notation);

    QCOMPARE(slotTexts(display.answer),
             slotSet(I + u"２√３"_qs, I + I + I + B, rep(I, 4), rep(II, 4), rep(I, 4), rep(I, 4)));
}

void TstTypesetter::questionEntryResetsEverything()
{
    DisplayValue display;
    // Sets as much state as one line can: a decimal point for the flag and a large root sign.
    std::u16string currentText = u"1.5+r[1/3]";
    typesetQuestion(display, currentText, LineKind::Notation);
    currentText = u"4";
    typesetAnswer(display, currentText, LineKind::Notation);
    // Four characters stand before the r, so the sign lies at 11 + 60 * 4 = 251.
    QCOMPARE(display.rootSign, (RootSignValue {true, 11 + 60 * 4}));

    currentText = u"問題";
    typesetQuestion(display, currentText, LineKind::WideText);
    QCOMPARE(display.rootSign, RootSignValue {});
    // States the starting place as a number too, since comparing with a default value alone would
    // accept any default.
    QCOMPARE(display.rootSign.left, 11);
    QCOMPARE(display.decimalSeen, 0);
    QCOMPARE(display.rootOverFraction, 0);
    QCOMPARE(slotTexts(display.question), slotSet(u"問題"_qs, "", "", "", "", ""));
    QCOMPARE(slotTexts(display.answer), primedAnswer);
}

// The side matters because "r[" is a large sign in a question and a run root in an answer, so the
// same line can have different issues.
void TstTypesetter::diagnostics_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("questionSide");
    QTest::addColumn<QStringList>("issues");

    QTest::newRow("well-formed line") << "x^2+[r2:/3]-r5:" << true << QStringList {};
    QTest::newRow("bracket without slash") << "[12" << true << QStringList {"MalformedFraction@1"};
    QTest::newRow("closing bracket before slash")
        << "2+[1]/2]" << true << QStringList {"MalformedFraction@3"};
    QTest::newRow("r ends the numerator") << "[2r/3]" << true << QStringList {"RootAtEndOfPart@3"};
    QTest::newRow("r ends the denominator")
        << "[1/3r]" << true << QStringList {"RootAtEndOfPart@5"};
    QTest::newRow("under the large sign parts hold no roots")
        << "r[2r/3]" << true << QStringList {};
    // The same line as the row before, read as a run root: no colon closes it, and the r at the
    // end of the numerator now counts.
    QTest::newRow("answer side reads r[ as a run root")
        << "r[2r/3]" << false << QStringList {"UnclosedRoot@1", "RootAtEndOfPart@4"};
    QTest::newRow("root left open") << "1+r2" << true << QStringList {"UnclosedRoot@3"};
    QTest::newRow("r before a bad bracket")
        << "r[12" << true << QStringList {"UnclosedRoot@1", "MalformedFraction@2"};
    QTest::newRow("caret at the end") << "x^" << true << QStringList {"TrailingCaret@2"};
    QTest::newRow("caret before a bracket only")
        << "x^(" << true << QStringList {"TrailingCaret@2"};
    QTest::newRow("r at the end") << "2r" << false << QStringList {"TrailingRoot@2"};
    // The large sign covers its fraction and needs no closing, so the colon, the seventh
    // character, has nothing to end.
    QTest::newRow("colon after r[ on the question: the large sign leaves no overline open")
        << "r[1/2]:" << true << QStringList {"StrayColon@7"};
    QTest::newRow("colon after r[ on the answer closes the run root")
        << "r[1/2]:" << false << QStringList {};
    QTest::newRow("colon after a decimal on the answer still shows nothing")
        << "1.5:2" << false << QStringList {"StrayColon@4"};
    QTest::newRow("under the large sign a part loses nothing, its caret shows")
        << "r[r2^/3]" << true << QStringList {"CaretInFraction@5"};
    // One character gives one issue: the caret is where the part's root ends, and it is reported
    // as that alone.
    QTest::newRow("the character a part's root loses is not also shown as a caret")
        << "[r2^/3]" << true << QStringList {"RootEndsOnLast@4"};
    QTest::newRow("an operator after a filled exponent ends it as written")
        << "x^2+1-y^3*2" << true << QStringList {};
}

void TstTypesetter::diagnostics()
{
    QFETCH(QString, line);
    QFETCH(bool, questionSide);
    QFETCH(QStringList, issues);
    tablePairs.add(line, LineKind::Notation, line, LineKind::Notation);
    // The lists are compared in order, so issues must come sorted as the rows give them.
    QCOMPARE(issueTexts(diagnoseNotation(u16(line), questionSide)), issues);
}

void TstTypesetter::longLinesStayLinear_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<int>("mainLineLength");
    QTest::addColumn<int>("rootSignLeft");

    // A scan per "[" or per "r[" from the start of the line would take minutes here.
    QTest::newRow("stray brackets") << "[" << 200000 << 200000 << 11;
    // None of the brackets is closed, so each piece gives three columns, the bracket, the 1 and
    // the division sign: 100000 * 3 = 300000.
    QTest::newRow("brackets never closed") << "[1/" << 100000 << 300000 << 11;
    // Each piece gives two columns, the sign's blank and the fraction bar. The place is that of
    // the last sign, which has 6 * 49999 characters before it, less four counted once.
    QTest::newRow("roots over fractions")
        << "r[1/2]" << 50000 << 100000 << 11 + 60 * (6 * 49999 - 4);
}

// No time is measured. A scan that grows with the square of the length would show itself as a test
// that takes far too long.
void TstTypesetter::longLinesStayLinear()
{
    QFETCH(QString, piece);
    QFETCH(int, repeats);
    QFETCH(int, mainLineLength);
    QFETCH(int, rootSignLeft);

    DisplayValue display;
    std::u16string currentText = u16(piece.repeated(repeats));
    typesetQuestion(display, currentText, LineKind::Notation);
    QCOMPARE(int(display.question.slots[mainLine].size()), mainLineLength);
    QCOMPARE(display.rootSign.left, rootSignLeft);
    currentText = u16(piece.repeated(repeats));
    typesetAnswer(display, currentText, LineKind::Notation);
    // More than one character means that something was added after the blank column.
    QVERIFY(display.answer.slots[mainLine].size() > 1);
}

// These tests only build and compare values, so no application object is created.
QTEST_APPLESS_MAIN(TstTypesetter)
#include "tst_typesetter.moc"
