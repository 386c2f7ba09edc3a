#include "worksheet/panel_area.h"

#include "notation/column_grid.h"

#include <algorithm>

namespace kazumiru::worksheet {

namespace {

const render::PanelLayout &designLayout()
{
    static const render::PanelLayout layout = sheetPanelLayout(geometry::panelWidth);
    return layout;
}

render::Side renderSide(PanelSide side)
{
    return side == PanelSide::Question ? render::Side::Question : render::Side::Answer;
}

// Where the inked text of a side ends: the scene's extent takes a slot of set width as wide as
// its label, which on paper would leave a wide margin after every short problem.
double textRight(const DisplayValue &display, PanelSide side, const render::PanelLayout &layout)
{
    const PanelValue &value = side == PanelSide::Question ? display.question : display.answer;
    double right = 0;
    for (int i = 0; i < slotCount; ++i) {
        const std::u16string &text = value.slots[std::size_t(i)];
        if (render::allSpace(text))
            continue;
        const render::SlotPlace &place = layout.slot(renderSide(side), i);
        right = std::max(right, place.topLeft.x + geometry::textExtent(text, place.column()));
    }
    return right;
}

} // namespace

render::PanelLayout sheetPanelLayout(int panelWidth)
{
    return render::panelLayout(
        render::PixelSize {std::max(panelWidth, geometry::panelWidth), geometry::panelHeight});
}

render::RenderOptions paperInk(PanelSide side)
{
    render::RenderOptions options;
    options.question = side == PanelSide::Question;
    options.answer = side == PanelSide::Answer;
    options.header = false;
    options.background = render::Color::none();
    options.ink = render::black;
    return options;
}

render::Rect usedArea(const DisplayValue &display, PanelSide side, int panelWidth)
{
    const render::PanelLayout layout = sheetPanelLayout(panelWidth);
    render::Rect area
        = render::slotsExtent(render::sceneFor(display, false), layout, paperInk(side));
    if (!area.isEmpty()) {
        // A line too long for the panel is drawn smaller or cut there, as the panel shows it.
        area.setRight(std::min(area.right(), textRight(display, side, layout)));
        return area;
    }
    // Nothing to ink still takes the main line, so that every problem keeps its place.
    const render::SlotPlace &main = designLayout().slot(renderSide(side), mainLine);
    return {double(main.topLeft.x), double(main.topLeft.y), main.column(), double(main.height)};
}

double mainLineTop(PanelSide side)
{
    return designLayout().slot(renderSide(side), mainLine).topLeft.y;
}

} // namespace kazumiru::worksheet
