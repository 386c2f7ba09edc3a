#include "worksheet/textbook_drawing.h"

#include "platform/qt/qt_canvas.h"
#include "render/textbook_layout.h"
#include "worksheet/panel_area.h"

#include <QPainter>

namespace kazumiru::worksheet {

namespace {

render::TextbookStyle mainLineStyle(std::u16string_view japaneseFamily)
{
    render::TextbookStyle style;
    style.points = geometry::mainPoints;
    style.japaneseFamily = japaneseFamily;
    return style;
}

// The block's baseline stands at 0: the area is where the ink and the line boxes reach.
render::Rect blockArea(const render::TextbookBlock &block)
{
    return {0, -block.baseline, block.width, block.height};
}

} // namespace

render::Rect textbookArea(const std::vector<MathBox> &boxes, double wrapWidth,
                          std::u16string_view japaneseFamily)
{
    const render::QtFontMetrics metrics(nullptr);
    return blockArea(render::layTextbook(boxes, metrics, mainLineStyle(japaneseFamily), wrapWidth));
}

double textbookMainLineTop()
{
    // Where a panel's main line has its top above its baseline, so numbers stand alike.
    return -0.8 * mainLineEm;
}

void drawTextbook(QPainter &painter, const QRectF &target, const std::vector<MathBox> &boxes,
                  double wrapWidth, std::u16string_view japaneseFamily)
{
    if (target.isEmpty())
        return;
    const QTransform page = painter.worldTransform();
    render::QtCanvas canvas(painter);
    const render::TextbookBlock block
        = render::layTextbook(boxes, canvas.metrics(), mainLineStyle(japaneseFamily), wrapWidth);
    const render::Rect area = blockArea(block);
    if (!area.isEmpty()) {
        painter.translate(target.topLeft());
        painter.scale(target.width() / area.width, target.height() / area.height);
        painter.translate(-area.x, -area.y);
        render::paintTextbook(canvas, block, {0, -block.baseline}, render::black);
    }
    painter.setWorldTransform(page);
}

std::u16string_view textbookJapaneseFamily(const Worksheet &sheet)
{
    return sheet.primarySchool ? render::textbookPrimaryFamily : render::textbookJapaneseFamily;
}

} // namespace kazumiru::worksheet
