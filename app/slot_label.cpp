/*
 * Holds one slot's text, colour and type, and measures it on the column grid from its point size
 * instead of from font metrics. A new text or a switch of auto-size refits the widget at once; a
 * new face or size goes through setFont and refits by way of the FontChange event. While auto-size
 * is off, refitting leaves the size alone.
 */
#include "slot_label.h"

#include "column_grid.h"
#include "fonts.h"
#include "panel_geometry.h"

#include <QEvent>

#include <cmath>

namespace kazumiru {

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
}

void SlotLabel::setTextColor(const QColor &color)
{
    ink = color;
}

void SlotLabel::setAutoSize(bool on)
{
    autoSizing = on;
    fitToText();
}

void SlotLabel::setFaceName(const QString &designName)
{
    const QString family = installedFamily(designName);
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
    // One em at the label's type size on the 96 dpi panel: what a full-width character
    // advances in a fixed-pitch Japanese face, however the face was substituted.
    return geometry::columnWidth(font().pointSizeF(), 1);
}

int SlotLabel::lineHeight() const
{
    return int(std::lround(columnWidth()));
}

double SlotLabel::cellLeft(int index) const
{
    // A negative index counts as 0; cast unclamped to std::size_t, -1 would become a huge index.
    return geometry::cellLeft(
        std::u16string_view(QStringView(content).utf16(), std::size_t(content.size())),
        std::size_t(std::max(0, index)), columnWidth());
}

double SlotLabel::textExtent() const
{
    return geometry::textExtent(
        std::u16string_view(QStringView(content).utf16(), std::size_t(content.size())),
        columnWidth());
}

void SlotLabel::fitToText()
{
    // The width is rounded up so that part of a pixel still has room: an extent of 40.2 gives 41.
    if (autoSizing)
        resize(int(std::ceil(textExtent())), lineHeight());
}

void SlotLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange)
        fitToText();
    QWidget::changeEvent(event);
}

} // namespace kazumiru
