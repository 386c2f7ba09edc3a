#include "panel_number.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace kazumiru {

namespace {

// A count box value beyond this is no count anyone means; it reads as no number at all.
constexpr double largestCount = std::numeric_limits<std::int32_t>::max();

bool isLeadingBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\u3000';
}

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The text's leading number in ASCII ("-12.5e3"), empty when it has none.
std::string leadingNumber(std::u16string_view text)
{
    std::size_t i = 0;
    const std::size_t size = text.size();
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
        number += char(text.at(i));
        digits = true;
        ++i;
    }
    if (i < size && text.at(i) == u'.') {
        number += '.';
        ++i;
        while (i < size && isAsciiDigit(text.at(i))) {
            number += char(text.at(i));
            digits = true;
            ++i;
        }
    }
    if (!digits)
        return {};
    if (i < size && (text.at(i) == u'e' || text.at(i) == u'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < size && (text.at(j) == u'+' || text.at(j) == u'-')) {
            exponent += char(text.at(j));
            ++j;
        }
        if (j < size && isAsciiDigit(text.at(j))) {
            while (j < size && isAsciiDigit(text.at(j))) {
                exponent += char(text.at(j));
                ++j;
            }
            number += exponent;
        }
    }
    return number;
}

std::u16string unsignedDigits(double magnitude)
{
    // Shortest digits that read back as the same value, never in exponent form; even the
    // extremes of a double fit the buffer.
    char buffer[400];
    char *const end = buffer + sizeof buffer;
    auto result = std::to_chars(buffer, end, magnitude, std::chars_format::fixed);
    if (result.ec != std::errc())
        result = std::to_chars(buffer, end, magnitude);
    return std::u16string(buffer, result.ptr);
}

} // namespace

double chooseCount(std::u16string_view countText, int lineCount)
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

std::u16string signedNumber(double value)
{
    const char16_t signPlace = value < 0 ? u'-' : u' ';
    return signPlace + unsignedDigits(std::fabs(value));
}

std::u16string panelNumber(double value)
{
    return signedNumber(value) + u' ';
}

} // namespace kazumiru
