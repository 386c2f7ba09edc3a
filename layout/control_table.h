#pragma once

// The window's controls as the design gives them: one row per control, in the order they are
// created (a later sibling lies on top). Creating the controls, the layout pass
// (layout/layout_pass.h) and the design-values test all read this table. Standard C++ only:
// a web page builds its controls from the same rows.
#include <array>
#include <span>
#include <string_view>

namespace kazumiru {

enum class ControlKind {
    Label,
    CheckBox,
    ComboBox,
    GroupBox,
    PushButton,
    OptionButton,
    DisplayPanel,
    FileList,
};

enum class Face {
    Platform, // the platform's user-interface font
    PGothic, // faces::pGothic
    PMincho, // faces::pMincho
};

// The design's name of a face (render/design_faces.h); empty for the platform's font.
std::u16string_view faceName(Face face);

enum class Parent {
    Window, // Form1
    SpeedFrame, // Frame1: places relative to its interior
    Panel, // Picture1: the greetings, above the slots
};

struct Rgb
{
    int r = -1, g = -1, b = -1; // -1: the platform's colour

    constexpr bool isSet() const { return r >= 0; }
};

struct TwipsRect
{
    int left, top, width, height;
};

// Further settings of a control.
enum DesignFlag : unsigned {
    NoFlags = 0,
    Italic = 1,
    FollowsText = 2, // takes the size of its text
    InitiallyOn = 4, // ticked or selected at start
    Centred = 8, // text centred
};

// Anchors to the window's outer size W x H (twips); 0 leaves the design value as it is.
struct Anchor
{
    int topFromBottom = 0; // top := H - topFromBottom
    int leftFromRight = 0; // left := W - leftFromRight
    int widthFromRight = 0; // width := W - widthFromRight
    int heightFromBottom = 0; // height := H - heightFromBottom
};

struct ControlDesign
{
    const char *name; // objectName: "Command5_0" for Command5(0)
    ControlKind kind;
    Parent parent;
    const char16_t *caption; // nullptr: none
    TwipsRect twips; // relative to the parent's interior
    Rgb background;
    Rgb text;
    Face face;
    double points; // 0 with Face::Platform
    unsigned flags;
    Anchor anchor;

    bool has(DesignFlag flag) const { return (flags & flag) != 0; }
};

// The count box's list, in order; its text starts as the first.
inline constexpr std::array<const char16_t *, 6> countChoices
    = {u"すべて", u"10", u"20", u"25", u"50", u"100"};

// Every control but the panel's slots, whose places the panel's own geometry gives.
std::span<const ControlDesign> controlTable();
const ControlDesign *findDesign(const char *name);

} // namespace kazumiru
