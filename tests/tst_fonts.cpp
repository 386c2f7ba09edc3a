// The design's face names resolve to the face Qt's own substitution would pick, so asking for
// the installed family draws the same pixels without the failed lookup first.
#include "platform/qt/fonts.h"
#include "platform/qt/readable_faces.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QtTest>

using namespace kazumiru;

namespace {

// The canvas size, background and baseline are fixed, so two images can differ only through the
// font or the text. QCOMPARE on the results is then a pixel-by-pixel comparison.
QImage drawn(const QFont &font, const QString &text)
{
    QImage image(1200, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(8, 120), text);
    return image;
}

const QString kleeOne = u"/usr/share/fonts/truetype/klee/KleeOne-Regular.ttf"_qs;

// A file that cannot be opened gives an empty array, which the callers check for before they hand
// the bytes to readableCopy().
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// QtTest runs the slots in one process, so the substitution table that installFontSubstitutes()
// fills in the first test stays filled for the tests after it.
class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designNamesResolveToTheSubstitute_data();
    void designNamesResolveToTheSubstitute();
    void otherNamesStayAsGiven();
    void readableCopyLeavesOutLookAlikes_data();
    void readableCopyLeavesOutLookAlikes();
    void faceWithoutLookAlikesNeedsNoCopy();
    void familyDrawsFromTheCopy_data();
    void familyDrawsFromTheCopy();
};

void TestFonts::designNamesResolveToTheSubstitute_data()
{
    QTest::addColumn<QString>("design");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("italic");
    QTest::newRow("mincho") << mincho << u"３ｘ＋５＝２０　√―"_qs << false;
    QTest::newRow("gyosho") << gyosho << u"ａ＋ｂ＝ｃ　問題"_qs << false;
    QTest::newRow("p-gothic") << pGothic << u"スタート 問題数 カズミル"_qs << false;
    QTest::newRow("p-gothic italic") << pGothic << u"答えあり 1.5"_qs << true;
    QTest::newRow("p-mincho") << pMincho << u"さあ! 学習を始めよう!"_qs << false;
}

void TestFonts::designNamesResolveToTheSubstitute()
{
    QFETCH(QString, design);
    QFETCH(QString, text);
    QFETCH(bool, italic);
    // QFont looks the substitutes up when it matches a face, so they must be in place before
    // bySubstitution is drawn or asked for its QFontInfo.
    installFontSubstitutes();
    QFont bySubstitution(design);
    bySubstitution.setPointSizeF(48);
    bySubstitution.setItalic(italic);
    const QFont resolved = designFont(design, 48, italic);

    const QString family = installedFamily(design);
    QVERIFY(QFontDatabase::hasFamily(family));
    QVERIFY(QFont::substitutes(design).contains(family));
    QCOMPARE(resolved.family(), family);
    // QFont::family() gives back the name asked for, while QFontInfo gives the family really
    // matched. This line therefore compares the outcome of the two lookups, which the check above
    // it cannot do.
    QCOMPARE(QFontInfo(resolved).family(), QFontInfo(bySubstitution).family());
    QCOMPARE(drawn(resolved, text), drawn(bySubstitution, text));
}

void TestFonts::otherNamesStayAsGiven()
{
    // A name outside the design's set passes through unchanged, whether or not such a face exists.
    QCOMPARE(installedFamily(u"IPAPGothic"_qs), u"IPAPGothic"_qs);
    QCOMPARE(installedFamily(u"No Such Face"_qs), u"No Such Face"_qs);
}

