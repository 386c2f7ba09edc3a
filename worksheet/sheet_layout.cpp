#include "worksheet/sheet_layout.h"

#include "notation/panel_geometry.h"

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
    PartLayout(std::vector<SheetPage> &allPages, const render::Rect &area,
               const SheetMetrics &sizes, int sheetIndex, bool keyPart)
        : pages(allPages), content(area), metrics(sizes), sheet(sheetIndex), key(keyPart)
    {
        pages.push_back({sheet, key, true, {}});
        y = content.top() + (key ? metrics.keyHeadingHeight : metrics.headingHeight);
    }

    // Places one row of problems, each with its panels in its columns, all standing on one
    // main line; a row that does not fit goes whole onto a new page.
    void addRow(const std::vector<PlacedProblem> &row, double above, double below, double gapAfter)
    {
        const double height = above + below;
        if (y + height > content.bottom() && !pages.back().problems.empty()) {
            // Every page of a key says so: a teacher picks it out of the pile at a glance.
            pages.push_back({sheet, key, key, {}});
            y = content.top() + (key ? metrics.keyHeadingHeight : 0);
        }
        for (PlacedProblem placed : row) {
            placed.numberBaseline.y += y + above;
            for (PlacedPanel &panel : placed.panels)
                panel.target.y += y + above;
            pages.back().problems.push_back(std::move(placed));
        }
        y += height + gapAfter;
    }

private:
    std::vector<SheetPage> &pages;
    render::Rect content;
    const SheetMetrics &metrics;
    int sheet;
    bool key;
    double y = 0;
};

// No slot starts further left on the panel than this: a used area's left edge is never less.
constexpr int smallestSlotLeft
    = std::min(*std::min_element(geometry::questionLefts.begin(), geometry::questionLefts.end()),
               *std::min_element(geometry::answerLefts.begin(), geometry::answerLefts.end()));

bool setAsTextbook(const SheetContent &sheet, const LayoutOptions &options)
{
    return options.style == SheetStyle::Textbook && sheet.textbook;
}

SideArea sideArea(const SheetContent &sheet, std::size_t problem, PanelSide side, int panelWidth,
                  bool textbook)
{
    if (textbook)
        return sheet.textbook(problem, side, panelWidth);
    return {usedArea(sheet.problems[problem], side, panelWidth), mainLineTop(side)};
}

struct SideWidths
{
    double question;
    double answer; // the whole region when a part shows one side only
};

// Beside its question, every answer gets one column as wide as the widest answer needs at full
// size, up to two fifths of the room: answers are short, and the questions keep the rest.
SideWidths sideWidths(const SheetContent &sheet, const std::vector<PanelSide> &sides, double region,
                      const SheetMetrics &metrics, bool textbook)
{
    if (sides.size() == 1)
        return {region, region};
    const double room = region - metrics.besideGap;
    double widest = 0;
    for (std::size_t i = 0; i < sheet.problems.size(); ++i)
        widest = std::max(
            widest,
            sideArea(sheet, i, PanelSide::Answer, geometry::panelWidth, textbook).area.width);
    const double answer = std::min(widest * metrics.mainLine / mainLineEm, room * 0.4);
    return {room - answer, answer};
}

void layOutPart(std::vector<SheetPage> &pages, const SheetContent &sheet, int sheetIndex, bool key,
                const std::vector<PanelSide> &sides, const LayoutOptions &options,
                const SheetMetrics &metrics)
{
    const render::Rect content = contentArea(options, metrics);
    const int columns = std::clamp(options.columns, 1, 2);
    const double columnWidth = (content.width - metrics.gutter * (columns - 1)) / columns;
    // Pupils work under the problems; the key and problems with their answers need no room.
    const bool room = !key && sides.size() == 1;
    const double gap = metrics.mainLine * (room ? metrics.writingRoom : metrics.rowGap);

    const bool textbook = setAsTextbook(sheet, options);
    const SideWidths widths
        = sideWidths(sheet, sides, columnWidth - metrics.numberWidth, metrics, textbook);
    PartLayout part(pages, content, metrics, sheetIndex, key);
    const std::size_t count = sheet.problems.size();
    for (std::size_t first = 0; first < count; first += std::size_t(columns)) {
        std::vector<PlacedProblem> row;
        double above = 0;
        double below = metrics.mainLine; // the number's line
        for (int c = 0; c < columns && first + std::size_t(c) < count; ++c) {
            const Column column {content.left() + c * (columnWidth + metrics.gutter), columnWidth};
            PlacedProblem placed;
            placed.problem = int(first) + c;
            placed.numberBaseline = {column.left, metrics.mainLine * 0.8};
            double x = column.left + metrics.numberWidth;
            for (PanelSide side : sides) {
                const double width = side == PanelSide::Answer || sides.size() == 1
                    ? widths.answer
                    : widths.question;
                // The panel as wide as the room at full size: a line as long as the paper allows
                // is drawn whole, and only a longer one shrinks or is cut as the panel does. A
                // textbook's line wraps at the room itself: it has no slot lefts.
                const double fullSize = metrics.mainLine / mainLineEm;
                const int panelWidth = int(width / fullSize) + (textbook ? 0 : smallestSlotLeft);
                const auto [area, mainTop]
                    = sideArea(sheet, first + std::size_t(c), side, panelWidth, textbook);
                const double scale = std::min(fullSize, width / area.width);
                const double panelAbove = (mainTop - area.top()) * scale;
                above = std::max(above, panelAbove);
                below = std::max(below, (area.bottom() - mainTop) * scale);
                placed.panels.push_back(
                    {side, {x, -panelAbove, area.width * scale, area.height * scale}, panelWidth});
                x += width + metrics.besideGap;
            }
            row.push_back(std::move(placed));
        }
        part.addRow(row, above, below, gap);
    }
}

} // namespace

