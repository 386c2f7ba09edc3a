#include "panel_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace kazumiru {

namespace {

// A count box value beyond this is no count anyone means; it reads as no number at all.
constexpr double largestCount = std::numeric_limits<qint32>::max();

bool isLeadingBlank(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The text's leading number in ASCII ("-12.5e3"), empty when it has none.
std::string leadingNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && isLeadingBlank(text.at(i)))
        ++i;
    std::string number;
    if (i < size && (text.at(i) == u'+' || text.at(i) == u'-')) {
        if (text.at(i) == u'-')
            number += '-';
        ++i;
    }
    bool digits = false;
    while (i < size && isAsciiDigit(text.at(i))) {
        number += char(text.at(i).unicode());
        digits = true;
        ++i;
    }
    if (i < size && text.at(i) == u'.') {
        number += '.';
        ++i;
        while (i < size && isAsciiDigit(text.at(i))) {
            number += char(text.at(i).unicode());
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return {};
    if (i < size && (text.at(i) == u'e' || text.at(i) == u'E')) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < size && (text.at(j) == u'+' || text.at(j) == u'-')) {
            exponent += char(text.at(j).unicode());
            ++j;
        }
        if (j < size && isAsciiDigit(text.at(j))) {
            while (j < size && isAsciiDigit(text.at(j))) {
                exponent += char(text.at(j).unicode());
                ++j;
            }
            number += exponent;
        }
    }
    return number;
}

QString unsignedDigits(double magnitude)
{
    // Shortest digits that read back as the same value, never in exponent form; even the
    // extremes of a double fit the buffer.
    char buffer[400];
    char *const end = buffer + sizeof buffer;
    auto result = std::to_chars(buffer, end, magnitude, std::chars_format::fixed);
    if (result.ec != std::errc())
        result = std::to_chars(buffer, end, magnitude);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

} // namespace

double chooseCount(const QString &countText, int lineCount)
{
    if (countText == u"すべて")
        return std::floor(lineCount / 2.0) - 1;
    const std::string number = leadingNumber(countText);
    if (number.empty())
        return 0;
    double value = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    // Too large to mean anything (or not finite): the run counter could go on, but no one
    // drills two billion problems, so such a count shows none, like a text without a number.
    if (result.ec != std::errc() || !std::isfinite(value) || std::fabs(value) > largestCount)
        return 0;
    return value == 0 ? 0.0 : value; // no "-0"
}

QString signedNumber(double value)
{
    const QChar signPlace = value < 0 ? u'-' : u' ';
    return signPlace + unsignedDigits(std::fabs(value));
}

QString panelNumber(double value)
{
    return signedNumber(value) + u' ';
}

} // namespace kazumiru
