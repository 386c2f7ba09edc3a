#pragma once

#include <string_view>

// The display strings the typesetters build slots from. Every slot draws a full-width
// character in one grid cell and a half-width one in half a cell, so these widths are what
// keeps the six slots of a panel in step.
namespace kazumiru::glyphs {

// One full column on the 48-point slots: the filler every slot gets when it shows nothing.
inline constexpr std::u16string_view blank = u"\u3000";
// One full column on the half-size exponent slot takes two of its cells.
inline constexpr std::u16string_view exponentBlank = u"\u3000\u3000";
// Half a column on the 48-point slots (the centring unit of fractions).
inline constexpr std::u16string_view halfBlank = u" ";
// Half a column on the exponent slot.
inline constexpr std::u16string_view exponentHalfBlank = u"  ";
// Fraction bars and overlines: the label draws it across its whole cell, so bars join.
inline constexpr std::u16string_view bar = u"\u2015";
// The root sign of a root over a run or inside a fraction part.
inline constexpr std::u16string_view rootMark = u"\u221A";
// The minus sign, whose stroke is the face's mathematical axis.
inline constexpr std::u16string_view minus = u"\uFF0D";
// Operators whose shown form is not simply the full-width form of what was typed.
inline constexpr std::u16string_view divisionSign = u"\u00F7";
inline constexpr std::u16string_view timesSign = u"\u00D7";

// Left fill of a fraction part, cut to the bar width: a part with a root shows one
// character fewer, so it needs room for two fewer half columns than a plain part.
inline constexpr std::u16string_view rootPartPad = u"    ";
inline constexpr std::u16string_view plainPartPad = u"      ";
// Right fill of the shorter part: never more than three half columns.
inline constexpr std::u16string_view rightPad = u"   ";

} // namespace kazumiru::glyphs
