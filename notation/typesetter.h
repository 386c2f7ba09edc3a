#pragma once

#include "notation/panel_geometry.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kazumiru {

enum class LineKind : int {
    Notation = 0, // holds half-width characters: typeset as notation
    WideText = 1, // only full-width characters: plain text
    MarkedText = 2, // began with a half-width "&" (removed): plain text
};

// A line of a problem file as the typesetters take it. text views the line it came from.
struct ShownLine
{
    std::u16string_view text; // without the leading "&" of a marked line
    LineKind kind = LineKind::Notation;
};
ShownLine classifyLine(std::u16string_view line);

// Slot roles, shared by the question and the answer panel.
enum Slot : int {
    mainLine = 0,
    upperLine = 1,
    lowerLine = 2,
    exponentLine = 3, // half-size type
    upperBarLine = 4,
    lowerBarLine = 5,
};
inline constexpr int slotCount = 6;

// Typeface of slots 0 to 3; slots 4 and 5 always use the brush face.
enum class SlotFace { Gyosho, Mincho };
inline constexpr std::u16string_view gyoshoFaceName = u"HG行書体";
inline constexpr std::u16string_view minchoFaceName = u"ＭＳ 明朝";
std::u16string_view faceName(SlotFace face);

// One exponent as the pass set it: its characters on the exponent slot (each followed there by
// a half-width space, as the slot text has always been written) and the main-line column it
// reserved for its first character. A panel draws the characters together at the right top
// of the main-line character before that column, whatever the exponent slot's own widths say.
struct ExponentPlace
{
    std::size_t exponentIndex = 0; // first UTF-16 unit in slots[exponentLine]
    std::size_t exponentLength = 0; // units there, spaces included
    std::size_t mainIndex = 0; // UTF-16 unit in slots[mainLine] of the first reserved column
    bool operator==(const ExponentPlace &) const = default;
};

struct PanelValue
{
    std::array<std::u16string, slotCount> slots;
    SlotFace face = SlotFace::Gyosho;
    std::vector<ExponentPlace> exponents; // in reading order
    bool operator==(const PanelValue &) const = default;
};

// The large root sign in front of a fraction under a root (question panel only).
inline constexpr int rootSignStartLeft = geometry::rootSignStartLeft;
struct RootSignValue
{
    bool visible = false;
    int left = rootSignStartLeft; // pixels from the panel's left edge, never scaled
    bool operator==(const RootSignValue &) const = default;
};

// A large root sign over a fraction as the question pass set it: the blank column left for the
// sign and the fraction's overline on the upper bar line. The overline belongs over the bar
// columns that follow the sign on the main line, wherever earlier constructs left the upper
// bar line's own text.
struct RootSignPlace
{
    std::size_t mainIndex = 0; // UTF-16 unit in question.slots[mainLine] of the blank column
    std::size_t overlineIndex = 0; // first unit of the overline in slots[upperBarLine]
    std::size_t overlineLength = 0; // its units: one for each bar column of the fraction
    bool operator==(const RootSignPlace &) const = default;
};

// Everything the two typesetters write, and the state they carry from a question line to
// its answer line. The window copies it into its labels and decides nothing about layout.
struct DisplayValue
{
    PanelValue question; // mon(0) to mon(5)
    RootSignValue rootSign; // mon(6)
    PanelValue answer; // kota(0) to kota(5)
    int decimalSeen = 0;
    int rootOverFraction = 0;
    // Where the large root signs are drawn, one for each "r[" of the question in reading
    // order; rootSign.left keeps the old 60-pixel count of the last one for tools.
    std::vector<RootSignPlace> rootSignPlaces;
};

// Lays currentText out on the question slots and primes the answer slots with one blank
// column; everything else in display starts afresh. A plain line shows trimmed.
void typesetQuestion(DisplayValue &display, std::u16string_view currentText, LineKind currentKind);

// Appends currentText to the answer slots; call it after typesetQuestion for the same pair.
void typesetAnswer(DisplayValue &display, std::u16string_view currentText, LineKind currentKind);

// A pair as the panels show it: typesetQuestion on the question, then typesetAnswer on the
// answer onto what the question left; a last question may stand without one.
DisplayValue typesetPair(ShownLine question, const std::optional<ShownLine> &answer);

} // namespace kazumiru
