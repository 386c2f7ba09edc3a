#include "check/message_table.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kazumiru {

namespace {

int digitValue(char16_t c)
{
    return c >= u'0' && c <= u'9' ? c - u'0' : -1;
}

// The number of a marker "%N" (N one or two digits) at text[at], its length in length.
int markerAt(std::u16string_view text, std::size_t at, std::size_t &length)
{
    if (text[at] != u'%' || at + 1 >= text.size() || digitValue(text[at + 1]) < 0)
        return -1;
    int number = digitValue(text[at + 1]);
    length = 2;
    if (at + 2 < text.size() && digitValue(text[at + 2]) >= 0) {
        number = number * 10 + digitValue(text[at + 2]);
        length = 3;
    }
    return number;
}

std::u16string ascii(std::string_view digits)
{
    return {digits.begin(), digits.end()};
}

} // namespace

std::u16string withArguments(std::u16string_view text,
                             std::initializer_list<std::u16string_view> arguments)
{
    std::vector<int> numbers;
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t length = 0;
        if (const int number = markerAt(text, i, length); number >= 0) {
            numbers.push_back(number);
            i += length - 1;
        }
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t length = 0;
        const int number = markerAt(text, i, length);
        const auto rank
            = std::size_t(std::find(numbers.begin(), numbers.end(), number) - numbers.begin());
        if (number < 0 || rank >= arguments.size()) {
            out += text[i];
            continue;
        }
        out += *(arguments.begin() + rank);
        i += length - 1;
    }
    return out;
}

std::u16string integerText(std::int64_t n)
{
    return ascii(std::to_string(n));
}

// Six significant digits, as "%g" writes them in the C locale; built from integers, since a
// program's locale may put a comma in printf's numbers.
std::u16string numberText(double x)
{
    if (std::isnan(x))
        return u"nan";
    if (std::isinf(x))
        return x < 0 ? u"-inf" : u"inf";
    if (x == 0)
        return std::signbit(x) ? u"-0" : u"0";
    std::u16string out = x < 0 ? u"-" : u"";
    const double magnitude = std::fabs(x);
    int exponent = int(std::floor(std::log10(magnitude)));
    // The six digits as an integer, scaled by a power of ten that is exact where it can be.
    const auto scaled = [&](int e) {
        int shift = 5 - e;
        double scaledUp = magnitude;
        // The smallest numbers need more than a double's largest power of ten.
        for (; shift > 300; shift -= 300)
            scaledUp *= 1e300;
        return shift >= 0 ? std::nearbyint(scaledUp * std::pow(10.0, shift))
                          : std::nearbyint(scaledUp / std::pow(10.0, -shift));
    };
    double digits = scaled(exponent);
    if (digits >= 1e6) {
        ++exponent;
        digits = scaled(exponent);
    } else if (digits < 1e5) {
        --exponent;
        digits = scaled(exponent);
    }
    std::string six = std::to_string(std::int64_t(digits));
    if (exponent >= -4 && exponent < 6) {
        std::string whole;
        std::string fraction;
        if (exponent >= 0) {
            whole = six.substr(0, std::size_t(exponent) + 1);
            fraction = six.substr(std::size_t(exponent) + 1);
        } else {
            whole = "0";
            fraction = std::string(std::size_t(-exponent - 1), '0') + six;
        }
        while (!fraction.empty() && fraction.back() == '0')
            fraction.pop_back();
        out += ascii(whole);
        if (!fraction.empty())
            out += u'.' + ascii(fraction);
        return out;
    }
    std::string fraction = six.substr(1);
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();
    out += char16_t(six[0]);
    if (!fraction.empty())
        out += u'.' + ascii(fraction);
    const int shown = std::abs(exponent);
    out += exponent < 0 ? u"e-" : u"e+";
    if (shown < 10)
        out += u'0';
    out += integerText(shown);
    return out;
}

} // namespace kazumiru
