#include "display_panel.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kazumiru {

DisplayPanel::DisplayPanel(QWidget *parent) : QWidget(parent)
{
    setAutoFillBackground(true);
}

void DisplayPanel::print(const QString &text, double points, int x, int y)
{
    printed.append({text, points, x, y});
    update();
}

void DisplayPanel::erasePrints()
{
    if (printed.isEmpty())
        return;
    printed.clear();
    update();
}

QString DisplayPanel::printedText() const
{
    QStringList texts;
    for (const Print &p : printed)
        texts.append(p.text);
    return texts.join(u'\n');
}

void DisplayPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    for (const Print &p : printed) {
        QFont f = font();
        f.setPointSizeF(p.points);
        painter.setFont(f);
        painter.drawText(QPointF(p.x, p.y + QFontMetricsF(f).ascent()), p.text);
    }
}

} // namespace kazumiru
