#pragma once

#include <cstddef>
#include <string_view>

// The column grid of a slot text, the one model the typesetters' widths, the fit and the marks
// all count by: a full-width character fills one column, a half-width one (printable ASCII,
// half-width katakana) half of it. A character beyond the BMP is one character, written as a
// surrogate pair, and fills a whole column.
namespace kazumiru::geometry {

struct Cell
{
    std::size_t index; // first UTF-16 unit of the character
    std::size_t length; // 1, or 2 for a surrogate pair
    double left; // from the slot's left edge, in the unit of `column`
    double width;
};

// Width of the character starting at text[index] and how many units it takes.
Cell cellAt(std::u16string_view text, std::size_t index, double left, double column);

// Calls visit(cell) for every character in order; stops early when visit returns false.
template<typename Visit> void forEachCell(std::u16string_view text, double column, Visit visit)
{
    double left = 0;
    for (std::size_t i = 0; i < text.size();) {
        const Cell cell = cellAt(text, i, left, column);
        if (!visit(cell))
            return;
        left += cell.width;
        i += cell.length;
    }
}

// Left edge of the character at UTF-16 index (the text's extent for index >= size).
double cellLeft(std::u16string_view text, std::size_t index, double column);
double textExtent(std::u16string_view text, double column);

} // namespace kazumiru::geometry
