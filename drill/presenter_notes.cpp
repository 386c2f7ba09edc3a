/*
 * Words the run's position and remaining wait as short Japanese texts, from the run's present
 * state and the caller's clock reading.
 */
#include "drill/presenter_notes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kazumiru {

namespace {

std::u16string ascii(const char *text)
{
    std::u16string wide;
    for (; *text != '\0'; ++text)
        wide += char16_t(static_cast<unsigned char>(*text));
    return wide;
}

std::u16string number(const char *format, double value)
{
    char digits[32];
    std::snprintf(digits, sizeof digits, format, value);
    return ascii(digits);
}

} // namespace

std::u16string presenterPosition(const RunState &state, bool running)
{
    if (!running || !state.questionNo)
        return u"出題していません";
    return number("%.0f", double(*state.questionNo)) + u" 問目 ／ 全 "
        + number("%.15g", state.questionTotal.value_or(0)) + u" 問";
}

std::u16string presenterWait(const Drill &drill, std::int64_t nowMs)
{
    if (!drill.running())
        return {};
    // Tested before the wait's end, so a pause shows as such rather than as seconds left.
    if (drill.state().tomaru == 1)
        return u"停止中";
    if (drill.manualRunning())
        return u"手動：→ で次へ";
    const std::optional<std::int64_t> end = drill.waitEndMs();
    if (!end)
        return {};
    // Rounded up, so that 0.0 shows only when the wait is over.
    const double left = std::ceil(double(std::max<std::int64_t>(0, *end - nowMs)) / 100) / 10;
    // With 1234 ms left, 12.34 tenths round up to 13 and print as 1.3; an end already passed is
    // held at 0.0.
    return u"のこり " + number("%.1f", left) + u" 秒";
}

} // namespace kazumiru
