/*
 * Lays out lines of notation or text, paints chosen items of the result into images and measures
 * where the ink falls, so that positions and sizes are judged from pixels. `laid` makes a block
 * from a line, `drawn` paints a subset of its items where they stand in the block, and `inkOf`
 * boxes the dark pixels. Most checks compare such boxes with each other or with constants read
 * from the font through HarfBuzz, which are in ems and are multiplied by `em` first. The PDF test
 * instead paints into a file and reads its words back with pdftotext.
 */
#include "platform/qt/qt_canvas.h"
#include "render/textbook_layout.h"

#include <hb-ot.h>
#include <hb.h>

#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace kazumiru;
using namespace kazumiru::render;

namespace {

constexpr double typePoints = 48; // large, so that a pixel is a small part of an em
// 48 points at 96 pixels to the inch and 72 points to the inch: 48 * 96 / 72 = 64 pixels. A
// tolerance of one pixel is thus 1/64 em.
constexpr double em = typePoints * 96 / 72;
// Added on each side of a block's image, so ink that reaches a little past the block's own edges
// is still inside the picture and gets measured.
constexpr int margin = 16;

// The constants as the mathematics face's own file gives them, read here on their own so
// that the layout is held to the font and not to its own numbers.
struct FontConstants
{
    double axisHeight = 0;
    double ruleThickness = 0;
    double superscriptShiftUp = 0;
    // A plain ratio, unlike the other fields, which are lengths in ems.
    double scriptScale = 0;
    double radicalVerticalGap = 0;
};

// The font file is read on the first call only; later calls return the same function-local static.
const FontConstants &fontConstants()
{
    static const FontConstants constants = [] {
        FontConstants read;
        hb_blob_t *blob = hb_blob_create_from_file_or_fail(KAZUMIRU_MATH_FONT);
        hb_face_t *face = hb_face_create(blob, 0);
        hb_font_t *font = hb_font_create(face);
        const double upem = hb_face_get_upem(face);
        auto constant = [&](hb_ot_math_constant_t which) {
            // Font units divided by the units per em give ems, so the value holds at whatever size
            // the test draws.
            return double(hb_ot_math_get_constant(font, which)) / upem;
        };
        read.axisHeight = constant(HB_OT_MATH_CONSTANT_AXIS_HEIGHT);
        read.ruleThickness = constant(HB_OT_MATH_CONSTANT_FRACTION_RULE_THICKNESS);
        read.superscriptShiftUp = constant(HB_OT_MATH_CONSTANT_SUPERSCRIPT_SHIFT_UP);
        // HarfBuzz gives this constant as a percentage, not in font units, so it is divided by 100
        // and bypasses the helper that divides by the em.
        read.scriptScale
            = hb_ot_math_get_constant(font, HB_OT_MATH_CONSTANT_SCRIPT_PERCENT_SCALE_DOWN) / 100.0;
        read.radicalVerticalGap = constant(HB_OT_MATH_CONSTANT_RADICAL_VERTICAL_GAP);
        // The font holds a reference to the face and the face one to the blob, so each call here
        // gives back just the reference taken above.
        hb_font_destroy(font);
        hb_face_destroy(face);
        hb_blob_destroy(blob);
        return read;
    }();
    return constants;
}

TextbookBlock laid(const QString &line, LineKind kind = LineKind::Notation, double maxWidth = 4000)
{
    const std::u16string text = line.toStdU16String();
    // Only measurements are wanted here, so one pixel is enough to give the painter a device to
    // work on.
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    const QtCanvas canvas(painter);
    TextbookStyle style;
    style.points = typePoints;
    return layTextbook(mathBoxes({text, kind}, true), canvas.metrics(), style, maxWidth);
}

// The block drawn with only the items chosen, black on transparent, at (margin, margin).
QImage drawn(const TextbookBlock &block, const std::function<bool(std::size_t)> &chosen)
{
    // The cast cuts off a fraction of a pixel, which the margins make up for.
    QImage image(int(block.width) + 2 * margin, int(block.height) + 2 * margin,
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The copy keeps the whole block's size, and the kept items are copied unchanged. Pictures of
    // different subsets therefore share one size and one origin, and their pixels can be compared
    // directly.
    TextbookBlock part = block;
    part.items.clear();
    for (std::size_t i = 0; i < block.items.size(); ++i) {
        if (chosen(i))
            part.items.push_back(block.items[i]);
    }
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QtCanvas canvas(painter);
    paintTextbook(canvas, part, {margin, margin}, black);
    return image;
}

bool dark(const QImage &image, int x, int y)
{
    // At least half covered counts as ink, which leaves out the faint fringe of antialiasing.
    // Alpha is what is tested because the background is transparent.
    return qAlpha(image.pixel(x, y)) >= 128;
}

// The rows and columns that hold ink; right and bottom are the edges after the last ones.
struct Ink
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    // While this is true the four edges are plain zeros and mean nothing.
    bool empty = true;
    int height() const { return bottom - top; }
};

Ink inkOf(const QImage &image)
{
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!dark(image, x, y))
                continue;
            // The first dark pixel sets all four edges. Starting from the zeros instead would hold
            // left and top at 0, since std::min could not raise them.
            if (ink.empty) {
                ink = {x, y, x + 1, y + 1, false};
                continue;
            }
            ink.left = std::min(ink.left, x);
            ink.top = std::min(ink.top, y);
            ink.right = std::max(ink.right, x + 1);
            ink.bottom = std::max(ink.bottom, y + 1);
        }
    }
    return ink;
}

