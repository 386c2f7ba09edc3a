#include "panel_marks.h"

#include "fonts.h"
#include "panel_renderer.h"
#include "slot_cells.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace kazumiru::render::marks {

namespace {

constexpr char16_t barChar = u'―'; // fraction bars and overlines
constexpr char16_t rootChar = u'√';
constexpr char16_t minusChar = u'－'; // its stroke is the face's mathematical axis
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

struct Slot
{
    const SlotPlace *place = nullptr;
    QString text;
    QFont font; // for the device drawn on
    QFont inkFont; // the same on the 96 dpi panel, to find its glyphs' ink
    std::optional<QFontMetricsF> metrics;
    std::vector<SlotCell> cells;
    std::vector<double> shift; // vertical offset of each half column's glyphs
    double baseline = 0;

    double halfWidth() const { return place->column() / 2; }
    double x(int half) const { return place->topLeft.x() + half * halfWidth(); }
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
    QRectF ink(QStringView glyph) const
    {
        return glyph.size() == 1 ? metrics->boundingRect(glyph.front())
                                 : metrics->tightBoundingRect(glyph.toString());
    }
    QStringView glyphOf(const SlotCell &c) const
    {
        return QStringView(text).mid(c.cell.index, c.cell.length);
    }
    double ruleThickness() const
    {
        return std::max(1.0, metrics->boundingRect(QChar(barChar)).height());
    }
};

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

// Where a glyph's ink really is, found by drawing it: a brush face's "－" has a tail below its
// stroke, and its "√" rises to a point left of its flourish, which a bounding box cannot tell.
struct InkPoints
{
    QPointF topRight; // the topmost ink, its right end, from the glyph's origin
    double tipThickness = 1; // how far the ink goes down from there
    double strokeMiddle = 0; // the middle of the rows where the glyph is thickest, from its origin
    double bottom = 0; // the lowest ink's lower edge, from the origin
    double right = 0; // the rightmost ink's right edge, from the origin
};

// Found on the panel's own pixels for a glyph drawn there as it is (hinted), or on its outline
// drawn `fine` times larger for paper, a scaled painter or a grown sign, which show the outline
// as it is: a join placed to the panel's whole pixels would miss it there.
InkPoints inkPoints(const QFont &panelSize, QStringView glyph, int fine)
{
    static QHash<QString, InkPoints> known;
    const QString key = panelSize.key() + u'|' + glyph.toString() + u'|' + QString::number(fine);
    if (const auto found = known.constFind(key); found != known.constEnd())
        return *found;
    QFont font = panelSize;
    font.setPointSizeF(panelSize.pointSizeF() * fine);
    const QFontMetricsF metrics(font);
    const int size = int(std::ceil(metrics.height() + metrics.maxWidth())) + 4;
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.setDotsPerMeterX(int(std::lround(geometry::panelDpi / 0.0254)));
    image.setDotsPerMeterY(image.dotsPerMeterX());
    image.fill(Qt::transparent);
    const QPointF origin(2, 2 + metrics.ascent());
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(origin, glyph.toString());
    }
    InkPoints points;
    std::vector<int> rowInk(std::size_t(size), 0);
    int top = -1;
    int bottom = -1;
    auto dark = [&](int x, int y) {
        return qAlpha(reinterpret_cast<const QRgb *>(image.constScanLine(y))[x]) >= 128;
    };
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x)
            rowInk[std::size_t(y)] += dark(x, y) ? 1 : 0;
        if (rowInk[std::size_t(y)] > 0) {
            top = top < 0 ? y : top;
            bottom = y;
        }
    }
    if (top < 0) {
        known.insert(key, points);
        return points;
    }
    // The top right: the rightmost ink near the top, where a brush sign's flourish ends.
    const int band = top + std::max(2, (bottom - top) / 6);
    int right = -1;
    for (int y = top; y <= band; ++y) {
        for (int x = size - 1; x > right; --x) {
            if (dark(x, y)) {
                right = x;
                break;
            }
        }
    }
    // The stroke's thickness across the last panel pixel, not at its very point.
    const int probe = std::max(0, right - fine / 2);
    int y = top;
    while (y < size && !dark(probe, y))
        ++y;
    const int strokeTop = y;
    while (y < size && dark(probe, y))
        ++y;
    points.topRight = QPointF(right + 1 - origin.x(), top - origin.y()) / fine;
    points.tipThickness = std::max(fine, y - strokeTop) / double(fine);
    const auto thickest = std::max_element(rowInk.begin(), rowInk.end());
    int from = int(thickest - rowInk.begin());
    int to = from;
    auto thick = [&](int row) { return rowInk[std::size_t(row)] * 2 >= *thickest; };
    while (from > 0 && thick(from - 1))
        --from;
    while (to + 1 < size && thick(to + 1))
        ++to;
    points.strokeMiddle = ((from + to + 1) / 2.0 - origin.y()) / fine;
    points.bottom = (bottom + 1 - origin.y()) / fine;
    int rightmost = right;
    for (int row = top; row <= bottom; ++row) {
        for (int x = size - 1; x > rightmost; --x) {
            if (dark(x, row)) {
                rightmost = x;
                break;
            }
        }
    }
    points.right = (rightmost + 1 - origin.x()) / fine;
    known.insert(key, points);
    return points;
}

