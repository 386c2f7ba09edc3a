#include "render/panel_marks.h"

#include "notation/column_grid.h"
#include "notation/glyphs.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace kazumiru::render::marks {

namespace {

using geometry::Cell;

constexpr char16_t barChar = glyphs::bar[0]; // fraction bars and overlines
constexpr char16_t rootChar = glyphs::rootMark[0];
constexpr int outlineFine = 8;
constexpr double overlapFactor = 0.5;
// Clear space between a base's ink and its exponent's, and between the characters of one
// exponent, in main columns.
constexpr double exponentGap = 0.06;
constexpr double exponentInnerGap = 0.03;

// The line under each overline slot: the overline on the upper line covers a root on the main
// line, the upper bar line one in a numerator, the lower bar line one in a denominator.
constexpr std::array<int, 6> radicandLine = {-1, mainLine, -1, -1, upperLine, lowerLine};

bool blank(char16_t c)
{
    return c == u' ' || c == u'\u3000';
}

struct SlotCell
{
    Cell cell;
    int half; // first half column of the cell on its slot's grid
    int halves;
    char16_t first;
};

// One slot as the marks see it: its text on its grid, measured in its face.
struct Slot
{
    const SlotPlace *place = nullptr;
    const FontMetrics *metrics = nullptr;
    std::u16string_view text;
    Face face;
    std::vector<SlotCell> cells;
    std::vector<double> shift; // vertical offset of each half column's glyphs
    double baseline = 0;

    double halfWidth() const { return place->column() / 2; }
    double x(int half) const { return place->topLeft.x + half * halfWidth(); }
    double shiftAt(int half) const
    {
        return half >= 0 && std::size_t(half) < shift.size() ? shift[std::size_t(half)] : 0;
    }
    void setShift(int from, int to, double offset)
    {
        for (int h = std::max(0, from); h < to && std::size_t(h) < shift.size(); ++h)
            shift[std::size_t(h)] = offset;
    }
    // The glyph's own ink, not its line box.
    Rect ink(std::u16string_view glyph) const { return metrics->inkBox(face, glyph); }
    std::u16string_view glyphOf(const SlotCell &c) const
    {
        return text.substr(c.cell.index, c.cell.length);
    }
    double advance(std::u16string_view glyph) const { return metrics->advance(face, glyph); }
    double ruleThickness() const { return std::max(1.0, ink(glyphs::bar).height); }
    double barTop() const { return ink(glyphs::bar).top(); }
    InkPoints inkPoints(std::u16string_view glyph, int fine) const
    {
        return metrics->inkPoints(face, glyph, fine);
    }
};

using Slots = std::array<Slot, 6>;

struct Run
{
    int from; // half columns [from, to)
    int to;
};

std::vector<Run> barRuns(const Slot &slot)
{
    std::vector<Run> runs;
    for (const SlotCell &c : slot.cells) {
        if (c.first != barChar)
            continue;
        if (!runs.empty() && runs.back().to == c.half)
            runs.back().to = c.half + c.halves;
        else
            runs.push_back({c.half, c.half + c.halves});
    }
    return runs;
}

template<typename Visit> void cellsIn(const Slot &slot, const Run &run, Visit visit)
{
    for (const SlotCell &c : slot.cells) {
        if (c.half + c.halves > run.from && c.half < run.to && !blank(c.first))
            visit(c);
    }
}

// The first cell of a slot at or after a UTF-16 index of its text.
std::vector<SlotCell>::const_iterator cellFrom(const Slot &slot, std::size_t index)
{
    return std::lower_bound(slot.cells.begin(), slot.cells.end(), index,
                            [](const SlotCell &c, std::size_t i) { return c.cell.index < i; });
}

// What the parts below share while they mark one side.
struct Marking
{
    Slots slots;
    SideMarks out;
    int fine = 1; // how finely to find a glyph's ink: on its pixels, or on its outline
    double f = 1; // the font scale
    double gap = 0; // clear space between a fraction bar and the ink beside it
    std::array<std::vector<bool>, 6> drawnAsOverline; // cells drawn as part of an overline
    std::array<std::map<std::size_t, Transform>, 6> stretched; // grown root signs by cell

