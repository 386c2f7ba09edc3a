#include "panel_drawing.h"

#include "column_grid.h"
#include "panel_renderer.h"

#include <QColor>
#include <QPainter>

#include <algorithm>

namespace kazumiru::worksheet {

namespace {

render::PanelLayout layoutFor(int panelWidth)
{
    return render::panelLayout(
        QSize(std::max(panelWidth, geometry::panelWidth), geometry::panelHeight));
}

const render::PanelLayout &designLayout()
{
    static const render::PanelLayout layout = layoutFor(geometry::panelWidth);
    return layout;
}

render::Side renderSide(PanelSide side)
{
    return side == PanelSide::Question ? render::Side::Question : render::Side::Answer;
}

// One side of the panel in black ink on the paper: no header, no panel colour.
render::RenderOptions paperInk(PanelSide side)
{
    render::RenderOptions options;
    options.question = side == PanelSide::Question;
    options.answer = side == PanelSide::Answer;
    options.header = false;
    options.background = QColor();
    options.ink = Qt::black;
    return options;
}

} // namespace

// Where the inked text of a side ends: the renderer's extent takes a slot of set width as wide
// as its label, which on paper would leave a wide margin after every short problem.
double textRight(const DisplayValue &display, PanelSide side, const render::PanelLayout &layout)
{
    const PanelValue &value = side == PanelSide::Question ? display.question : display.answer;
    double right = 0;
    for (int i = 0; i < slotCount; ++i) {
        const std::u16string &text = value.slots[std::size_t(i)];
        if (QString::fromStdU16String(text).trimmed().isEmpty())
            continue;
        const render::SlotPlace &place = layout.slot(renderSide(side), i);
        right = std::max(right, place.topLeft.x + geometry::textExtent(text, place.column()));
    }
    return right;
}

QRectF usedArea(const DisplayValue &display, PanelSide side, int panelWidth)
{
    const render::PanelLayout layout = layoutFor(panelWidth);
    QRectF area = render::sceneExtent(render::sceneFor(display, false), layout, paperInk(side));
    if (!area.isEmpty()) {
        // A line too long for the panel is drawn smaller or cut there, as the panel shows it.
        area.setRight(std::min(area.right(), textRight(display, side, layout)));
        return area;
    }
    // Nothing to ink still takes the main line, so that every problem keeps its place.
    const render::SlotPlace &main = designLayout().slot(renderSide(side), mainLine);
    return QRectF(main.topLeft.x, main.topLeft.y, main.column(), main.height);
}

double mainLineTop(PanelSide side)
{
    return designLayout().slot(renderSide(side), mainLine).topLeft.y;
}

void drawPanel(QPainter &painter, const QRectF &target, const DisplayValue &display, PanelSide side,
               int panelWidth)
{
    const QRectF area = usedArea(display, side, panelWidth);
    if (area.isEmpty() || target.isEmpty())
        return;
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(target.width() / area.width(), target.height() / area.height());
    painter.translate(-area.topLeft());
    painter.setClipRect(area, Qt::IntersectClip);
    render::paintPanel(painter, render::sceneFor(display, false), layoutFor(panelWidth),
                       paperInk(side));
    painter.restore();
}

} // namespace kazumiru::worksheet
