/*
 * Measures slot texts in pixels, as a left edge plus columns times the column width, to find how
 * far a panel must shrink and where a text is still cut. fitFactor and firstCutIndex both take
 * their limit from cutEdge, so they agree on the room a slot has. A factor from fitFactor holds
 * for firstCutIndex only with the same panel side and PanelSize.
 */
#include "notation/panel_fit.h"

#include "notation/column_grid.h"

#include <algorithm>
#include <cmath>

namespace kazumiru::geometry {

namespace {

// Calls visit(index, right edge in columns) for every character; stops when visit says so.
template<typename Visit> void forEachColumn(std::u16string_view text, Visit visit)
{
    forEachCell(text, 1,
                [&](const Cell &cell) { return visit(cell.index, cell.left + cell.width); });
}

double slotLeft(int slot, bool question)
{
    return (question ? questionLefts : answerLefts)[std::size_t(slot)];
}

double slotColumn(int slot, const PanelSize &size)
{
    return columnWidth(slot == 3 ? exponentPoints : mainPoints, size.fontScale);
}

} // namespace

double columnsOf(std::u16string_view text)
{
    double columns = 0;
    forEachColumn(text, [&](std::size_t, double right) {
        columns = right;
        return true;
    });
    return columns;
}

double cutEdge(int slot, bool question, double k, const PanelSize &size)
{
    // The panel's edge, or a set width's end, stays where it is while the text shrinks.
    double room = size.width;
    if (!(question ? questionFollowsText : answerFollowsText)[std::size_t(slot)])
        room = std::min(room, slotLeft(slot, question) + std::lround(setSlotWidth * size.scaleX));
    // Dividing the edge spares scaling the text: at k = 0.6 an edge at 977 becomes about 1628.
    return room / k;
}

double fitFactor(const PanelValue &panel, bool question, const PanelSize &size)
{
    double k = 1;
    for (int slot = 0; slot < 6; ++slot) {
        const double left = slotLeft(slot, question);
        const double needed
            = left + columnsOf(panel.slots[std::size_t(slot)]) * slotColumn(slot, size);
        const double room = cutEdge(slot, question, 1, size);
        // The left offset shrinks too, so it counts in needed: 20 columns of 64 pixels from 20
        // need 1300, and 977 / 1300 gives about 0.75.
        if (needed > room)
            k = std::min(k, room / needed);
    }
    return std::max(minimumFit, k);
}

std::optional<std::size_t> firstCutIndex(std::u16string_view text, int slot, bool question,
                                         double k, const PanelSize &size)
{
    const double left = slotLeft(slot, question);
    const double column = slotColumn(slot, size);
    const double edge = cutEdge(slot, question, k, size);
    std::optional<std::size_t> cut;
    forEachColumn(text, [&](std::size_t index, double right) {
        // The tolerance keeps rounding in room / k from cutting a text that fits exactly.
        if (left + right * column > edge + 1e-9) {
            cut = index;
            return false;
        }
        return true;
    });
    return cut;
}

} // namespace kazumiru::geometry
