#include "slot_label.h"

#include "full_width.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace kazumiru {

namespace {

// Bars and overlines are drawn as rules across their whole cell, so that neighbouring
// columns join in any face.
constexpr QChar barChar = u'―';
constexpr QChar rootChar = u'√';

double cellWidth(QChar c, double column)
{
    return isNarrow(c.unicode()) ? column / 2 : column;
}

} // namespace

SlotLabel::SlotLabel(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SlotLabel::setText(const QString &text)
{
    if (text == content)
        return;
    content = text;
    fitToText();
    update();
}

void SlotLabel::setTextColor(const QColor &color)
{
    if (color == ink)
        return;
    ink = color;
    update();
}

void SlotLabel::setOpaque(const QColor &background)
{
    fill = background;
    update();
}

void SlotLabel::setAutoSize(bool on)
{
    autoSizing = on;
    fitToText();
}

void SlotLabel::setFaceName(const QString &family)
{
    if (font().family() == family)
        return;
    QFont f = font();
    f.setFamily(family);
    setFont(f);
}

void SlotLabel::setPointSize(double points)
{
    if (points <= 0 || font().pointSizeF() == points)
        return;
    QFont f = font();
    f.setPointSizeF(points);
    setFont(f);
}

double SlotLabel::columnWidth() const
{
    // One em at the label's type size: what a full-width character advances in a
    // fixed-pitch Japanese face, and independent of how the face was substituted.
    return font().pointSizeF() * logicalDpiY() / 72.0;
}

int SlotLabel::lineHeight() const
{
    return int(std::lround(columnWidth()));
}

double SlotLabel::cellLeft(int index) const
{
    const double column = columnWidth();
    double x = 0;
    for (int i = 0; i < index && i < content.size(); ++i)
        x += cellWidth(content.at(i), column);
    return x;
}

double SlotLabel::textExtent() const
{
    return cellLeft(int(content.size()));
}

void SlotLabel::fitToText()
{
    if (autoSizing)
        resize(int(std::ceil(textExtent())), lineHeight());
}

void SlotLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fitToText();
    QWidget::changeEvent(event);
}

void SlotLabel::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    if (fill.isValid())
        painter.fillRect(rect(), fill);
    if (content.isEmpty())
        return;
    painter.setPen(ink);
    const QFontMetricsF metrics(font());
    const QRectF bar = metrics.boundingRect(barChar);
    const double barHeight = std::max(1.0, bar.height());
    const double column = columnWidth();
    const double ascent = metrics.ascent();
    // Only the exposed cells are drawn: a size-following label of a very long line is far
    // wider than the panel that cuts it off.
    const double exposedLeft = event->rect().left();
    const double exposedRight = event->rect().right() + 1;
    double x = 0;
    for (QChar c : content) {
        if (x >= exposedRight)
            break; // what does not fit is cut off, never wrapped
        if (x + column < exposedLeft) {
            x += cellWidth(c, column);
            continue;
        }
        const double cell = cellWidth(c, column);
        if (c == barChar) {
            painter.fillRect(QRectF(x, ascent + bar.top(), cell, barHeight), ink);
        } else if (c == rootChar) {
            // The sign's ink ends at its cell's right edge, where the overline begins.
            const QRectF glyph = metrics.boundingRect(c);
            painter.drawText(QPointF(x + cell - glyph.right(), ascent), QString(c));
        } else if (c != u' ' && c != u'\u3000') {
            const double advance = metrics.horizontalAdvance(c);
            painter.drawText(QPointF(x + (cell - advance) / 2, ascent), QString(c));
        }
        x += cell;
    }
}

} // namespace kazumiru