// A root sign's ink ends at its cell's right edge: found as its overline's start is.
double rootRight(const Slot &slot, QStringView glyph, int fine)
{
    return fine == 1 ? slot.ink(glyph).right() : inkPoints(slot.inkFont, glyph, fine).right;
}

// Where an exponent character is drawn: its glyph's origin, and the half column of the main
// line it stands over.
struct Raised
{
    double origin = 0;
    int mainHalf = 0;
};

// The first cell of a slot at or after a UTF-16 index of its text.
std::vector<SlotCell>::const_iterator cellFrom(const Slot &slot, std::size_t index)
{
    return std::lower_bound(slot.cells.begin(), slot.cells.end(), qsizetype(index),
                            [](const SlotCell &c, qsizetype i) { return c.cell.index < i; });
}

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
        const qsizetype end = qsizetype(place.exponentIndex) + qsizetype(place.exponentLength);
        for (auto c = cellFrom(exponents, place.exponentIndex);
             c != exponents.cells.end() && c->cell.index < end; ++c) {
            columns += c->first != u' ' ? 1 : 0;
            if (!blank(c->first))
                chars.push_back(std::size_t(c - exponents.cells.begin()));
        }
        const auto reserved = cellFrom(main, place.mainIndex);
        if (chars.empty() || reserved == main.cells.end()
            || reserved->cell.index != qsizetype(place.mainIndex))
            continue; // beyond what is ever seen: drawn on its own slot's widths
        auto glyph = [&](std::size_t j) { return exponents.glyphOf(exponents.cells[chars[j]]); };
        std::optional<double> baseRight;
        if (reserved != main.cells.begin()) {
            const SlotCell &base = *(reserved - 1);
            const double baseLeft = main.place->topLeft.x() + base.cell.left;
            if (base.first == barChar || base.first == rootChar) {
                baseRight = baseLeft + base.cell.width;
            } else if (!blank(base.first)) {
                const QString shown = main.glyphOf(base).toString();
                baseRight = baseLeft
                    + (base.cell.width - main.metrics->horizontalAdvance(shown)) / 2
                    + main.ink(shown).right();
            } else if (lastRight && std::size_t(base.cell.index) >= lastFrom
                       && std::size_t(base.cell.index) < lastTo) {
                baseRight = lastRight; // an exponent of an exponent goes on after it
            }
        }
        double inkRight = 0; // where the next character's ink may begin
        if (baseRight) {
            inkRight = *baseRight + gap;
        } else {
            // Without a base the first character is centred in the reserved column's first half.
            const QString first = glyph(0).toString();
            inkRight = main.place->topLeft.x() + reserved->cell.left
                + (cell - exponents.metrics->horizontalAdvance(first)) / 2
                + exponents.ink(first).left();
        }
        // The characters of one exponent follow each other by their ink, as a number reads.
        for (std::size_t j = 0; j < chars.size(); ++j) {
            const QRectF ink = exponents.ink(glyph(j));
            const double origin = inkRight + (j == 0 ? 0 : innerGap) - ink.left();
            inkRight = origin + ink.right();
            const double middle = origin + ink.center().x() - main.place->topLeft.x();
            raised[chars[j]] = Raised {origin, int(std::floor(middle / main.halfWidth()))};
        }
        lastRight = inkRight;
        lastFrom = place.mainIndex;
        lastTo = place.mainIndex + columns;
    }
    return raised;
}