    // A root sign's ink ends at its cell's right edge: found as its overline's start is.
    double rootRight(const Slot &slot, std::u16string_view glyph, int atFine) const
    {
        return atFine == 1 ? slot.ink(glyph).right() : slot.inkPoints(glyph, atFine).right;
    }
};

Slots readSlots(const DisplayValue &display, Side side, const PanelLayout &layout,
                const FontMetrics &metrics)
{
    // Nothing beyond this is ever seen, however small a long line is drawn.
    const double reach = layout.panel.width / geometry::minimumFit;
    Slots slots;
    for (int i = 0; i < slotCount; ++i) {
        Slot &s = slots[std::size_t(i)];
        s.place = &layout.slot(side, i);
        s.metrics = &metrics;
        s.text = slotText(display, side, i);
        s.face = slotFace(display, side, i, *s.place);
        s.baseline = s.place->topLeft.y + metrics.ascent(s.face);
        const double half = s.halfWidth();
        geometry::forEachCell(s.text, s.place->column(), [&](const Cell &cell) {
            if (s.place->topLeft.x + cell.left > reach)
                return false;
            s.cells.push_back({cell, int(std::lround(cell.left / half)),
                               std::max(1, int(std::lround(cell.width / half))),
                               s.text[cell.index]});
            return true;
        });
        s.shift.assign(s.cells.empty() ? 0 : std::size_t(s.cells.back().half + 2), 0.0);
    }
    return slots;
}

// Fraction bars stand on the face's mathematical axis, level with the stroke of "－", and push
// a numerator up or a denominator down until their ink keeps clear of the bar.
void placeBars(Marking &m)
{
    Slot &main = m.slots[mainLine];
    const MathConstants constants = main.metrics->mathConstants(main.face, m.fine);
    const double axis = main.baseline - constants.axisHeight;
    const double barThickness = constants.ruleThickness;
    const double barTop = axis - barThickness / 2;
    const double barBottom = axis + barThickness / 2;
    for (const Run &bar : barRuns(main)) {
        Slot &upper = m.slots[upperLine];
        double lowest = -1e9;
        cellsIn(upper, bar, [&](const SlotCell &c) {
            if (c.first != barChar)
                lowest = std::max(lowest, upper.baseline + upper.ink(upper.glyphOf(c)).bottom());
        });
        const double up = std::max(0.0, lowest - (barTop - m.gap));
        Slot &lower = m.slots[lowerLine];
        double highest = 1e9;
        cellsIn(lower, bar, [&](const SlotCell &c) {
            if (c.first != barChar)
                highest = std::min(highest, lower.baseline + lower.ink(lower.glyphOf(c)).top());
        });
        const double down = std::max(0.0, barBottom + m.gap - highest);
        for (int i : {int(upperLine), int(upperBarLine)})
            m.slots[std::size_t(i)].setShift(bar.from, bar.to, -up);
        for (int i : {int(lowerLine), int(lowerBarLine)})
            m.slots[std::size_t(i)].setShift(bar.from, bar.to, down);
    }
    for (const SlotCell &c : main.cells) {
        if (c.first == barChar)
            m.out.slots[mainLine].rules.push_back(
                {main.x(c.half), barTop, c.halves * main.halfWidth(), barThickness});
    }
}

// Where an exponent character is drawn: its glyph's origin, and the half column of the main
// line it stands over.
struct Raised
{
    double origin = 0;
    int mainHalf = 0;
};

// Each exponent's characters set together at the right top of its base, the main-line
// character before the column the pass reserved for it. Drawn on the exponent slot's own
// widths, each exponent would stand a quarter column further left for every one before it.
std::vector<std::optional<Raised>> placeExponents(const PanelValue &panel, const Slot &main,
                                                  const Slot &exponents)
{
    std::vector<std::optional<Raised>> raised(exponents.cells.size());
    const double cell = exponents.place->column();
    const double gap = exponentGap * main.place->column();
    const double innerGap = exponentInnerGap * main.place->column();
    // The previous exponent's ink and the main-line units it reserved.
    std::optional<double> lastRight;
    std::size_t lastFrom = 0;
    std::size_t lastTo = 0;
    for (const ExponentPlace &place : panel.exponents) {
        std::vector<std::size_t> chars;
        std::size_t columns = 0; // one reserved for every character raised, shown or blank
        const std::size_t end = place.exponentIndex + place.exponentLength;
        for (auto c = cellFrom(exponents, place.exponentIndex);
             c != exponents.cells.end() && c->cell.index < end; ++c) {
            columns += c->first != u' ' ? 1 : 0;
            if (!blank(c->first))
                chars.push_back(std::size_t(c - exponents.cells.begin()));
        }
        const auto reserved = cellFrom(main, place.mainIndex);
        if (chars.empty() || reserved == main.cells.end()
            || reserved->cell.index != place.mainIndex)
            continue; // beyond what is ever seen: drawn on its own slot's widths
        auto glyph = [&](std::size_t j) { return exponents.glyphOf(exponents.cells[chars[j]]); };
        std::optional<double> baseRight;
        if (reserved != main.cells.begin()) {
            const SlotCell &base = *(reserved - 1);
            const double baseLeft = main.place->topLeft.x + base.cell.left;
            if (base.first == barChar || base.first == rootChar) {
                baseRight = baseLeft + base.cell.width;
            } else if (!blank(base.first)) {
                const std::u16string_view shown = main.glyphOf(base);
                baseRight = baseLeft + (base.cell.width - main.advance(shown)) / 2
                    + main.ink(shown).right();
            } else if (lastRight && base.cell.index >= lastFrom && base.cell.index < lastTo) {
                baseRight = lastRight; // an exponent of an exponent goes on after it
            }
        }
        double inkRight = 0; // where the next character's ink may begin
        if (baseRight) {
            inkRight = *baseRight + gap;
        } else {
            // Without a base the first character is centred in the reserved column's first half.
            const std::u16string_view first = glyph(0);
            inkRight = main.place->topLeft.x + reserved->cell.left
                + (cell - exponents.advance(first)) / 2 + exponents.ink(first).left();
        }
        // The characters of one exponent follow each other by their ink, as a number reads.
        for (std::size_t j = 0; j < chars.size(); ++j) {
            const Rect ink = exponents.ink(glyph(j));
            const double origin = inkRight + (j == 0 ? 0 : innerGap) - ink.left();
            inkRight = origin + ink.right();
            const double middle = origin + ink.centerX() - main.place->topLeft.x;
            raised[chars[j]] = Raised {origin, int(std::floor(middle / main.halfWidth()))};
        }
        lastRight = inkRight;
        lastFrom = place.mainIndex;
        lastTo = place.mainIndex + columns;
    }
    return raised;
}

// A fraction under a large root sign has its overline over its bar columns on the main line,
// whatever an earlier fraction left the upper bar line's text at; the sign's top meets the
// overline's left end.
void placeLargeSigns(Marking &m, const DisplayValue &display, const PanelLayout &layout,
                     bool rootSignShown)
{
    const Slot &main = m.slots[mainLine];
    const Slot &over = m.slots[upperBarLine];
    const Slot &lower = m.slots[lowerLine];
    const std::vector<double> signLefts = rootSignColumnLefts(display, layout);
    for (std::size_t i = 0; i < display.rootSignPlaces.size(); ++i) {
        const RootSignPlace &place = display.rootSignPlaces[i];
        const std::size_t end = place.overlineIndex + place.overlineLength;
        for (auto c = cellFrom(over, place.overlineIndex);
             c != over.cells.end() && c->cell.index < end; ++c)
            m.drawnAsOverline[upperBarLine][std::size_t(c - over.cells.begin())] = true;
        const auto sign = cellFrom(main, place.mainIndex);
        if (sign == main.cells.end() || sign->cell.index != place.mainIndex)
            continue; // beyond what is ever seen
        const int from = sign->half + sign->halves;
        const int to = from + 2 * int(place.overlineLength);
        const double t = over.ruleThickness();
        const double top = over.baseline + over.shiftAt(from) + over.barTop();
        // On the bar line's own left edge, as its text would stand there.
        const double left = over.x(from);
        if (place.overlineLength > 0)
            m.out.slots[upperBarLine].rules.push_back({left, top, over.x(to) - left, t});
        if (rootSignShown)
            m.out.signs.push_back(
                {signLefts.at(i), left, top,
                 lower.place->topLeft.y + lower.place->height + lower.shiftAt(from), t,
                 main.place->column()});
    }
}

// The highest a radicand's ink (and an exponent over it) lets an overline of thickness t stand.
double radicandTop(const Marking &m, const std::vector<std::optional<Raised>> &raised, int l,
                   const Run &run, double top, double t)
{
    const Slot &line = m.slots[std::size_t(l)];
    cellsIn(line, run, [&](const SlotCell &c) {
        top = std::min(top,
                       line.baseline + line.shiftAt(c.half) + line.ink(line.glyphOf(c)).top()
                           - 2 * m.f - t);
    });
    if (l == mainLine) {
        const Slot &exponents = m.slots[exponentLine];
        for (std::size_t k = 0; k < exponents.cells.size(); ++k) {
            const SlotCell &c = exponents.cells[k];
            const int mainHalf = raised[k] ? raised[k]->mainHalf : c.half / 2;
            if (mainHalf >= run.from && mainHalf < run.to && !blank(c.first))
                top = std::min(top,
                               exponents.baseline + exponents.ink(exponents.glyphOf(c)).top()
                                   - m.gap - t);
        }
    }
    return top;
}

// Overlines begin where their root sign's stroke ends, at its top, in the face's rule
// thickness.
void placeOverlines(Marking &m, const std::vector<std::optional<Raised>> &raised)
{
    for (int s = 0; s < slotCount; ++s) {
        const int l = radicandLine[std::size_t(s)];
        if (l < 0)
            continue;
        Slot &over = m.slots[std::size_t(s)];
        const Slot &line = m.slots[std::size_t(l)];
        for (const Run &run : barRuns(over)) {
            const auto sign
                = std::find_if(line.cells.begin(), line.cells.end(), [&](const SlotCell &c) {
                      return c.first == rootChar && c.half + c.halves == run.from;
                  });
            if (sign == line.cells.end())
                continue; // a large sign's, drawn above, or drawn cell by cell below
            std::vector<std::size_t> inRun;
            for (std::size_t k = 0; k < over.cells.size(); ++k) {
                const SlotCell &c = over.cells[k];
                if (c.half >= run.from && c.half < run.to)
                    inRun.push_back(k);
            }
            std::vector<bool> &drawn = m.drawnAsOverline[std::size_t(s)];
            if (std::any_of(inRun.begin(), inRun.end(), [&](std::size_t k) { return drawn[k]; }))
                continue;
            for (std::size_t k : inRun)
                drawn[k] = true;
            // The sign's ink ends at its cell's right edge; its stroke rises to a point at or a
            // little left of it, where the overline begins, as thick as the stroke there.
            const std::u16string_view signGlyph = line.glyphOf(*sign);
            const double signBase = line.baseline + line.shiftAt(sign->half);
            InkPoints signInk = line.inkPoints(signGlyph, m.fine);
            double t = std::min(line.ruleThickness(), signInk.tipThickness);
            double signTop = signBase + signInk.topRight.y;
            // A tall radicand lifts the overline, and the sign's stroke goes up to it; so does
            // an exponent under it.
            double top = radicandTop(m, raised, l, run, signTop, t);
            const bool lifted = top < signTop - 0.5;
            if (lifted) {
                // The sign grows from its foot until its top meets the overline, drawn from
                // its outline; the overline, as thick as the grown stroke, keeps its clearance
                // from the ink.
                const double clearance = top + t;
                signInk = line.inkPoints(signGlyph, outlineFine);
                t = std::min(line.ruleThickness(), signInk.tipThickness);
                signTop = signBase + signInk.topRight.y;
                const double foot = signBase + signInk.bottom;
                const double k = (foot - clearance) / (foot - signTop - t);
                t *= k;
                top = clearance - t;
                m.stretched[std::size_t(l)][std::size_t(sign - line.cells.begin())]
                    = Transform::scaleAbout(0, foot, 1, k);
            }
            const double signRight = m.rootRight(line, signGlyph, lifted ? outlineFine : m.fine);
            // Off the panel's pixels the glyph is drawn from its outline, hinted or not, and
            // may end a pixel short of where it was found: the overline reaches into it.
            const double overlap = m.fine == 1 ? 0 : overlapFactor * t;
            const double start = line.x(run.from) - (signRight - signInk.topRight.x) - overlap;
            // On the radicand's own grid, so the overline ends with its last column.
            const double end = line.x(run.to);
            m.out.slots[std::size_t(s)].rules.push_back({start, top, end - start, t});
        }
    }
}

// Everything else: glyphs centred in their cells, a root sign's ink ending at its cell's right
// edge, where its overline begins; other rules across their whole cell.
void placeGlyphs(Marking &m, const std::vector<std::optional<Raised>> &raised)
{
    for (int i = 0; i < slotCount; ++i) {
        const Slot &s = m.slots[std::size_t(i)];
        SlotMarks &out = m.out.slots[std::size_t(i)];
        const std::vector<bool> &drawn = m.drawnAsOverline[std::size_t(i)];
        const std::map<std::size_t, Transform> &grown = m.stretched[std::size_t(i)];
        for (std::size_t k = 0; k < s.cells.size(); ++k) {
            const SlotCell &c = s.cells[k];
            if (blank(c.first) || (i == mainLine && c.first == barChar))
                continue;
            if (!drawn.empty() && drawn[k])
                continue;
            const double x = s.place->topLeft.x + c.cell.left;
            const double y = s.baseline + s.shiftAt(c.half);
            if (c.first == barChar) {
                out.rules.push_back({x, y + s.barTop(), c.cell.width, s.ruleThickness()});
                continue;
            }
            const std::u16string glyph(s.glyphOf(c));
            if (i == exponentLine && raised[k]) {
                out.glyphs.push_back({glyph, {raised[k]->origin, y}, {}});
                continue;
            }
            if (c.first == rootChar) {
                const auto stretch = grown.find(k);
                const bool isGrown = stretch != grown.end();
                out.glyphs.push_back(
                    {glyph,
                     {x + c.cell.width - m.rootRight(s, glyph, isGrown ? outlineFine : m.fine), y},
                     isGrown ? stretch->second : Transform {}});
            } else {
                out.glyphs.push_back({glyph, {x + (c.cell.width - s.advance(glyph)) / 2, y}, {}});
            }
        }
    }
}

} // namespace