void TestFonts::readableCopyLeavesOutLookAlikes_data()
{
    QTest::addColumn<uint>("c");
    QTest::addColumn<bool>("kept");
    QTest::newRow("小") << uint(0x5C0F) << true;
    QTest::newRow("Kangxi radical ⼩ of 小") << uint(0x2F29) << false;
    QTest::newRow("亻") << uint(0x4EBB) << true;
    QTest::newRow("radical ⺅ of 亻") << uint(0x2E85) << false;
    QTest::newRow("長") << uint(0x9577) << true;
    QTest::newRow("radical ⻑ of 長") << uint(0x2ED1) << false;
    QTest::newRow("em dash") << uint(0x2014) << true;
    QTest::newRow("long stroke overlay of the dash") << uint(0x0336) << false;
    QTest::newRow("ideographic space") << uint(0x3000) << true;
    QTest::newRow("em space of the ideographic space") << uint(0x2003) << false;
    QTest::newRow("hyphen-minus, lower than its twin") << uint(0x2D) << true;
    QTest::newRow("non-breaking hyphen, higher") << uint(0x2011) << true;
    QTest::newRow("wave dash") << uint(0x301C) << true;
    QTest::newRow("あ") << uint(0x3042) << true;
}

// The copy keeps every glyph where it was and every character but the look-alikes, so a glyph
// reads back as the character text means and the face draws the same shapes.
void TestFonts::readableCopyLeavesOutLookAlikes()
{
    QFETCH(uint, c);
    QFETCH(bool, kept);
    // The array is not const because readableCopy() takes a pointer to mutable bytes.
    QByteArray bytes = fileBytes(kleeOne);
    QVERIFY2(!bytes.isEmpty(), "scripts/setup installs fonts-klee");
    const QRawFont installed(kleeOne, 24);
    const QRawFont copy(readableCopy(reinterpret_cast<uchar *>(bytes.data()), bytes.size()), 24);
    QVERIFY(copy.isValid());
    // The installed face must have the character to begin with. Otherwise a row with kept false
    // would pass although nothing had been left out.
    QVERIFY(installed.supportsCharacter(char32_t(c)));
    QCOMPARE(copy.supportsCharacter(char32_t(c)), kept);
    if (kept) {
        const QString s = QString::fromUcs4(reinterpret_cast<const char32_t *>(&c), 1);
        // Equal glyph indexes show that dropping the look-alikes did not renumber the glyphs that
        // remain.
        QCOMPARE(copy.glyphIndexesForString(s), installed.glyphIndexesForString(s));
    }
    QCOMPARE(copy.familyName(), installed.familyName());
}

void TestFonts::faceWithoutLookAlikesNeedsNoCopy()
{
    QByteArray bytes
        = fileBytes(u"/usr/share/fonts/truetype/bizud-mincho/BIZUDMincho-Regular.ttf"_qs);
    QVERIFY(!bytes.isEmpty());
    // An empty result stands for "no copy needed" here and for "not a font" below, so a caller
    // cannot tell the two apart by the result.
    QVERIFY(readableCopy(reinterpret_cast<uchar *>(bytes.data()), bytes.size()).isEmpty());
    QByteArray notAFace("not a face at all");
    QVERIFY(readableCopy(reinterpret_cast<uchar *>(notAFace.data()), notAFace.size()).isEmpty());
}

void TestFonts::familyDrawsFromTheCopy_data()
{
    QTest::addColumn<bool>("bold");
    QTest::newRow("regular") << false;
    QTest::newRow("bold: the semibold face") << true;
}

// Asking for the family by its name gets the copy, in both weights, not the installed face.
void TestFonts::familyDrawsFromTheCopy()
{
    QFETCH(bool, bold);
    QVERIFY2(QFile::exists(kleeOne), "scripts/setup installs fonts-klee");
    QFont font(installedFamily(u"Klee One"_qs));
    font.setPixelSize(24);
    font.setBold(bold);
    const QRawFont drawn = QRawFont::fromFont(font);
    QCOMPARE(drawn.familyName(), u"Klee One"_qs);
    // Normal is 400 and a semibold face 600: the bold row compares 600 > 400 with true, the
    // regular one 400 > 400 with false.
    QCOMPARE(drawn.weight() > QFont::Normal, bold);
    QVERIFY(drawn.supportsCharacter(U'小'));
    // The installed face does have U+2F29, as the rows of the look-alike test require, so its
    // absence here proves that the font came from the copy.
    QVERIFY(!drawn.supportsCharacter(U'\u2F29'));
}

// QFont and QFontDatabase need a GUI application object, which this macro creates before the tests
// run.
QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