QString faceOf(const DisplayValue &display, Side side, int index)
{
    // The bar lines keep the brush face whatever the line holds.
    if (index > exponentLine)
        return gyosho;
    const PanelValue &panel = side == Side::Question ? display.question : display.answer;
    return QString::fromStdU16String(std::u16string(faceName(panel.face)));
}

} // namespace

QFont panelFont(const QString &family, double points, const QPaintDevice *device)
{
    const int dpi = device ? device->logicalDpiY() : 0;
    return designFont(family, dpi > 0 ? points * geometry::panelDpi / dpi : points);
}

QString slotText(const DisplayValue &display, Side side, int index)
{
    const PanelValue &panel = side == Side::Question ? display.question : display.answer;
    return QString::fromStdU16String(panel.slots[std::size_t(index)]);
}

SideMarks markSide(const DisplayValue &display, Side side, const PanelLayout &layout,
                   bool rootSignShown, const QPaintDevice *device, bool panelPixels)
{
    // How finely to find a glyph's ink: on the pixels it is drawn to, or on its outline.
    const int fine = panelPixels ? 1 : outlineFine;
    const double f = layout.fontScale;
    const double gap = 3 * f; // clear space between a fraction bar and the ink beside it
    // Nothing beyond this is ever seen, however small a long line is drawn.
    const double reach = layout.panel.width() / minimumFit;
    std::array<Slot, 6> slots;
    for (int i = 0; i < slotCount; ++i) {
        Slot &s = slots[std::size_t(i)];
        s.place = &layout.slot(side, i);
        s.text = slotText(display, side, i);
        s.font = panelFont(faceOf(display, side, i), s.place->points, device);
        s.inkFont = designFont(faceOf(display, side, i), s.place->points);
        s.metrics.emplace(s.font, device);
        s.baseline = s.place->topLeft.y() + s.metrics->ascent();
        const double half = s.halfWidth();
        forEachCell(s.text, s.place->column(), [&](const Cell &cell) {
            if (s.place->topLeft.x() + cell.left > reach)
                return false;
            s.cells.push_back({cell, int(std::lround(cell.left / half)),
                               std::max(1, int(std::lround(cell.width / half))),
                               s.text.at(cell.index).unicode()});
            return true;
        });
        s.shift.assign(s.cells.empty() ? 0 : std::size_t(s.cells.back().half + 2), 0.0);
    }
    SideMarks out;
    for (int i = 0; i < slotCount; ++i) {
        const Slot &s = slots[std::size_t(i)];
        const double width = s.place->followsText ? std::ceil(textExtent(s.text, s.place->column()))
                                                  : s.place->width;
        out.slots[std::size_t(i)].box = QRectF(s.place->topLeft, QSizeF(width, s.place->height));
        out.slots[std::size_t(i)].opaque = s.place->opaque;
        out.slots[std::size_t(i)].font = s.font;
    }

    // Fraction bars stand on the face's mathematical axis, level with the stroke of "－", and
    // push a numerator up or a denominator down until their ink keeps clear of the bar.
    Slot &main = slots[mainLine];
    const double axis
        = main.baseline + inkPoints(main.inkFont, QStringView(&minusChar, 1), fine).strokeMiddle;
    const double barThickness = main.ruleThickness();
    const double barTop = axis - barThickness / 2;
    const double barBottom = axis + barThickness / 2;
    const std::vector<Run> bars = barRuns(main);
    for (const Run &bar : bars) {
        Slot &upper = slots[upperLine];
        double lowest = -1e9;
        cellsIn(upper, bar, [&](const SlotCell &c) {
            if (c.first != barChar)
                lowest = std::max(lowest, upper.baseline + upper.ink(upper.glyphOf(c)).bottom());
        });
        const double up = std::max(0.0, lowest - (barTop - gap));
        Slot &lower = slots[lowerLine];
        double highest = 1e9;
        cellsIn(lower, bar, [&](const SlotCell &c) {
            if (c.first != barChar)
                highest = std::min(highest, lower.baseline + lower.ink(lower.glyphOf(c)).top());
        });
        const double down = std::max(0.0, barBottom + gap - highest);
        for (int i : {int(upperLine), int(upperBarLine)})
            slots[std::size_t(i)].setShift(bar.from, bar.to, -up);
        for (int i : {int(lowerLine), int(lowerBarLine)})
            slots[std::size_t(i)].setShift(bar.from, bar.to, down);
    }
    for (const SlotCell &c : main.cells) {
        if (c.first == barChar)
            out.slots[mainLine].rules.append(
                QRectF(main.x(c.half), barTop, c.halves * main.halfWidth(), barThickness));
    }

    const std::vector<std::optional<Raised>> raised = placeExponents(
        side == Side::Question ? display.question : display.answer, main, slots[exponentLine]);

    std::array<std::vector<bool>, 6> drawnAsOverline;
    for (int s = 0; s < slotCount; ++s)
        drawnAsOverline[std::size_t(s)].assign(slots[std::size_t(s)].cells.size(), false);

    // A fraction under a large root sign has its overline over its bar columns on the main
    // line, whatever an earlier fraction left the upper bar line's text at; the sign's top
    // meets the overline's left end.
    if (side == Side::Question) {
        const Slot &over = slots[upperBarLine];
        const Slot &lower = slots[lowerLine];
        const QList<double> signLefts = rootSignColumnLefts(display, layout);
        for (std::size_t i = 0; i < display.rootSignPlaces.size(); ++i) {
            const RootSignPlace &place = display.rootSignPlaces[i];
            const qsizetype end = qsizetype(place.overlineIndex) + qsizetype(place.overlineLength);
            for (auto c = cellFrom(over, place.overlineIndex);
                 c != over.cells.end() && c->cell.index < end; ++c)
                drawnAsOverline[upperBarLine][std::size_t(c - over.cells.begin())] = true;
            const auto sign = cellFrom(main, place.mainIndex);
            if (sign == main.cells.end() || sign->cell.index != qsizetype(place.mainIndex))
                continue; // beyond what is ever seen
            const int from = sign->half + sign->halves;
            const int to = from + 2 * int(place.overlineLength);
            const double t = over.ruleThickness();
            const double top = over.baseline + over.shiftAt(from)
                + over.metrics->boundingRect(QChar(barChar)).top();
            // On the bar line's own left edge, as its text would stand there.
            const double left = over.x(from);
            if (place.overlineLength > 0)
                out.slots[upperBarLine].rules.append(QRectF(left, top, over.x(to) - left, t));
            if (rootSignShown)
                out.signs.append(
                    {signLefts.at(qsizetype(i)), left, top,
                     lower.place->topLeft.y() + lower.place->height + lower.shiftAt(from), t,
                     main.place->column()});
        }
    }

    // Overlines begin where their root sign's stroke ends, at its top, in the face's rule
    // thickness.
    std::array<QHash<std::size_t, QTransform>, 6> stretched; // root signs by cell
    for (int s = 0; s < slotCount; ++s) {
        const int l = radicandLine[std::size_t(s)];
        if (l < 0)
            continue;
        Slot &over = slots[std::size_t(s)];
        const Slot &line = slots[std::size_t(l)];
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
            if (std::any_of(inRun.begin(), inRun.end(),
                            [&](std::size_t k) { return drawnAsOverline[std::size_t(s)][k]; }))
                continue;
            for (std::size_t k : inRun)
                drawnAsOverline[std::size_t(s)][k] = true;
            // The sign's ink ends at its cell's right edge; its stroke rises to a point at or a
            // little left of it, where the overline begins, as thick as the stroke there.
            const QStringView signGlyph = line.glyphOf(*sign);
            const double signBase = line.baseline + line.shiftAt(sign->half);
            InkPoints signInk = inkPoints(line.inkFont, signGlyph, fine);
            double t = std::min(line.ruleThickness(), signInk.tipThickness);
            double signTop = signBase + signInk.topRight.y();
            double top = signTop;
            // A tall radicand lifts the overline, and the sign's stroke goes up to it.
            cellsIn(line, run, [&](const SlotCell &c) {
                top = std::min(top,
                               line.baseline + line.shiftAt(c.half)
                                   + line.ink(line.glyphOf(c)).top() - 2 * f - t);
            });
            if (l == mainLine) {
                // So does an exponent under it.
                const Slot &exponents = slots[exponentLine];
                for (std::size_t k = 0; k < exponents.cells.size(); ++k) {
                    const SlotCell &c = exponents.cells[k];
                    const int mainHalf = raised[k] ? raised[k]->mainHalf : c.half / 2;
                    if (mainHalf >= run.from && mainHalf < run.to && !blank(c.first))
                        top = std::min(top,
                                       exponents.baseline
                                           + exponents.ink(exponents.glyphOf(c)).top() - gap - t);
                }
            }
            const bool lifted = top < signTop - 0.5;
            if (lifted) {
                // The sign grows from its foot until its top meets the overline, drawn from
                // its outline; the overline, as thick as the grown stroke, keeps its clearance
                // from the ink.
                const double clearance = top + t;
                signInk = inkPoints(line.inkFont, signGlyph, outlineFine);
                t = std::min(line.ruleThickness(), signInk.tipThickness);
                signTop = signBase + signInk.topRight.y();
                const double foot = signBase + signInk.bottom;
                const double k = (foot - clearance) / (foot - signTop - t);
                t *= k;
                top = clearance - t;
                stretched[std::size_t(l)].insert(
                    std::size_t(sign - line.cells.begin()),
                    QTransform::fromTranslate(0, foot).scale(1, k).translate(0, -foot));
            }
            const double signRight = rootRight(line, signGlyph, lifted ? outlineFine : fine);
            // Off the panel's pixels the glyph is drawn from its outline, hinted or not, and
            // may end a pixel short of where it was found: the overline reaches into it.
            const double overlap = fine == 1 ? 0 : overlapFactor * t;
            const double start = line.x(run.from) - (signRight - signInk.topRight.x()) - overlap;
            // On the radicand's own grid, so the overline ends with its last column.
            const double end = line.x(run.to);
            out.slots[std::size_t(s)].rules.append(QRectF(start, top, end - start, t));
        }
    }

    // Everything else: glyphs centred in their cells, a root sign's ink ending at its cell's
    // right edge, where its overline begins; other rules across their whole cell.
    for (int i = 0; i < slotCount; ++i) {
        const Slot &s = slots[std::size_t(i)];
        SlotMarks &m = out.slots[std::size_t(i)];
        for (std::size_t k = 0; k < s.cells.size(); ++k) {
            const SlotCell &c = s.cells[k];
            if (blank(c.first) || (i == mainLine && c.first == barChar))
                continue;
            if (!drawnAsOverline[std::size_t(i)].empty() && drawnAsOverline[std::size_t(i)][k])
                continue;
            const double x = s.place->topLeft.x() + c.cell.left;
            const double y = s.baseline + s.shiftAt(c.half);
            if (c.first == barChar) {
                const QRectF bar = s.metrics->boundingRect(QChar(barChar));
                m.rules.append(QRectF(x, y + bar.top(), c.cell.width, s.ruleThickness()));
                continue;
            }
            const QString glyph = s.glyphOf(c).toString();
            if (i == exponentLine && raised[k]) {
                m.glyphs.append({glyph, QPointF(raised[k]->origin, y), {}});
                continue;
            }
            const bool grown = stretched[std::size_t(i)].contains(k);
            if (c.first == rootChar)
                m.glyphs.append(
                    {glyph,
                     QPointF(x + c.cell.width - rootRight(s, glyph, grown ? outlineFine : fine), y),
                     stretched[std::size_t(i)].value(k)});
            else
                m.glyphs.append(
                    {glyph,
                     QPointF(x + (c.cell.width - s.metrics->horizontalAdvance(glyph)) / 2, y),
                     {}});
        }
    }
    return out;
}

} // namespace kazumiru::render::marks
