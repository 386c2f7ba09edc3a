/*
 * Measures slot text by walking it character by character, with surrogate pairs kept whole;
 * offsets and extents both come from cellAt's widths.
 */
#include "notation/column_grid.h"

#include "notation/full_width.h"

namespace kazumiru::geometry {

namespace {

bool highSurrogate(char16_t c)
{
    return c >= 0xD800 && c < 0xDC00;
}

bool lowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c < 0xE000;
}

} // namespace

// index must be below text.size(). An unpaired surrogate counts as one unit.
Cell cellAt(std::u16string_view text, std::size_t index, double left, double column)
{
    const char16_t c = text[index];
    if (highSurrogate(c) && index + 1 < text.size() && lowSurrogate(text[index + 1]))
        return {index, 2, left, column};
    return {index, 1, left, isNarrow(c) ? column / 2 : column};
}

double cellLeft(std::u16string_view text, std::size_t index, double column)
{
    double x = 0;
    // Stops at the first cell at or past index. With column 20, "A" then a full-width character
    // gives 10 for index 1, 30 for index 2.
    forEachCell(text, column, [&](const Cell &cell) {
        if (cell.index >= index)
            return false;
        x = cell.left + cell.width;
        return true;
    });
    return x;
}

double textExtent(std::u16string_view text, double column)
{
    return cellLeft(text, text.size(), column);
}

} // namespace kazumiru::geometry