Ink inkOfItems(const TextbookBlock &block, const std::function<bool(std::size_t)> &chosen)
{
    return inkOf(drawn(block, chosen));
}

// Indices come back in ascending order, so front() and back() are the first and last match in the
// block's order.
std::vector<std::size_t> itemsWhere(const TextbookBlock &block,
                                    const std::function<bool(const TextbookItem &)> &test)
{
    std::vector<std::size_t> found;
    for (std::size_t i = 0; i < block.items.size(); ++i) {
        if (test(block.items[i]))
            found.push_back(i);
    }
    return found;
}

QString pdfText(const QString &pdf)
{
    QProcess process;
    // The "-" sends the text to standard output instead of to a file beside the PDF.
    process.start(u"pdftotext"_qs, {pdf, u"-"_qs});
    // A tool that can't be started, a timeout and an error exit all give an empty string, so the
    // caller's word checks fail and the test isn't skipped.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

class TestTextbookLayout : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void exponents_data();
    void exponents();
    void fractionBars_data();
    void fractionBars();
    void roots_data();
    void roots();
    void noInksOverlap_data();
    void noInksOverlap();
    void textLinesWrapAtTheWidth();
    void pdfKeepsNumbersAsWords();
};

void TestTextbookLayout::exponents_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("raised");
    QTest::addColumn<bool>("onTheBaseline"); // the base sits on the baseline, no descender

    QTest::newRow("after a letter") << u"x^2"_qs << u"2"_qs << true;
    QTest::newRow("two digits after a letter") << u"a^12"_qs << u"12"_qs << true;
    QTest::newRow("after a number") << u"11^2"_qs << u"2"_qs << true;
    QTest::newRow("after a digit, in a sum") << u"3+2^10"_qs << u"10"_qs << true;
    // A bracket's ink goes below the baseline, so its bottom edge can't stand for the baseline and
    // the shift isn't measured.
    QTest::newRow("after a bracket") << u"(x+2)^2"_qs << u"2"_qs << false;
    QTest::newRow("letter raised") << u"2^n"_qs << u"n"_qs << true;
}

