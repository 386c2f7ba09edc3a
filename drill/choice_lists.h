#pragma once

// The choices the window offers, once: the speed options and the grade folders. The control
// table builds its option buttons from these lists and the run reads its factors from them.
// Standard C++ only: the layout in the core reads the captions.
#include <array>
#include <string_view>

namespace kazumiru {

struct SpeedChoice
{
    const char16_t *caption; // Option1(i)
    double factor; // of the 4000 ms question time
};

inline constexpr std::array<SpeedChoice, 7> speedChoices = {{
    {u"0.2", 0.2},
    {u"0.5", 0.5},
    {u"0.7", 0.7},
    {u"1.0", 1.0},
    {u"1.5", 1.5},
    {u"2.0", 2.0},
    {u"3.0", 3.0},
}};
inline constexpr int startSpeedOption = 2; // "0.7" shows as chosen at start

// Grade folders under the working directory, in the order of the grade options Option2(i).
inline constexpr std::array<std::u16string_view, 5> gradeFolders
    = {u"小学", u"中１", u"中２", u"中３", u"発展"};
inline constexpr int gradeCount = int(gradeFolders.size());
inline constexpr int startGrade = 1; // "中１", whose folder tells whether the others exist
// The order in which missing folders are created at start-up.
inline constexpr std::array<int, 5> gradeCreationOrder = {1, 2, 3, 0, 4};

} // namespace kazumiru
