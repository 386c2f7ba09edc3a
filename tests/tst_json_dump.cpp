#include "check/json_dump.h"

#include <QtTest>

#include <string>
#include <vector>

using namespace kazumiru;

class TstJsonDump : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void strings_data();
    void strings();
    void pairsAsShown();
};

// The dump is read by other programs: every character of a name or a line must come through,
// as JSON escapes where JSON or UTF-8 cannot carry it as it is.
void TstJsonDump::strings_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("json");

    QTest::newRow("quote and backslash") << u"\"a\\b\""_qs << QByteArray(R"("\"a\\b\"")");
    QTest::newRow("tab, line feed, carriage return")
        << u"a\tb\nc\rd"_qs << QByteArray(R"("a\tb\nc\rd")");
    QTest::newRow("other control characters as \\u, DEL as it is")
        << u"\x01\x1a\x1f\x7f"_qs << QByteArray("\"\\u0001\\u001a\\u001f\x7f\"");
    QTest::newRow("Japanese and a pair beyond the BMP as UTF-8")
        << u"計算𠮷"_qs << QByteArray("\"計算𠮷\"");
    QTest::newRow("unpaired surrogates escaped, a pair after them kept")
        << QChar(0xD842) + u"a"_qs + QChar(0xDFB7) + QChar(0xD842) + u"𠮷"_qs
        << QByteArray("\"\\ud842a\\udfb7\\ud842𠮷\"");
}

void TstJsonDump::strings()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, json);
    // A marked line, so the text reaches the dump unchanged.
    const std::vector<std::u16string> lines {u"&" + text.toStdU16String(), u"&"};
    const QByteArray dump
        = QByteArray::fromStdString(check::dumpPairs(text.toStdU16String(), lines));
    QVERIFY2(dump.startsWith("{\"file\":" + json + ",\"pair\":0,"), dump.constData());
    QVERIFY2(dump.contains(",\"text\":" + json + ",\"kind\":2,"), dump.constData());
}

// One object a pair, the title pair first, and a last question without an answer says so.
void TstJsonDump::pairsAsShown()
{
    const std::vector<std::u16string> lines {u"題", u"副題", u"1.5", u"2:", u"[1/2"};
    const QList<QByteArray> dump
        = QByteArray::fromStdString(check::dumpPairs(u"f.txt", lines)).split('\n');
    QCOMPARE(dump.size(), 4);
    QVERIFY(dump.last().isEmpty());
    for (int pair = 0; pair < 3; ++pair)
        QVERIFY(dump.at(pair).startsWith("{\"file\":\"f.txt\",\"pair\":" + QByteArray::number(pair)
                                         + ",\"question\":{\"line\":"
                                         + QByteArray::number(2 * pair + 1) + ','));
    // The answer's colon gains the half column the question's decimal point asked for.
    QVERIFY(dump.at(1).contains("\"answer\":{\"line\":4,\"text\":\"2:\",\"kind\":0,"
                                "\"face\":\"ＭＳ 明朝\",\"slots\":[\"　２ \","));
    QVERIFY(dump.at(2).endsWith(",\"answer\":null}"));
}

QTEST_APPLESS_MAIN(TstJsonDump)
#include "tst_json_dump.moc"
