#pragma once

#include <QStringView>

namespace kazumiru::render {

// The column grid of a slot text: a full-width character fills one column, a half-width one
// (printable ASCII, half-width katakana) half of it. A character beyond the BMP is one
// character, written as a surrogate pair, and fills a whole column.
struct Cell
{
    qsizetype index; // first UTF-16 unit of the character
    qsizetype length; // 1, or 2 for a surrogate pair
    double left; // pixels from the slot's left edge
    double width;
};

// Width of the character starting at text[index] and how many units it takes.
Cell cellAt(QStringView text, qsizetype index, double left, double column);

// Calls visit(cell) for every character in order; stops early when visit returns false.
template<typename Visit> void forEachCell(QStringView text, double column, Visit visit)
{
    double left = 0;
    for (qsizetype i = 0; i < text.size();) {
        const Cell cell = cellAt(text, i, left, column);
        if (!visit(cell))
            return;
        left += cell.width;
        i += cell.length;
    }
}

// Left edge of the character at UTF-16 index (the text's extent for index >= size).
double cellLeft(QStringView text, qsizetype index, double column);
double textExtent(QStringView text, double column);

} // namespace kazumiru::render
