// The panel's numbers are written without the standard library's floating-point to_chars,
// which a WebAssembly build may lack: the same text as it gives, on every front end.
#include "notation/panel_number.h"

#include <QTest>

#include <charconv>
#include <cmath>
#include <cstring>
#include <random>
#include <string>

using namespace kazumiru;

namespace {

// What the standard library writes as the shortest fixed notation of a magnitude.
std::string libraryDigits(double magnitude)
{
    // The longest texts need about 326 characters: "0." and 324 decimals near the smallest
    // doubles, against 309 digits for the largest.
    char buffer[400];
    const auto result
        = std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    // to_chars writes no terminating null, so the end must come from result.ptr.
    return std::string(buffer, result.ptr);
}

std::string ownDigits(double magnitude)
{
    // The first character is the sign's place, a space or a minus, and is dropped to match the
    // library's text. The rest is digits and a point, so narrowing to char loses nothing.
    const std::u16string shown = signedNumber(magnitude);
    return std::string(shown.begin() + 1, shown.end());
}

} // namespace

class TestPanelNumber : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void edgeValues_data();
    void edgeValues();
    void sameAsTheLibrary();
};

// The texts the panel printed for these values when it wrote them with to_chars.
void TestPanelNumber::edgeValues_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("panel");

    QTest::newRow("one tenth") << 0.1 << u" 0.1 "_qs;
    QTest::newRow("a sum that is not three tenths") << 0.1 + 0.2 << u" 0.30000000000000004 "_qs;
    QTest::newRow("a third") << 1.0 / 3 << u" 0.3333333333333333 "_qs;
    QTest::newRow("1e21, where general formatting turns to an exponent")
        << 1e21 << u" 1000000000000000000000 "_qs;
    // Whole numbers this large are written out exactly, not as their shortest digits padded with
    // zeros.
    QTest::newRow("1e23, not a double: its exact value") << 1e23 << u" 99999999999999991611392 "_qs;
    QTest::newRow("1e-7") << 1e-7 << u" 0.0000001 "_qs;
    QTest::newRow("many digits after the point")
        << 123456789.123456789 << u" 123456789.12345679 "_qs;
    // Doubles here are 0.125 apart, so the sum is stored as 1000000000000000.25, and one decimal
    // is enough to tell it from its neighbours.
    QTest::newRow("a fraction above 1e15") << 1e15 + 0.3 << u" 1000000000000000.2 "_qs;
    // The sign of zero is not shown: a space stands where the minus would.
    QTest::newRow("negative zero") << -0.0 << u" 0 "_qs;
    QTest::newRow("negative many digits") << -2.0 / 3 << u"-0.6666666666666666 "_qs;
    QTest::newRow("2^53") << 9007199254740992.0 << u" 9007199254740992 "_qs;
    // Doubles from 2^57 upwards are 32 apart, so the literal ending in 877 is stored as 2^57
    // itself, which ends in 872.
    QTest::newRow("above 2^53: the exact whole number")
        << 144115188075855877.0 << u" 144115188075855872 "_qs;
    // Below a power of two the doubles lie twice as close as above it, so the range that rounds
    // back to the value is lopsided. The hexadecimal literal gives the power exactly.
    QTest::newRow("just above a power of two")
        << 0x1p-1017
        << u" 0.0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000007120236347223045 "_qs;
    QTest::newRow("the smallest normal double")
        << 2.2250738585072014e-308
        << u" 0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000022250738585072014 "_qs;
    // A single digit, 5, is enough to identify this value, although the literal has seventeen.
    QTest::newRow("the smallest double")
        << 4.9406564584124654e-324
        << u" 0.000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000005 "_qs;
    QTest::newRow("the largest double")
        << 1.7976931348623157e308
        << u" 179769313486231570814527423731704356798070567525844996598917476803157260780028538760589558632766878171540458953514382464234321326889464182768467546703537516986049910576551282076245490090389328944075868508455133942304583236903222948165808559332123348274797826204144723168738177180919299881250404026184124858368 "_qs;
    QTest::newRow("huge negative")
        << -1e300
        << u"-1000000000000000052504760255204420248704468581108159154915854115511802457988908195786371375080447864043704443832883878176942523235360430575644792184786706982848387200926575803737830233794788090059368953234970799945081119038967640880074652742780142494579258788820056842838115669472196386865459400540160 "_qs;
}

void TestPanelNumber::edgeValues()
{
    QFETCH(double, value);
    QFETCH(QString, panel);
    // The spaces around the number are part of the comparison.
    QCOMPARE(QString::fromStdU16String(panelNumber(value)), panel);
}

// Every power of two and of ten with its neighbours, where the shortest digits are hardest to
// find, and a spread of doubles of every magnitude.
void TestPanelNumber::sameAsTheLibrary()
{
    std::vector<double> values;
    // These bounds take in each power of two a double can hold, from the smallest subnormal
    // upwards.
    for (int exponent = -1074; exponent <= 1023; ++exponent)
        values.push_back(std::ldexp(1.0, exponent));
    for (int exponent = -323; exponent <= 308; ++exponent)
        values.push_back(std::pow(10.0, exponent));
    // The loop below appends to the same vector, so the count is fixed first; otherwise it would
    // go on to neighbours of neighbours without end. It reads by index because push_back may move
    // the elements.
    const std::size_t exact = values.size();
    for (std::size_t i = 0; i < exact; ++i) {
        // The lower neighbour of 2^-1074 is zero, so zero is tested too.
        values.push_back(std::nextafter(values[i], 0.0));
        values.push_back(std::nextafter(values[i], HUGE_VAL));
    }
    // The fixed seed gives the same values on each run, so a failure can be repeated.
    std::mt19937_64 bits(2026);
    // The 2730 powers and their neighbours make 8190 values; random ones fill the rest.
    while (values.size() < 60000) {
        const std::uint64_t pattern = bits();
        double value = 0;
        // Random bits, unlike random numbers from a range, spread the values over the exponents.
        // Patterns for infinity or NaN are skipped and do not count towards the total, and the
        // sign is removed because ownDigits drops it while the library would write it.
        std::memcpy(&value, &pattern, sizeof value);
        if (std::isfinite(value))
            values.push_back(std::fabs(value));
    }
    for (double value : values) {
        // The first mismatch ends the test and prints the value with 17 significant digits, enough
        // to identify the exact double.
        if (std::isfinite(value) && ownDigits(value) != libraryDigits(value))
            QFAIL(qPrintable(QString::number(value, 'g', 17)));
    }
}

QTEST_GUILESS_MAIN(TestPanelNumber)
#include "tst_panel_number.moc"
