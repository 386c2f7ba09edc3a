#include "worksheet/sheet_layout.h"

#include "notation/panel_geometry.h"

#include <algorithm>
#include <map>
#include <utility>

namespace kazumiru::worksheet {

namespace {

// No slot starts further left on the panel than this: a used area's left edge is never less.
constexpr int smallestSlotLeft
    = std::min(*std::min_element(geometry::questionLefts.begin(), geometry::questionLefts.end()),
               *std::min_element(geometry::answerLefts.begin(), geometry::answerLefts.end()));

// Every problem on a page is set at one size, the widest one's, but none smaller than this share
// of its full size for another's sake: one still too wide goes smaller on its own.
constexpr double smallestPageScale = 0.8;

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

// One side's cell in a column: its left edge from the column's and its width, in points.
struct Cell
{
    PanelSide side;
    double left;
    double width;
};

// One row placed at a page's scale, its panels' tops from the main line.
struct PlacedRow
{
    std::vector<PlacedProblem> problems;
    double above = 0;
    double below = 0;
    double height() const { return above + below; }
};

class PartLayout
{
public:
    PartLayout(const SheetContent &content, const std::vector<PanelSide> &sides, bool keyPart,
               const LayoutOptions &options, const SheetMetrics &sizes)
        : sheet(content), metrics(sizes), key(keyPart), textbook(setAsTextbook(content, options)),
          area(contentArea(options, sizes)), columns(std::clamp(options.columns, 1, 2))
    {
        columnWidth = (area.width - metrics.gutter * (columns - 1)) / columns;
        // Pupils work under the problems; the key and problems with their answers need no room.
        const bool room = !key && sides.size() == 1;
        gap = metrics.mainLine * (room ? metrics.writingRoom : metrics.rowGap);
        cells = layOutCells(sides, columnWidth - metrics.numberWidth);
        const std::size_t count = sheet.problems.size();
        for (std::size_t first = 0; first < count; first += std::size_t(columns)) {
            double need = 1;
            for (std::size_t p = first; p < std::min(count, first + std::size_t(columns)); ++p)
                for (const Cell &cell : cells)
                    need = std::min(need, fullSizeShare(p, cell));
            rowNeeds.push_back(need);
        }
    }

    // Fills pages row by row, each row whole on one page. No page that follows another is left
    // holding one row: the page before takes it in, its problems and the room between them
    // down to the smallest size, or else gives it a row of its own to keep it company. A key's
    // last two pages share their rows evenly.
    void addPages(std::vector<SheetPage> &pages, int sheetIndex)
    {
        std::vector<std::vector<std::size_t>> plan;
        for (std::size_t row = 0; row < rowNeeds.size(); ++row) {
            if (!plan.empty()) {
                std::vector<std::size_t> grown = plan.back();
                grown.push_back(row);
                if (fits(grown, plan.size() == 1)) {
                    plan.back() = std::move(grown);
                    continue;
                }
            }
            plan.push_back({row});
        }
        if (plan.size() >= 2 && plan.back().size() == 1) {
            std::vector<std::size_t> merged = plan[plan.size() - 2];
            merged.push_back(plan.back().front());
            for (double scale = pageScale(merged); scale >= smallestPageScale - 1e-9;
                 scale -= 0.02) {
                if (height(merged, scale, scale) <= room(plan.size() == 2)) {
                    plan.pop_back();
                    plan.back() = std::move(merged);
                    scales[plan.size() - 1] = scale;
                    break;
                }
            }
        }
        if (plan.empty())
            plan.emplace_back(); // a sheet without problems still has its heading's page
        if (!key && plan.size() >= 2 && plan.back().size() == 1
            && plan[plan.size() - 2].size() > 2) {
            plan.back().insert(plan.back().begin(), plan[plan.size() - 2].back());
            plan[plan.size() - 2].pop_back();
        }
        if (key && plan.size() >= 2)
            balanceLastPages(plan);
        for (std::size_t i = 0; i < plan.size(); ++i) {
            const auto chosen = scales.find(i);
            const bool shrunk = chosen != scales.end();
            const double scale = shrunk ? chosen->second : pageScale(plan[i]);
            const double pageGap = shrunk ? gap * scale : gap;
            // Every page of a key says so: a teacher picks it out of the pile at a glance.
            pages.push_back({sheetIndex, key, i == 0 || key, {}});
            double y = top(i == 0);
            for (std::size_t row : plan[i]) {
                PlacedRow placed = placeRow(row, scale);
                for (PlacedProblem &problem : placed.problems) {
                    problem.numberBaseline.y += y + placed.above;
                    for (PlacedPanel &panel : problem.panels)
                        panel.target.y += y + placed.above;
                    pages.back().problems.push_back(std::move(problem));
                }
                y += placed.height() + pageGap;
            }
        }
    }

private:
    // Beside its question, every answer gets the room the widest answer needs at full size; when
    // the widest question and the widest answer cannot both have theirs, the room is shared in
    // their proportion, so both are set at the same size. A plain line counts at most a third
    // of the room: it wraps.
    std::vector<Cell> layOutCells(const std::vector<PanelSide> &sides, double region)
    {
        if (sides.size() == 1)
            return {{sides.front(), metrics.numberWidth, region}};
        const double room = region - metrics.besideGap;
        double question = 0;
        double answer = 0;
        for (std::size_t i = 0; i < sheet.problems.size(); ++i) {
            question = std::max(question, naturalWidth(i, PanelSide::Question, room / 3));
            answer = std::max(answer, naturalWidth(i, PanelSide::Answer, room / 3));
        }
        double answerWidth = answer;
        if (question + answer > room && question + answer > 0)
            answerWidth = room * answer / (question + answer);
        const double least = std::min(room / 5, metrics.mainLine * 2);
        answerWidth = std::clamp(answerWidth, least, room - least);
        const double questionWidth = room - answerWidth;
        return {{PanelSide::Question, metrics.numberWidth, questionWidth},
                {PanelSide::Answer, metrics.numberWidth + questionWidth + metrics.besideGap,
                 answerWidth}};
    }

