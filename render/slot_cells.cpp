/*
 * Measures slot text on the column grid by walking its characters from the left and adding up
 * their cells.
 */
#include "slot_cells.h"

#include "full_width.h"

#include <QChar>

namespace kazumiru::render {

Cell cellAt(QStringView text, qsizetype index, double left, double column)
{
    const char16_t c = text[index].unicode();
    // A surrogate without its partner falls through and counts as one unit, so a walk still moves
    // on.
    if (QChar::isHighSurrogate(c) && index + 1 < text.size()
        && QChar::isLowSurrogate(text[index + 1].unicode()))
        return {index, 2, left, column};
    return {index, 1, left, isNarrow(c) ? column / 2 : column};
}

double cellLeft(QStringView text, qsizetype index, double column)
{
    double x = 0;
    forEachCell(text, column, [&](const Cell &cell) {
        // An index inside a surrogate pair gives the right edge of that pair.
        if (cell.index >= index)
            return false;
        x = cell.left + cell.width;
        return true;
    });
    return x;
}

double textExtent(QStringView text, double column)
{
    return cellLeft(text, text.size(), column);
}

} // namespace kazumiru::render