void TestTextbookLayout::exponents()
{
    QFETCH(QString, line);
    QFETCH(QString, raised);
    QFETCH(bool, onTheBaseline);
    const TextbookBlock block = laid(line);
    const std::vector<std::size_t> script
        = itemsWhere(block, [](const TextbookItem &item) { return item.scriptLevel == 1; });
    QVERIFY(!script.empty());
    // The base is found by subtracting one from an unsigned index, which would wrap round if the
    // block began with a raised item.
    QVERIFY(script.front() > 0);
    const std::size_t base = script.front() - 1; // a base is set before its exponent
    const Ink baseInk = inkOfItems(block, [&](std::size_t i) { return i == base; });
    const Ink scriptInk = inkOfItems(
        block, [&](std::size_t i) { return i >= script.front() && i <= script.back(); });

    // Against its base: starting right of the base's ink, within a tenth of an em.
    const int gap = scriptInk.left - baseInk.right;
    // 0.1 em is 6.4 pixels here. The -1 allows for the rounding of two ink edges to whole pixels.
    QVERIFY2(gap >= -1 && gap <= 0.1 * em, qPrintable(QString::number(gap)));
    // Sized by the face: the raised characters to the same characters at full size.
    const TextbookBlock full = laid(raised);
    const Ink fullInk = inkOfItems(full, [](std::size_t) { return true; });
    const double ratio = double(scriptInk.height()) / fullInk.height();
    QVERIFY2(std::abs(ratio - fontConstants().scriptScale) < 0.03,
             qPrintable(QString::number(ratio)));
    // The check takes the bottom of a digit's ink as its baseline, so the row that raises the
    // letter "n" is left out.
    if (onTheBaseline && raised.front().isDigit()) {
        // Raised by the face's shift: the exponent's baseline above its base's.
        const double shift = baseInk.bottom - scriptInk.bottom;
        QVERIFY2(std::abs(shift - fontConstants().superscriptShiftUp * em) <= 2,
                 qPrintable(QString::number(shift)));
    }
}

void TestTextbookLayout::fractionBars_data()
{
    QTest::addColumn<QString>("line"); // begins with a "1" on the main line: the baseline

    QTest::newRow("one digit each") << u"1+[1/2]"_qs;
    QTest::newRow("parts of different lengths") << u"1+[12/345]"_qs;
    QTest::newRow("letters and operators") << u"1=[x+1/x-1]"_qs;
    QTest::newRow("roots in the parts") << u"1+[r2:/r3:]"_qs;
    QTest::newRow("under a large root") << u"1+r[1/2]"_qs;
    QTest::newRow("exponent in a part") << u"1-[x^2/4]"_qs;
}

void TestTextbookLayout::fractionBars()
{
    QFETCH(QString, line);
    const TextbookBlock block = laid(line);
    QCOMPARE(QString::fromStdU16String(block.items.front().text), u"1"_qs);
    const Ink one = inkOfItems(block, [](std::size_t i) { return i == 0; });
    const double baseline = one.bottom; // a "1" stands on the baseline
    // A root's overline is a Rule as well; the box kind tells the two apart.
    const std::vector<std::size_t> bars = itemsWhere(block, [](const TextbookItem &item) {
        return item.kind == TextbookItem::Kind::Rule && item.box == MathKind::Fraction;
    });
    QCOMPARE(bars.size(), std::size_t(1));
    const Ink bar = inkOfItems(block, [&](std::size_t i) { return i == bars.front(); });
    const double middle = (bar.top + bar.bottom) / 2.0;
    QVERIFY2(std::abs(baseline - middle - fontConstants().axisHeight * em) <= 1,
             qPrintable(QString::number(baseline - middle)));
    QVERIFY(std::abs(bar.height() - fontConstants().ruleThickness * em) <= 1);
    // Display style: every part's "1" as large as the main line's.
    for (std::size_t i : itemsWhere(block, [](const TextbookItem &item) {
             return item.kind == TextbookItem::Kind::Text && item.text == u"1";
         })) {
        QVERIFY(std::abs(inkOfItems(block, [&](std::size_t j) { return j == i; }).height()
                         - one.height())
                <= 1);
    }
    // The bar covers both parts.
    const Ink parts = inkOfItems(block, [&](std::size_t i) {
        return i > 1 && block.items[i].box != MathKind::Root && i != bars.front()
            && block.items[i].box != MathKind::Operator && block.items[i].box != MathKind::Relation;
    });
    QVERIFY(bar.left <= parts.left && bar.right >= parts.right);
}

