/*
 * Builds the rows that describe the window's controls and hands them out as a span or by name. The
 * speed and grade options come from two constexpr helpers that join parallel arrays with the
 * choice lists; the other rows are written out in the table. The rows are static and const, so
 * callers may keep pointers to them, as the layout pass does. Anchored rows fit an outer window of
 * 15375 by 9600 twips: at that size the anchors give back the design places, but for File1's extra
 * twip.
 */
#include "layout/control_table.h"

#include "drill/choice_lists.h"
#include "render/design_faces.h"

#include <cstring>

namespace kazumiru {

namespace {

// Keeps Rgb's defaults of -1, so isSet() is false and no colour of the design applies.
constexpr Rgb platform;
constexpr Rgb green {0, 128, 0};
constexpr Rgb white {255, 255, 255};
constexpr Rgb yellowText {255, 255, 0};
constexpr Rgb panelYellow {255, 255, 128};
constexpr Rgb peach {255, 192, 128};
constexpr Rgb mint {128, 255, 128};

// The fields not named here stay 0, which the layout pass takes as no anchor. With 1680, a window
// 9600 twips high puts the top at 7920, and one 300 twips higher at 8220.
constexpr Anchor fromBottom(int twips)
{
    return Anchor {.topFromBottom = twips};
}

// Entry i here, in speedPlaces and in speedChoices describes the same option, so the three must
// keep one order.
constexpr const char *speedNames[]
    = {"Option1_0", "Option1_1", "Option1_2", "Option1_3", "Option1_4", "Option1_5", "Option1_6"};
constexpr TwipsRect speedPlaces[] = {
    {120, 350, 615, 255},  {720, 350, 615, 255},  {1320, 350, 615, 255}, {1920, 360, 615, 255},
    {2520, 350, 615, 255}, {3120, 360, 615, 255}, {3720, 360, 615, 255},
};
// Checks the places only: speedNames must be kept to the same length by hand, and a new choice
// also needs its own speedOption row in the table.
static_assert(std::size(speedPlaces) == speedChoices.size());

// The anchor stays empty because the place is relative to the speed frame's interior: the option
// moves with its frame.
constexpr ControlDesign speedOption(int i)
{
    return {speedNames[i],
            ControlKind::OptionButton,
            Parent::SpeedFrame,
            speedChoices[std::size_t(i)].caption,
            speedPlaces[i],
            green,
            white,
            Face::PGothic,
            12,
            i == startSpeedOption ? InitiallyOn : NoFlags,
            {}};
}

constexpr const char *gradeNames[]
    = {"Option2_0", "Option2_1", "Option2_2", "Option2_3", "Option2_4"};
// In the order of gradeFolders, not of the screen: entry 0 is at the right of the top row with
// entry 4 below it, entry 1 at the left with 2 and 3 below.
constexpr TwipsRect gradePlaces[] = {
    {10080, 7680, 855, 375}, {9120, 7680, 855, 375},  {9120, 8040, 855, 375},
    {9120, 8400, 855, 375},  {10080, 8040, 855, 375},
};
// 9600 less the top in gradePlaces, as 9600 - 8040 = 1560 for entries 2 and 4. Change both
// together, or the option leaves its design row once anchored.
constexpr int gradeTopsFromBottom[] = {1920, 1920, 1560, 1200, 1560};
static_assert(std::size(gradePlaces) == gradeFolders.size());

constexpr ControlDesign gradeOption(int i)
{
    // data() passes on a bare pointer without a length, so the folder names must be
    // null-terminated to serve as captions.
    return {gradeNames[i],
            ControlKind::OptionButton,
            Parent::Window,
            gradeFolders[std::size_t(i)].data(),
            gradePlaces[i],
            green,
            white,
            Face::PGothic,
            12,
            i == startGrade ? InitiallyOn : NoFlags,
            fromBottom(gradeTopsFromBottom[i])};
}

using K = ControlKind;
using P = Parent;
using F = Face;

// Row order matters: a parent comes before the controls inside it. The layout pass looks up
// Picture1, Label2_0 and Label2_1 by name and uses the rows unchecked, so those names must stay.
// It also sorts the window's controls into the strips above and below the panel by comparing their
// design top with Picture1's 960.
const ControlDesign table[] = {
    {"Label1",
     K::Label,
     P::Window,
     u"カズミル",
     {240, 120, 3375, 720},
     {0, 255, 0},
     {0, 0, 255},
     F::PGothic,
     36,
     FollowsText,
     {}},
    {"Check1",
     K::CheckBox,
     P::Window,
     u"答えあり",
     {4920, 240, 1335, 255},
     green,
     white,
     F::PGothic,
     12,
     InitiallyOn,
     {}},
    {"Check2",
     K::CheckBox,
     P::Window,
     u"音なし",
     {4920, 600, 975, 255},
     green,
     white,
     F::PGothic,
     12,
     NoFlags,
     {}},
    {"Label3",
     K::Label,
     P::Window,
     u"問題数",
     {6600, 240, 720, 240},
     green,
     white,
     F::PGothic,
     12,
     FollowsText,
     {}},
    {"Combo2",
     K::ComboBox,
     P::Window,
     countChoices[0],
     {6360, 480, 1695, 360},
     platform,
     platform,
     F::PGothic,
     12,
     NoFlags,
     {}},
    {"Frame1",
     K::GroupBox,
     P::Window,
     u"Speed",
     {8400, 120, 4455, 735},
     green,
     white,
     F::PGothic,
     14.25,
     Italic,
     {}},
    speedOption(0),
    speedOption(1),
    speedOption(2),
    speedOption(3),
    speedOption(4),
    speedOption(5),
    speedOption(6),
    {"Command2",
     K::PushButton,
     P::Window,
     u"終了",
     {13560, 240, 1335, 615},
     peach,
     platform,
     F::PGothic,
     14.25,
     NoFlags,
     Anchor {.leftFromRight = 1815}},
    {"Picture1",
     K::DisplayPanel,
     P::Window,
     nullptr,
     {240, 960, 14655, 6615},
     panelYellow,
     platform,
     F::PGothic,
     48,
     NoFlags,
     Anchor {.widthFromRight = 720, .heightFromBottom = 2985}},
    {"Command1",
     K::PushButton,
     P::Window,
     u"スタート",
     {360, 7920, 2175, 975},
     {255, 255, 0},
     platform,
     F::PGothic,
     20.25,
     NoFlags,
     fromBottom(1680)},
    {"Command4",
     K::PushButton,
     P::Window,
     u" ランダム",
     {2640, 7920, 2175, 975},
     panelYellow,
     platform,
     F::PGothic,
     18,
     NoFlags,
     fromBottom(1680)},
    {"Command3",
     K::PushButton,
     P::Window,
     u"停止／再開",
     {5040, 8280, 1695, 615},
     peach,
     platform,
     F::PGothic,
     12,
     NoFlags,
     fromBottom(1320)},
    {"Label6",
     K::Label,
     P::Window,
     u"停止中",
     {5160, 7920, 1575, 375},
     green,
     yellowText,
     F::PGothic,
     15.75,
     Centred,
     fromBottom(1680)},
    {"Command5_0",
     K::PushButton,
     P::Window,
     u"１問戻る",
     {6960, 8400, 855, 495},
     {192, 255, 255},
     platform,
     F::Platform,
     0,
     NoFlags,
     fromBottom(1200)},
    {"Command5_1",
     K::PushButton,
     P::Window,
     u"１問進む",
     {7800, 8400, 855, 495},
     {255, 192, 192},
     platform,
     F::Platform,
     0,
     NoFlags,
     fromBottom(1200)},
    // Not in the design: a manual run and ending a run, in the free space between the title
    // and the check boxes, where no design control moves at any size.
    {"manualButton",
     K::PushButton,
     P::Window,
     u"手動",
     {2880, 240, 855, 615},
     {192, 255, 255},
     platform,
     F::PGothic,
     12,
     NoFlags,
     {}},
    {"endButton",
     K::PushButton,
     P::Window,
     u"ここまで",
     {3795, 240, 1005, 615},
     {255, 192, 192},
     platform,
     F::PGothic,
     12,
     NoFlags,
     {}},
    {"Label7",
     K::Label,
     P::Window,
     u"第　　問から",
     {7200, 8040, 1245, 240},
     green,
     yellowText,
     F::PGothic,
     12,
     FollowsText,
     fromBottom(1560)},
    gradeOption(0),
    gradeOption(1),
    gradeOption(2),
    gradeOption(3),
    gradeOption(4),
    {"Command6",
     K::PushButton,
     P::Window,
     u"問題読込",
     {10080, 8520, 1215, 375},
     mint,
     platform,
     F::PGothic,
     12,
     NoFlags,
     fromBottom(1080)},
    // One twip wider than the design once anchored: the formula the design gives for its width.
    {"File1",
     K::FileList,
     P::Window,
     nullptr,
     {11400, 7680, 3495, 1290},
     mint,
     platform,
     F::PGothic,
     12,
     NoFlags,
     Anchor {.topFromBottom = 1920, .widthFromRight = 11879}},
    {"Label2_0",
     K::Label,
     P::Panel,
     u"さあ! 学習を始めよう!",
     {120, 1800, 14415, 1695},
     panelYellow,
     platform,
     F::PMincho,
     80.25,
     NoFlags,
     {}},
    {"Label2_1",
     K::Label,
     P::Panel,
     u" 問題ファイルを読み込んで「スタート」だ！",
     {240, 4560, 14295, 1095},
     panelYellow,
     platform,
     F::PMincho,
     39.75,
     NoFlags,
     {}},
};

} // namespace

std::u16string_view faceName(Face face)
{
    // With no default label, a compiler that warns about unhandled enumerators can point here when
    // a Face is added.
    switch (face) {
    case Face::PGothic:
        return faces::pGothic;
    case Face::PMincho:
        return faces::pMincho;
    case Face::Platform:
        break;
    }
    return {};
}

// The span views the static array without copying, so it and pointers to its rows stay valid while
// the program runs.
std::span<const ControlDesign> controlTable()
{
    return table;
}

// Linear search by exact, case-sensitive name; name must not be null. An unknown name gives
// nullptr.
const ControlDesign *findDesign(const char *name)
{
    // Taken by reference, since the address returned must be that of the table's row, not of a
    // local copy.
    for (const ControlDesign &d : table)
        if (std::strcmp(d.name, name) == 0)
            return &d;
    return nullptr;
}

} // namespace kazumiru