    double pointsPerPixel(double scale) const { return scale * metrics.mainLine / mainLineEm; }

    int panelWidthFor(double width, double scale) const
    {
        // The panel as wide as the room at that size: a line as long as the paper allows is drawn
        // whole, and only a longer one shrinks or is cut as the panel does. A textbook's line
        // wraps at the room itself: it has no slot lefts.
        return int(width / pointsPerPixel(scale)) + (textbook ? 0 : smallestSlotLeft);
    }

    double naturalWidth(std::size_t problem, PanelSide side, double wrap) const
    {
        return sideArea(sheet, problem, side, panelWidthFor(wrap, 1), textbook).area.width
            * pointsPerPixel(1);
    }

    // The share of its full size a side can be set at in its cell.
    double fullSizeShare(std::size_t problem, const Cell &cell) const
    {
        const double width = naturalWidth(problem, cell.side, cell.width);
        return width > cell.width ? cell.width / width : 1;
    }

    // The size every problem on a page of these rows is set at: the widest one's, down to the
    // smallest share.
    double pageScale(const std::vector<std::size_t> &rows) const
    {
        double scale = 1;
        for (std::size_t row : rows)
            scale = std::min(scale, rowNeeds[row]);
        return std::max(scale, smallestPageScale);
    }

    double top(bool first) const
    {
        if (key)
            return area.top() + metrics.keyHeadingHeight;
        return area.top() + (first ? metrics.headingHeight : 0);
    }
    double room(bool first) const { return area.bottom() - top(first); }

    double height(const std::vector<std::size_t> &rows, double scale, double gapScale = 1)
    {
        double total = gap * gapScale * double(rows.size() - 1);
        for (std::size_t row : rows)
            total += placeRow(row, scale).height();
        return total;
    }

    bool fits(const std::vector<std::size_t> &rows, bool first)
    {
        return height(rows, pageScale(rows)) <= room(first);
    }

    // Moves rows from the last page but one onto the last until the two hold as many as can be.
    void balanceLastPages(std::vector<std::vector<std::size_t>> &plan)
    {
        const std::size_t last = plan.size() - 1;
        const bool firstPage = last == 1;
        std::vector<std::size_t> both = plan[last - 1];
        both.insert(both.end(), plan[last].begin(), plan[last].end());
        for (std::size_t onLast = both.size() / 2; onLast > plan[last].size(); --onLast) {
            const auto split = both.end() - std::ptrdiff_t(onLast);
            const std::vector<std::size_t> before(both.begin(), split);
            const std::vector<std::size_t> after(split, both.end());
            if (fits(before, firstPage) && fits(after, false)) {
                plan[last - 1] = before;
                plan[last] = after;
                scales.erase(last - 1);
                return;
            }
        }
    }

    PlacedRow placeRow(std::size_t row, double scale)
    {
        const auto at = std::make_pair(row, scale);
        if (const auto known = placedRows.find(at); known != placedRows.end())
            return known->second;
        PlacedRow placed;
        placed.below = metrics.mainLine; // the number's line
        const std::size_t first = row * std::size_t(columns);
        for (int c = 0; c < columns && first + std::size_t(c) < sheet.problems.size(); ++c) {
            const double left = area.left() + c * (columnWidth + metrics.gutter);
            PlacedProblem problem;
            problem.problem = int(first) + c;
            problem.numberBaseline = {left, metrics.mainLine * 0.8};
            for (const Cell &cell : cells) {
                const int panelWidth = panelWidthFor(cell.width, scale);
                const auto [used, mainTop]
                    = sideArea(sheet, first + std::size_t(c), cell.side, panelWidth, textbook);
                const double s = std::min(pointsPerPixel(scale), cell.width / used.width);
                const double above = (mainTop - used.top()) * s;
                placed.above = std::max(placed.above, above);
                placed.below = std::max(placed.below, (used.bottom() - mainTop) * s);
                problem.panels.push_back(
                    {cell.side,
                     {left + cell.left, -above, used.width * s, used.height * s},
                     panelWidth});
            }
            placed.problems.push_back(std::move(problem));
        }
        placedRows.emplace(at, placed);
        return placed;
    }

    const SheetContent &sheet;
    const SheetMetrics &metrics;
    bool key;
    bool textbook;
    render::Rect area;
    int columns;
    double columnWidth = 0;
    double gap = 0;
    std::vector<Cell> cells;
    std::vector<double> rowNeeds; // the share of full size each row's widest side allows
    std::map<std::size_t, double> scales; // pages set smaller, gaps too, to take a last row in
    std::map<std::pair<std::size_t, double>, PlacedRow> placedRows;
};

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
            PartLayout(sheet, {PanelSide::Question, PanelSide::Answer}, false, options, metrics)
                .addPages(pages, int(i));
        else
            PartLayout(sheet, {PanelSide::Question}, false, options, metrics)
                .addPages(pages, int(i));
        if (options.answers == Answers::Key)
            PartLayout(sheet, {PanelSide::Answer}, true, options, metrics).addPages(pages, int(i));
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
