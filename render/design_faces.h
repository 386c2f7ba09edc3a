#pragma once

#include "notation/typesetter.h"

#include <string_view>

// The design's typeface names: the platform maps each onto a face it has installed.
namespace kazumiru::faces {

inline constexpr std::u16string_view pGothic = u"ＭＳ Ｐゴシック"; // captions and the header
inline constexpr std::u16string_view pMincho = u"ＭＳ Ｐ明朝"; // greetings
inline constexpr std::u16string_view mincho = minchoFaceName; // slots without letters, root sign
inline constexpr std::u16string_view gyosho = gyoshoFaceName; // slots with letters, bar lines

} // namespace kazumiru::faces