void TestTextbookLayout::roots_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("small root over a digit") << u"r2:"_qs;
    QTest::newRow("over a number") << u"r12:+1"_qs;
    QTest::newRow("over a run with an exponent") << u"rx^2+1:"_qs;
    QTest::newRow("large root over a fraction") << u"r[1/2]"_qs;
    QTest::newRow("large root over a tall fraction") << u"r[x^2+1/4]"_qs;
    QTest::newRow("roots inside a fraction") << u"[r2:/r3:]"_qs;
}

void TestTextbookLayout::roots()
{
    QFETCH(QString, line);
    const TextbookBlock block = laid(line);
    const std::vector<std::size_t> signs = itemsWhere(
        block, [](const TextbookItem &item) { return item.kind == TextbookItem::Kind::Path; });
    QVERIFY(!signs.empty());
    for (std::size_t sign : signs) {
        // The sign, what it covers, then its overline.
        std::size_t overline = sign + 1;
        // A fraction under the root has a Rule of its own, so the search must test the box kind
        // too, or it would stop at the fraction's bar.
        while (overline < block.items.size()
               && !(block.items[overline].kind == TextbookItem::Kind::Rule
                    && block.items[overline].box == MathKind::Root))
            ++overline;
        QVERIFY(overline < block.items.size());
        const Ink signInk = inkOfItems(block, [&](std::size_t i) { return i == sign; });
        const Ink barInk = inkOfItems(block, [&](std::size_t i) { return i == overline; });
        // Whatever lies strictly between the sign and its overline in the item order is what the
        // root covers, including a whole fraction with its bar.
        const Ink radicand
            = inkOfItems(block, [&](std::size_t i) { return i > sign && i < overline; });
        QVERIFY(!radicand.empty);
        // The overline covers the radicand and joins the sign's top.
        QVERIFY(barInk.left <= radicand.left && barInk.right >= radicand.right);
        QVERIFY(std::abs(barInk.top - signInk.top) <= 1);
        // The overline must start no further right than the sign's ink ends, or a gap would show
        // between them.
        QVERIFY(barInk.left <= signInk.right);
        // Clear of the radicand by the face's gap, and the sign reaching down to its foot.
        QVERIFY2(radicand.top - barInk.bottom >= fontConstants().radicalVerticalGap * em - 1,
                 qPrintable(QString::number(radicand.top - barInk.bottom)));
        QVERIFY(signInk.bottom >= radicand.bottom - 1);
        // Fitted: no taller than the radicand needs by more than one size step of the face.
        QVERIFY2(signInk.height() <= radicand.height() + 0.6 * em,
                 qPrintable(QString::number(signInk.height() - radicand.height())));
    }
}

void TestTextbookLayout::noInksOverlap_data()
{
    QTest::addColumn<QString>("line");

    for (const QString &line :
         {u"1"_qs, u"12+345"_qs, u"6789-1"_qs, u"(x+2)(x-3)"_qs, u"x^2-x-6"_qs, u"2^10=1024"_qs,
          u"(a+b)^2=a^2+2ab+b^2"_qs, u"2.5*x=11"_qs, u"[1/2]+[1/3]=[5/6]"_qs,
          u"[r2:/r3:]=[r6:/3]"_qs, u"r[1/2]=[r2:/2]"_qs, u"[[1/2]/3]"_qs, u"r12:=2r3:"_qs,
          u"x=3のとき"_qs})
        QTest::newRow(qPrintable(line)) << line;
}

