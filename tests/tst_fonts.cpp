// The design's face names resolve to the face Qt's own substitution would pick, so asking for
// the installed family draws the same pixels without the failed lookup first.
#include "platform/qt/fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QtTest>

using namespace kazumiru;

namespace {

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

} // namespace

class TestFonts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void designNamesResolveToTheSubstitute_data();
    void designNamesResolveToTheSubstitute();
    void otherNamesStayAsGiven();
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
    installFontSubstitutes();
    QFont bySubstitution(design);
    bySubstitution.setPointSizeF(48);
    bySubstitution.setItalic(italic);
    const QFont resolved = designFont(design, 48, italic);

    const QString family = installedFamily(design);
    QVERIFY(QFontDatabase::hasFamily(family));
    QVERIFY(QFont::substitutes(design).contains(family));
    QCOMPARE(resolved.family(), family);
    QCOMPARE(QFontInfo(resolved).family(), QFontInfo(bySubstitution).family());
    QCOMPARE(drawn(resolved, text), drawn(bySubstitution, text));
}

void TestFonts::otherNamesStayAsGiven()
{
    QCOMPARE(installedFamily(u"IPAPGothic"_qs), u"IPAPGothic"_qs);
    QCOMPARE(installedFamily(u"No Such Face"_qs), u"No Such Face"_qs);
}

QTEST_MAIN(TestFonts)
#include "tst_fonts.moc"
