/*
 * Lays a problem's boxes out in textbook style and pairs the block with the rectangle it fills,
 * measured from the baseline.
 */
#include "worksheet/textbook_area.h"

#include "worksheet/panel_area.h"

namespace kazumiru::worksheet {

render::TextbookStyle textbookSheetStyle(std::u16string_view japaneseFamily)
{
    render::TextbookStyle style;
    style.points = geometry::mainPoints;
    style.japaneseFamily = japaneseFamily;
    return style;
}

TextbookSide textbookSide(const std::vector<MathBox> &boxes, const render::FontMetrics &metrics,
                          double wrapWidth, std::u16string_view japaneseFamily)
{
    TextbookSide side;
    side.block = render::layTextbook(boxes, metrics, textbookSheetStyle(japaneseFamily), wrapWidth);
    // y grows downward from the baseline, so the top is negative: a block 50 high with its
    // baseline 30 down spans y = -30 to 20.
    side.area = {0, -side.block.baseline, side.block.width, side.block.height};
    return side;
}

double textbookMainLineTop()
{
    // Where a panel's main line has its top above its baseline, so numbers stand alike.
    return -0.8 * mainLineEm;
}

std::u16string_view textbookJapaneseFamily(bool primarySchool)
{
    return primarySchool ? render::textbookPrimaryFamily : render::textbookJapaneseFamily;
}

} // namespace kazumiru::worksheet
