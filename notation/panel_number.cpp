#include "notation/panel_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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

// Decimal digits times a power of ten as the C library reads them whatever the locale: with no
// decimal point, the one part of a number's text that a locale changes.
double readDecimal(bool negative, const std::string &digits, long long exponent)
{
    const std::string text = (negative ? "-" : "") + (digits.empty() ? std::string("0") : digits)
        + 'e' + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
}

// One more in the last digit; true when that carried out of the first ("99" became "10", one
// power of ten up).
bool nextUp(std::string &digits)
{
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return false;
        }
        *digit = '0';
    }
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    return true;
}

// The digits with the decimal point after the first point of them, as fixed notation writes
// them: no exponent, no trailing zeros after the point.
std::string fixedNotation(std::string digits, int point)
{
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    const int count = int(digits.size());
    if (point >= count)
        return digits + std::string(std::size_t(point - count), '0');
    if (point <= 0)
        return "0." + std::string(std::size_t(-point), '0') + digits;
    return digits.substr(0, std::size_t(point)) + '.' + digits.substr(std::size_t(point));
}

// Fixed notation as the standard library's shortest formatting writes it: the fewest digits
// that read back as the same value, never in exponent form, and a value from 2^53 on (always
// a whole number) with every digit of its exact value. Each number of digits is tried in
// turn, each rounding read back to check it.
std::string shortestFixed(double magnitude)
{
    if (std::isnan(magnitude))
        return "nan";
    if (std::isinf(magnitude))
        return "inf";
    // The exact whole number, even for the largest double: 309 digits.
    char buffer[400];
    if (magnitude >= 0x1p53) {
        std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
        return buffer;
    }
    constexpr int mostDigits = std::numeric_limits<double>::max_digits10;
    std::string digits;
    int exponent = 0;
    for (int precision = 1; precision <= mostDigits; ++precision) {
        std::snprintf(buffer, sizeof buffer, "%.*e", precision - 1, magnitude);
        // d, the locale's decimal point, the other digits, then "e" and the exponent.
        digits.clear();
        const char *at = buffer;
        for (; *at != '\0' && *at != 'e'; ++at) {
            if (*at >= '0' && *at <= '9')
                digits += *at;
        }
        exponent = *at == 'e' ? int(std::strtol(at + 1, nullptr, 10)) : 0;
        if (readDecimal(false, digits, exponent - (precision - 1)) == magnitude)
            break;
        // Just above a power of two the double below lies half as far as the one above: the
        // nearest digits may read as the one below while the next ones up still read back.
        std::string up = digits;
        int upExponent = exponent;
        if (nextUp(up))
            ++upExponent;
        if (readDecimal(false, up, upExponent - (precision - 1)) == magnitude) {
            digits = up;
            exponent = upExponent;
            break;
        }
    }
    return fixedNotation(digits, exponent + 1);
}

std::u16string unsignedDigits(double magnitude)
{
    const std::string digits = shortestFixed(magnitude);
    return std::u16string(digits.begin(), digits.end());
}

// The leading number's text ("-12.5e3", as leadingNumber gives it) read as the standard
// library's from_chars reads it: correctly rounded, with no regard to the locale.
double readNumber(const std::string &number)
{
    std::size_t i = 0;
    const bool negative = i < number.size() && number[i] == '-';
    if (negative)
        ++i;
    std::string digits;
    long long exponent = 0;
    bool fraction = false;
    for (; i < number.size() && number[i] != 'e'; ++i) {
        if (number[i] == '.') {
            fraction = true;
            continue;
        }
        digits += number[i];
        if (fraction)
            --exponent;
    }
    if (i < number.size()) {
        // Far beyond any double either way: the value is 0 or infinite all the same, and the
        // sum with the fraction's places cannot overflow.
        constexpr long long exponentLimit = 100'000'000;
        const bool below = i + 1 < number.size() && number[i + 1] == '-';
        long long given = 0;
        for (++i; i < number.size(); ++i) {
            if (number[i] >= '0' && number[i] <= '9')
                given = std::min(exponentLimit, given * 10 + (number[i] - '0'));
        }
        exponent += below ? -given : given;
    }
    return readDecimal(negative, digits, exponent);
}

} // namespace

double chooseCount(std::u16string_view countText, int lineCount)
{
    if (countText == u"すべて")
        return std::floor(lineCount / 2.0) - 1;
    const std::string number = leadingNumber(countText);
    if (number.empty())
        return 0;
    const double value = readNumber(number);
    // Too large to mean anything (or not finite): the run counter could go on, but no one
    // drills two billion problems, so such a count shows none, like a text without a number.
    // A value too small for a double reads as 0.
    if (!std::isfinite(value) || std::fabs(value) > largestCount)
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
