#pragma once

#include "notation/typesetter.h"

#include <cstddef>
#include <optional>
#include <string_view>

// How wide a panel's slot texts are drawn, and how much of them fits: the renderer draws by
// it, the checker warns by it.
namespace kazumiru::geometry {

// A slot text's width in full-width columns of its own slot: a half-width character is half
// a column, a character beyond the BMP (a surrogate pair) one column.
double columnsOf(std::u16string_view text);

// A panel laid out at some size: its width in pixels and its scale factors.
struct PanelSize
{
    int width = panelWidth;
    double scaleX = 1;
    double fontScale = 1;
};

// Drawn smaller by factor k, a slot's text shrinks towards the panel's left edge while the
// panel's edge and a set width's end stay put; this is the right edge, in the text's unshrunk
// pixels, past which it is cut.
double cutEdge(int slot, bool question, double k, const PanelSize &size);

// The factor a panel's slots are drawn at: 1 when all fit, else the largest that fits them,
// but never below minimumFit.
double fitFactor(const PanelValue &panel, bool question, const PanelSize &size);

// Where a slot text is cut at factor k: the index of its first character that does not fit.
std::optional<std::size_t> firstCutIndex(std::u16string_view text, int slot, bool question,
                                         double k, const PanelSize &size);

} // namespace kazumiru::geometry