std::u16string_view slotText(const DisplayValue &display, Side side, int index)
{
    const PanelValue &panel = side == Side::Question ? display.question : display.answer;
    return panel.slots[std::size_t(index)];
}

Face slotFace(const DisplayValue &display, Side side, int index, const SlotPlace &place)
{
    // The bar lines keep the brush face whatever the line holds.
    if (index > exponentLine)
        return {std::u16string(gyoshoFaceName), place.points};
    const PanelValue &panel = side == Side::Question ? display.question : display.answer;
    return {std::u16string(faceName(panel.face)), place.points};
}

SideMarks markSide(const DisplayValue &display, Side side, const PanelLayout &layout,
                   bool rootSignShown, const FontMetrics &metrics, bool panelPixels)
{
    Marking m;
    m.fine = panelPixels ? 1 : outlineFine;
    m.f = layout.fontScale;
    m.gap = 3 * m.f;
    m.slots = readSlots(display, side, layout, metrics);
    for (int i = 0; i < slotCount; ++i) {
        const Slot &s = m.slots[std::size_t(i)];
        SlotMarks &out = m.out.slots[std::size_t(i)];
        out.box = slotBox(*s.place, s.text);
        out.opaque = s.place->opaque;
        out.face = s.face;
        m.drawnAsOverline[std::size_t(i)].assign(s.cells.size(), false);
    }
    placeBars(m);
    const std::vector<std::optional<Raised>> raised
        = placeExponents(side == Side::Question ? display.question : display.answer,
                         m.slots[mainLine], m.slots[exponentLine]);
    if (side == Side::Question)
        placeLargeSigns(m, display, layout, rootSignShown);
    placeOverlines(m, raised);
    placeGlyphs(m, raised);
    return std::move(m.out);
}

} // namespace kazumiru::render::marks
