#pragma once

#include <array>

// The display panel's numbers, once: the window's layout pass, the panel renderer, the
// checker and the typesetters' root-sign place all read them here. Standard library only, so
// the typesetters can use them; render/panel_layout.h turns them into slot places.
namespace kazumiru::geometry {

inline constexpr int twipsPerPixel = 15;

// The panel at scale 1, in twips (the window's design) and in pixels.
inline constexpr int panelWidthTwips = 14655;
inline constexpr int panelHeightTwips = 6615;
inline constexpr int panelWidth = 977;
inline constexpr int panelHeight = 441;

// The window's client area at its design size, in pixels.
inline constexpr int designClientWidth = 1009;
inline constexpr int designClientHeight = 602;

// The count header's left edge stands this far left of the panel's right edge.
inline constexpr int countHeaderFromRight = 177;

constexpr double pixels(double twips)
{
    return twips / twipsPerPixel;
}

// Type sizes are points on a 96 dpi panel: 48 pt is a 64-pixel em.
inline constexpr double panelDpi = 96;
inline constexpr double mainPoints = 48; // every slot but the exponent line
inline constexpr double exponentPoints = 24;
inline constexpr double rootSignPoints = 96;

constexpr double emPixels(double points)
{
    return points * panelDpi / 72;
}

// One full-width column of a slot: one em of its type at the panel's font scale. A half-width
// character takes half of it; the half-size exponent line has half the column.
constexpr double columnWidth(double points, double fontScale)
{
    return emPixels(points) * fontScale;
}

// Left edges of mainLine … lowerBarLine in pixels; the layout pass never moves them.
inline constexpr std::array<int, 6> questionLefts = {20, 15, 15, 12, 11, 11};
inline constexpr std::array<int, 6> answerLefts = {20, 16, 15, 8, 11, 11};

// Tops and heights of the slots at scale 1, in pixels. The main line's top is set by the
// panel's height; the others hang from it, in the order they read one another: the upper
// line and both bar lines sit half their height above the line they stand on, lowered by
// slotHangDown, and the lower line stands slotBelowGap below the main line's middle.
inline constexpr int questionMainTop = 144;
inline constexpr int questionExponentTop = 145;
inline constexpr int answerMainTop = 304;
inline constexpr int answerExponentTop = 305;
inline constexpr int setSlotHeight = 64; // a slot of set width at the main size
inline constexpr int setExponentHeight = 41; // the exponent line's
inline constexpr int slotHangDown = 4;
inline constexpr int slotBelowGap = 2;
// The large root sign's slot: its height, its width, and how far it stands above the
// question's upper line.
inline constexpr int rootSignHeight = 128;
inline constexpr int rootSignWidth = 81;
inline constexpr int rootSignAboveUpper = 3;

// Slots whose size follows their text, by index; the others have a set width that cuts them.
inline constexpr std::array<bool, 6> questionFollowsText = {true, false, true, false, false, false};
inline constexpr std::array<bool, 6> answerFollowsText = {true, true, true, false, true, true};
inline constexpr int setSlotWidth = 960; // at scale 1; it grows with the panel's width

// A line too wide for its panel is drawn smaller, all its panel's slots by one factor, but
// never below this; what is still too wide is cut.
inline constexpr double minimumFit = 0.6;

// Full-width columns of a main line that fit on the panel at its start-up size.
inline constexpr double mainColumnsAtStart
    = (panelWidth - questionLefts[0]) / columnWidth(mainPoints, 1);

// The large root sign over a fraction. Its "left" value counts 60 pixels per column from 11,
// as problem files' tools have always read it; the sign itself is drawn in the blank column
// the typesetter leaves for it, on the main line's own column grid.
inline constexpr int rootSignStartLeft = 11;
inline constexpr int rootSignLeftPerColumn = 60;

constexpr int rootSignLeft(int column)
{
    return rootSignStartLeft + rootSignLeftPerColumn * column;
}

} // namespace kazumiru::geometry
