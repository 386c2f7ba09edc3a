/*
 * Builds a readable snapshot of each slot from the scene and the layout. slotViews asks slotView
 * for the slots in stacking order; text, face and box come from the shared mark and layout
 * helpers, while the large root sign is put together here.
 */
#include "render/slot_view.h"

#include "notation/column_grid.h"
#include "render/design_faces.h"
#include "render/panel_marks.h"

#include <algorithm>
#include <cmath>

namespace kazumiru::render {

std::u16string SlotView::name() const
{
    std::u16string n = ref.side == Side::Question ? u"mon_" : u"kota_";
    n += char16_t(u'0' + ref.index);
    return n;
}

double SlotView::cellLeft(int index) const
{
    // A negative index would turn into a huge size_t, so it is raised to 0 before the cast.
    return geometry::cellLeft(text, std::size_t(std::max(0, index)), column());
}

double SlotView::textExtent() const
{
    return geometry::textExtent(text, column());
}

SlotView slotView(const PanelScene &scene, const PanelLayout &layout, SlotRef ref)
{
    SlotView view;
    view.ref = ref;
    const DisplayValue &display = scene.display;
    if (ref.side == Side::Question && ref.index == rootSignSlot) {
        const SlotPlace &sign = layout.rootSign;
        const std::vector<double> lefts = rootSignColumnLefts(display, layout);
        // With no blank column in the question, the sign falls back to the left edge of the main
        // line.
        const double left = lefts.empty() ? layout.question[mainLine].topLeft.x : lefts.back();
        view.text = u"√";
        view.face = {std::u16string(faces::mincho), sign.points};
        view.box = {double(std::lround(left)), double(sign.topLeft.y), double(sign.width),
                    double(sign.height)};
        view.shown = scene.rootSignVisible;
        // Leaves before the colour is set, so the sign keeps the default and stays black.
        return view;
    }
    const SlotPlace &place = layout.slot(ref.side, ref.index);
    view.text = marks::slotText(display, ref.side, ref.index);
    view.face = marks::slotFace(display, ref.side, ref.index, place);
    view.box = slotBox(place, view.text);
    view.shown = ref.side == Side::Question ? scene.questionVisible : scene.answerVisible;
    view.blue = ref.side == Side::Answer && scene.answerBlue;
    return view;
}

std::vector<SlotView> slotViews(const PanelScene &scene, const PanelLayout &layout)
{
    std::vector<SlotView> views;
    views.reserve(lineStacking.size() + 1);
    for (const SlotRef &ref : lineStacking)
        views.push_back(slotView(scene, layout, ref));
    // The root sign goes last because it is the topmost slot.
    views.push_back(slotView(scene, layout, {Side::Question, rootSignSlot}));
    return views;
}

} // namespace kazumiru::render
