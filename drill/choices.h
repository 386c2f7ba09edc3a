#pragma once

// The choices the window offers (drill/choice_lists.h), a grade folder's name, and the
// question's time as the speed frame tells it.
#include "drill/choice_lists.h"

#include <cmath>
#include <string>

namespace kazumiru {

// The folder name of grade option index; empty for an index out of range.
inline std::u16string gradeFolderName(int index)
{
    if (index < 0 || index >= gradeCount)
        return {};
    return std::u16string(gradeFolders[std::size_t(index)]);
}

// The question's wait at a speed factor, to the nearest whole millisecond.
inline std::int64_t questionWaitMs(double speedFactor)
{
    return std::llround(double(questionBaseMs) * speedFactor);
}

// "0.7 → 2.8 秒": the factor of speed option index and how long its question stays up, in
// seconds to a tenth; empty for an index out of range.
inline std::u16string questionTimeCaption(int index)
{
    if (index < 0 || index >= int(speedChoices.size()))
        return {};
    const SpeedChoice &speed = speedChoices[std::size_t(index)];
    const std::int64_t tenths = (questionWaitMs(speed.factor) + 50) / 100;
    std::u16string seconds;
    for (const char c : std::to_string(tenths / 10))
        seconds += char16_t(c);
    seconds += u'.';
    seconds += char16_t(u'0' + tenths % 10);
    return std::u16string(speed.caption) + u" → " + seconds + u" 秒";
}

} // namespace kazumiru
