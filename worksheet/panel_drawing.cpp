#include "panel_drawing.h"

#include "fonts.h"
#include "full_width.h"
#include "glyphs.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kazumiru::worksheet {

namespace {

// Where the window's slot labels stand on its panel at design size: left edge, top, label
// height and type size in pixels of one em.
struct SlotPlace
{
    double left;
    double top;
    double height;
    double em;
};
constexpr SlotPlace questionPlaces[slotCount] = {
    {20, 144, 64, 64}, {15, 116, 64, 64}, {15, 178, 64, 64},
    {12, 145, 41, 32}, {11, 88, 64, 64},  {11, 150, 64, 64},
};
constexpr SlotPlace answerPlaces[slotCount] = {
    {20, 304, 64, 64}, {16, 276, 64, 64}, {15, 338, 64, 64},
    {8, 305, 41, 32},  {11, 248, 64, 64}, {11, 310, 64, 64},
};
constexpr double rootSignTop = 113;
constexpr double rootSignWidth = 81;
constexpr double rootSignHeight = 128;
constexpr double rootSignEm = 128;

const SlotPlace &place(PanelSide side, int slot)
{
    return (side == PanelSide::Question ? questionPlaces : answerPlaces)[slot];
}

const PanelValue &panel(const DisplayValue &display, PanelSide side)
{
    return side == PanelSide::Question ? display.question : display.answer;
}

double cellWidth(char16_t c, double em)
{
    return isNarrow(c) ? em / 2 : em;
}

double gridExtent(const std::u16string &text, double em)
{
    double x = 0;
    for (char16_t c : text)
        x += cellWidth(c, em);
    return x;
}

bool inked(const std::u16string &text)
{
    return std::any_of(text.begin(), text.end(),
                       [](char16_t c) { return c != u' ' && c != u'\u3000'; });
}

QString faceFor(const DisplayValue &display, PanelSide side, int slot)
{
    // The bar lines are always in the brush face; the rest follow the panel's face.
    if (slot == upperBarLine || slot == lowerBarLine)
        return gyosho;
    return panel(display, side).face == SlotFace::Mincho ? mincho : gyosho;
}

// One slot as the window's slot label draws it: every character centred in its grid cell,
// bars as rules across the whole cell so that neighbours join, a root sign against its
// cell's right edge where the overline begins.
void drawSlot(QPainter &painter, QPointF topLeft, double em, const QString &family,
              const std::u16string &text)
{
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(em))));
    painter.setFont(font);
    const QFontMetricsF metrics(font, painter.device());
    const QRectF bar = metrics.boundingRect(QChar(glyphs::bar.front()));
    const double barHeight = std::max(1.0, bar.height());
    const double baseline = topLeft.y() + metrics.ascent();
    double x = topLeft.x();
    for (char16_t c : text) {
        const double cell = cellWidth(c, em);
        if (c == glyphs::bar.front()) {
            painter.fillRect(QRectF(x, baseline + bar.top(), cell, barHeight),
                             painter.pen().color());
        } else if (c == glyphs::rootMark.front()) {
            const QRectF ink = metrics.boundingRect(QChar(c));
            painter.drawText(QPointF(x + cell - ink.right(), baseline), QString(QChar(c)));
        } else if (c != u' ' && c != u'\u3000') {
            const double advance = metrics.horizontalAdvance(QChar(c));
            painter.drawText(QPointF(x + (cell - advance) / 2, baseline), QString(QChar(c)));
        }
        x += cell;
    }
}

} // namespace

QRectF usedArea(const DisplayValue &display, PanelSide side)
{
    const PanelValue &value = panel(display, side);
    QRectF area;
    for (int slot = 0; slot < slotCount; ++slot) {
        const std::u16string &text = value.slots[std::size_t(slot)];
        if (!inked(text))
            continue;
        const SlotPlace &p = place(side, slot);
        area |= QRectF(p.left, p.top, gridExtent(text, p.em), p.height);
    }
    if (side == PanelSide::Question && display.rootSign.visible)
        area |= QRectF(display.rootSign.left, rootSignTop, rootSignWidth, rootSignHeight);
    if (area.isEmpty()) {
        // Nothing to ink still takes the main line, so that every problem keeps its place.
        const SlotPlace &main = place(side, mainLine);
        area = QRectF(main.left, main.top, main.em, main.height);
    }
    return area;
}

double mainLineTop(PanelSide side)
{
    return place(side, mainLine).top;
}

void drawPanel(QPainter &painter, const QRectF &target, const DisplayValue &display, PanelSide side)
{
    const QRectF area = usedArea(display, side);
    const double scale = target.width() / area.width();
    auto toTarget = [&](double x, double y) {
        return QPointF(target.left() + (x - area.left()) * scale,
                       target.top() + (y - area.top()) * scale);
    };
    painter.save();
    painter.setPen(Qt::black);
    const PanelValue &value = panel(display, side);
    for (int slot = 0; slot < slotCount; ++slot) {
        const std::u16string &text = value.slots[std::size_t(slot)];
        if (!inked(text))
            continue;
        const SlotPlace &p = place(side, slot);
        drawSlot(painter, toTarget(p.left, p.top), p.em * scale, faceFor(display, side, slot),
                 text);
    }
    if (side == PanelSide::Question && display.rootSign.visible)
        drawSlot(painter, toTarget(display.rootSign.left, rootSignTop), rootSignEm * scale, mincho,
                 std::u16string(glyphs::rootMark));
    painter.restore();
}

} // namespace kazumiru::worksheet