void TestTextbookLayout::noInksOverlap()
{
    QFETCH(QString, line);
    const TextbookBlock block = laid(line);
    std::vector<QImage> alone;
    for (std::size_t i = 0; i < block.items.size(); ++i)
        alone.push_back(drawn(block, [&](std::size_t j) { return j == i; }));
    for (std::size_t a = 0; a < alone.size(); ++a) {
        // Starting at a + 1 takes each pair once and doesn't hold an item against itself.
        for (std::size_t b = a + 1; b < alone.size(); ++b) {
            // A root's sign and its overline are one mark, joined on purpose.
            if (block.items[a].box == MathKind::Root && block.items[b].box == MathKind::Root
                && block.items[a].kind != block.items[b].kind)
                continue;
            // Both pixels must be at least half covered, so neighbours may touch with their soft
            // edges.
            int shared = 0;
            for (int y = 0; y < alone[a].height(); ++y) {
                for (int x = 0; x < alone[a].width(); ++x)
                    shared += dark(alone[a], x, y) && dark(alone[b], x, y) ? 1 : 0;
            }
            QVERIFY2(shared == 0,
                     qPrintable(u"items %1 and %2 share %3 pixels"_qs.arg(a).arg(b).arg(shared)));
        }
    }
}

void TestTextbookLayout::textLinesWrapAtTheWidth()
{
    // Forty characters wrap at the width given, not at a count of characters; the author's
    // "　" still breaks the line.
    const QString text
        = u"次の式を展開しなさい。答えは降べきの順に整理して、途中の式も書くこと。"_qs;
    const TextbookBlock wide = laid(text, LineKind::WideText, 60 * em);
    QCOMPARE(wide.items.size(), std::size_t(1));
    const TextbookBlock narrow = laid(text, LineKind::WideText, 12.5 * em);
    // 12.5 em has room for about twelve full-width characters, so the sentence needs at least
    // three lines.
    QVERIFY(narrow.items.size() >= 3);
    // The loop must go by reference: the lambda finds the item by its address in the vector, which
    // a copy wouldn't share.
    for (const TextbookItem &item : narrow.items)
        QVERIFY(inkOfItems(narrow, [&](std::size_t i) { return &narrow.items[i] == &item; }).right
                <= margin + 12.5 * em + 1);
    QString joined;
    for (const TextbookItem &item : narrow.items)
        joined += QString::fromStdU16String(item.text);
    // Joining the lines gives back the text exactly, so a break neither drops nor adds a
    // character.
    QCOMPARE(joined, text);
    // At 60 em this short line would fit whole, so the second item can come only from the
    // ideographic space.
    const TextbookBlock broken = laid(u"問１　次の計算をしなさい"_qs, LineKind::WideText, 60 * em);
    QCOMPARE(broken.items.size(), std::size_t(2));
}

void TestTextbookLayout::pdfKeepsNumbersAsWords()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"table.pdf"_qs);
    {
        // Painter and writer live in this inner scope because the PDF is complete only once they
        // are destroyed, and pdftotext reads it right after.
        QPdfWriter writer(path);
        writer.setResolution(96);
        QPainter painter(&writer);
        QtCanvas canvas(painter);
        TextbookStyle style;
        style.points = 14;
        double y = 20;
        for (const QString &line :
             {u"11+2.5=13.5"_qs, u"x^2+1"_qs, u"(x+2)(x-3)"_qs, u"[1234/5]"_qs}) {
            const std::u16string text = line.toStdU16String();
            const TextbookBlock block = layTextbook(mathBoxes({text, LineKind::Notation}, true),
                                                    canvas.metrics(), style, 600);
            paintTextbook(canvas, block, {40, y}, black);
            // Moves down by the block's own height, since a fraction is taller than a plain line;
            // the 20 keeps neighbouring lines apart.
            y += block.height + 20;
        }
    }
    const QStringList words = pdfText(path).split(QRegularExpression(u"\\s+"_qs));
    // Whole words are compared, so "11" passes only if the plus sign is split from it, and "13.5"
    // only if its digits and point stay together. "x2" expects the exponent to be joined to its
    // base.
    for (const QString &word : {u"11"_qs, u"2.5"_qs, u"13.5"_qs, u"x2"_qs, u"1234"_qs})
        QVERIFY2(words.contains(word), qPrintable(words.join(u'|')));
}

// Drawing text with QPainter needs a running GUI application object, which this macro creates
// before the tests.
QTEST_MAIN(TestTextbookLayout)
#include "tst_textbook_layout.moc"