PaperSize paperSize(Paper paper)
{
    switch (paper) {
    case Paper::B5:
        return {516, 729, 182, 257};
    case Paper::A3:
        return {842, 1191, 297, 420};
    case Paper::Letter:
        return {612, 792, 215.9, 279.4};
    case Paper::A4:
        break;
    }
    return {595, 842, 210, 297};
}

render::Rect pageArea(const LayoutOptions &options)
{
    const PaperSize size = paperSize(options.paper);
    return {0, 0, size.width, size.height};
}

render::Rect contentArea(const LayoutOptions &options, const SheetMetrics &metrics)
{
    const render::Rect page = pageArea(options);
    const Margins &m = metrics.margins;
    return {page.x + m.left, page.y + m.top, page.width - m.left - m.right,
            page.height - m.top - m.bottom - metrics.footerHeight};
}

std::vector<SheetPage> layOut(const std::vector<SheetContent> &sheets, const LayoutOptions &options,
                              const SheetMetrics &metrics)
{
    std::vector<SheetPage> pages;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const SheetContent &sheet = sheets[i];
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

PagePlaces pagePlaces(const LayoutOptions &options, const SheetMetrics &metrics)
{
    PagePlaces places;
    places.page = pageArea(options);
    const render::Rect content = contentArea(options, metrics);
    places.content = content;
    places.numberSize = metrics.numberType;
    const double left = content.left();
    const double w = content.width;

    HeadingPlaces &heading = places.heading;
    double y = content.top() + metrics.titleType;
    heading.title = {{left, y}, metrics.titleType, true, w};
    y += metrics.subtitleType * 1.6;
    heading.subtitle = {{left, y}, metrics.subtitleType, false, w};
    // 名前 ____ 日付 ____ 点数 ____ / N on one line, the name taking the most room.
    y += metrics.fieldType * 2.6;
    const struct
    {
        std::u16string_view label;
        double end; // share of the line where its blank ends
    } fields[] = {{u"名前", 0.52}, {u"日付", 0.76}, {u"点数", 0.92}};
    double x = left;
    for (std::size_t i = 0; i < heading.fields.size(); ++i) {
        const double blankEnd = left + w * fields[i].end;
        heading.fields[i] = {fields[i].label, {{x, y}, metrics.fieldType, false, 0}, blankEnd};
        x = blankEnd + 14;
    }
    heading.outOf = {{left + w * 0.92 + 4, y}, metrics.fieldType, false, 0};
    heading.rule = {left, content.right(), y + metrics.fieldType * 1.2, metrics.ruleThickness};

    KeyHeadingPlaces &key = places.keyHeading;
    const double keyY = content.top() + metrics.titleType;
    key.heading = {{left, keyY}, metrics.titleType, true, 0};
    key.titleGap = metrics.titleType;
    key.titleSize = metrics.subtitleType;
    key.titleRight = content.right();
    key.rule = {left, content.right(), keyY + metrics.titleType * 0.6, metrics.ruleThickness};

    FooterPlaces &footer = places.footer;
    footer.baseline = content.bottom() + metrics.footerHeight;
    footer.size = metrics.footerType;
    footer.centre = content.centerX();
    footer.left = left;
    footer.sourceWidth = w * 0.4;
    footer.right = content.right();
    return places;
}

} // namespace kazumiru::worksheet
