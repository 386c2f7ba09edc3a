// The message tables' arguments and numbers, against Qt's own QString::arg and QString::number,
// which the programs printed through before their words moved to the core.
#include "check/message_table.h"

#include <QString>
#include <QTest>

#include <cmath>
#include <cstdint>

using namespace kazumiru;

namespace {

QString q(const std::u16string &text)
{
    return QString::fromStdU16String(text);
}

} // namespace

class TestMessageTable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the slot whose name ends in _data first and then calls its partner once for
    // each row, so the two names must stay paired.
    void arguments_data();
    void arguments();
    void numbers_data();
    void numbers();
};

void TestMessageTable::arguments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");

    QTest::newRow("in order") << u"%1 行目の %2"_qs << u"3"_qs << u"x"_qs;
    QTest::newRow("the lowest marker takes the first") << u"%2 then %1"_qs << u"a"_qs << u"b"_qs;
    QTest::newRow("a marker twice") << u"%1 and %1, %2"_qs << u"a"_qs << u"b"_qs;
    // The numbers give only the order: 3 is the lowest here and 7 the next, so the line becomes
    // "a: b".
    QTest::newRow("markers with gaps") << u"%3: %7"_qs << u"a"_qs << u"b"_qs;
    // A marker may have two digits, so %12 is marker twelve and not %1 followed by a 2; the result
    // is "b a".
    QTest::newRow("two digits") << u"%12 %1"_qs << u"a"_qs << u"b"_qs;
    QTest::newRow("an argument's markers stay") << u"%1 (%2)"_qs << u"%2"_qs << u"100%1"_qs;
    QTest::newRow("a percent sign") << u"%1 % に縮めて、%2 %"_qs << u"88"_qs << u"60"_qs;
    QTest::newRow("a percent sign last") << u"%1 %2%"_qs << u"a"_qs << u"b"_qs;
}

void TestMessageTable::arguments()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, second);
    const std::u16string a = first.toStdU16String();
    const std::u16string b = second.toStdU16String();
    // Both arguments go in during a single pass, so a "%2" inside the first one is left as text.
    QCOMPARE(q(withArguments(text.toStdU16String(), {a, b})), text.arg(first, second));
    // One argument fills the lowest marker only, as QString::arg with one does.
    QCOMPARE(q(withArguments(text.toStdU16String(), {a})).arg(second), text.arg(first).arg(second));
}

void TestMessageTable::numbers_data()
{
    QTest::addColumn<double>("value");
    // QString::number keeps six significant digits by default: 123456.7 gives 123457, 0.0001 stays
    // as it is and 0.00001 turns to 1e-05.
    for (double value : {17.0, 15.5, 0.25, 4095.75, 88.0, 1e9, 123456.7, 999999.5, 0.0001, 0.00001,
                         -2.5, 1234567.0, 0.1, 1.0 / 3, 2.0 / 3 * 1e-7, 1e21, 5e-324})
        QTest::addRow("%g", value) << value;
}

void TestMessageTable::numbers()
{
    QFETCH(double, value);
    QCOMPARE(q(numberText(value)), QString::number(value));
    // Converting a double outside the range of int64_t is undefined, so 1e21 skips this half. The
    // cast drops the fraction: -2.5 is compared as -2.
    if (std::fabs(value) < 1e18) {
        const auto whole = std::int64_t(value);
        QCOMPARE(q(integerText(whole)), QString::number(whole));
    }
}

QTEST_APPLESS_MAIN(TestMessageTable)
#include "tst_message_table.moc"
