#include "sheet_layout.h"

#include "textbook_drawing.h"

#include <algorithm>

namespace kazumiru::worksheet {

namespace {

struct Column
{
    double left;
    double width;
};

class PartLayout
{
public:
    PartLayout(QList<SheetPage> &allPages, const QRectF &area, const SheetMetrics &sizes,
               int sheetIndex, bool keyPart)
        : pages(allPages), content(area), metrics(sizes), sheet(sheetIndex), key(keyPart)
    {
        pages.append({sheet, key, true, {}});
        y = content.top() + (key ? metrics.keyHeadingHeight : metrics.headingHeight);
    }

    // Places one row of problems, each with its panels in its columns, all standing on one
    // main line; a row that does not fit goes whole onto a new page.
    void addRow(const QList<PlacedProblem> &row, double above, double below, double gapAfter)
    {
        const double height = above + below;
        if (y + height > content.bottom() && !pages.last().problems.isEmpty()) {
            // Every page of a key says so: a teacher picks it out of the pile at a glance.
            pages.append({sheet, key, key, {}});
            y = content.top() + (key ? metrics.keyHeadingHeight : 0);
        }
        for (PlacedProblem placed : row) {
            placed.numberBaseline.ry() += y + above;
            for (PlacedPanel &panel : placed.panels)
                panel.target.translate(0, y + above);
            pages.last().problems.append(placed);
        }
        y += height + gapAfter;
    }

private:
    QList<SheetPage> &pages;
    QRectF content;
    const SheetMetrics &metrics;
    int sheet;
    bool key;
    double y = 0;
};

// No slot starts further left on the panel than this: a used area's left edge is never less.
constexpr int smallestSlotLeft
    = std::min(*std::min_element(geometry::questionLefts.begin(), geometry::questionLefts.end()),
               *std::min_element(geometry::answerLefts.begin(), geometry::answerLefts.end()));

// What one side of a problem inks in the style of the sheet, and where its main line is.
struct SideArea
{
    QRectF area;
    double mainTop = 0;
};

SideArea sideArea(const Worksheet &sheet, const SheetProblem &problem, PanelSide side,
                  int panelWidth, SheetStyle style)
{
    if (style == SheetStyle::Textbook) {
        const std::vector<MathBox> &boxes
            = side == PanelSide::Question ? problem.questionBoxes : problem.answerBoxes;
        return {textbookArea(boxes, panelWidth, textbookJapaneseFamily(sheet)),
                textbookMainLineTop()};
    }
    return {usedArea(problem.display, side, panelWidth), mainLineTop(side)};
}

struct SideWidths
{
    double question;
    double answer; // the whole region when a part shows one side only
};

// Beside its question, every answer gets one column as wide as the widest answer needs at full
// size, up to two fifths of the room: answers are short, and the questions keep the rest.
SideWidths sideWidths(const Worksheet &worksheet, const QList<PanelSide> &sides, double region,
                      const SheetMetrics &metrics, SheetStyle style)
{
    if (sides.size() == 1)
        return {region, region};
    const double room = region - metrics.besideGap;
    double widest = 0;
    for (const SheetProblem &problem : worksheet.problems)
        widest
            = std::max(widest,
                       sideArea(worksheet, problem, PanelSide::Answer, geometry::panelWidth, style)
                           .area.width());
    const double answer = std::min(widest * metrics.mainLine / mainLineEm, room * 0.4);
    return {room - answer, answer};
}

void layOutPart(QList<SheetPage> &pages, const Worksheet &worksheet, int sheet, bool key,
                const QList<PanelSide> &sides, const SheetOptions &options,
                const SheetMetrics &metrics)
{
    const QRectF content = contentArea(options, metrics);
    const int columns = std::clamp(options.columns, 1, 2);
    const double columnWidth = (content.width() - metrics.gutter * (columns - 1)) / columns;
    // Pupils work under the problems; the key and problems with their answers need no room.
    const bool room = !key && sides.size() == 1;
    const double gap = metrics.mainLine * (room ? metrics.writingRoom : metrics.rowGap);

    const SideWidths widths
        = sideWidths(worksheet, sides, columnWidth - metrics.numberWidth, metrics, options.style);
    PartLayout part(pages, content, metrics, sheet, key);
    for (qsizetype first = 0; first < worksheet.problems.size(); first += columns) {
        QList<PlacedProblem> row;
        double above = 0;
        double below = metrics.mainLine; // the number's line
        for (int c = 0; c < columns && first + c < worksheet.problems.size(); ++c) {
            const Column column {content.left() + c * (columnWidth + metrics.gutter), columnWidth};
            PlacedProblem placed;
            placed.problem = int(first + c);
            placed.numberBaseline = QPointF(column.left, metrics.mainLine * 0.8);
            double x = column.left + metrics.numberWidth;
            for (PanelSide side : sides) {
                const double width = side == PanelSide::Answer || sides.size() == 1
                    ? widths.answer
                    : widths.question;
                const SheetProblem &problem = worksheet.problems.at(first + c);
                // The panel as wide as the room at full size: a line as long as the paper allows
                // is drawn whole, and only a longer one shrinks or is cut as the panel does.
                const double fullSize = metrics.mainLine / mainLineEm;
                // A textbook's line wraps at the room itself: it has no slot lefts.
                const int panelWidth = int(width / fullSize)
                    + (options.style == SheetStyle::Panel ? smallestSlotLeft : 0);
                const auto [area, mainTop]
                    = sideArea(worksheet, problem, side, panelWidth, options.style);
                const double scale = std::min(fullSize, width / area.width());
                const double panelAbove = (mainTop - area.top()) * scale;
                above = std::max(above, panelAbove);
                below = std::max(below, (area.bottom() - mainTop) * scale);
                placed.panels.append(
                    {side, QRectF(x, -panelAbove, area.width() * scale, area.height() * scale),
                     panelWidth});
                x += width + metrics.besideGap;
            }
            row.append(placed);
        }
        part.addRow(row, above, below, gap);
    }
}

} // namespace

QRectF contentArea(const SheetOptions &options, const SheetMetrics &metrics)
{
    const QRectF page(QPointF(0, 0), options.paper.size(QPageSize::Point));
    return page.marginsRemoved(metrics.margins).adjusted(0, 0, 0, -metrics.footerHeight);
}

QList<SheetPage> layOut(const QList<Worksheet> &sheets, const SheetOptions &options,
                        const SheetMetrics &metrics)
{
    QList<SheetPage> pages;
    for (qsizetype i = 0; i < sheets.size(); ++i) {
        const Worksheet &sheet = sheets.at(i);
        if (options.answers == Answers::Beside)
            layOutPart(pages, sheet, int(i), false, {PanelSide::Question, PanelSide::Answer},
                       options, metrics);
        else
            layOutPart(pages, sheet, int(i), false, {PanelSide::Question}, options, metrics);
        if (options.answers == Answers::Key)
            layOutPart(pages, sheet, int(i), true, {PanelSide::Answer}, options, metrics);
    }
    return pages;
}

} // namespace kazumiru::worksheet
