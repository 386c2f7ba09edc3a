#pragma once

#include "render/font_metrics.h"
#include "render/panel_layout.h"
#include "render/panel_paint.h"
#include "render/shapes.h"

#include <string>
#include <vector>

// The panel's slots under the design's names, as tests and tools read them. A view is worked
// out from the scene and the layout when it is asked for: the scene stays the only copy of
// what the panel shows.
namespace kazumiru::render {

struct SlotView
{
    SlotRef ref {Side::Question, 0};
    std::u16string text;
    Face face; // the design's face name, at its size on the 96 dpi panel
    Rect box; // in panel pixels; a slot that follows its text is as wide as its cells
    bool shown = false;
    bool blue = false; // black otherwise

    std::u16string name() const; // "mon_0" … "mon_6", "kota_0" … "kota_5"
    double column() const { return geometry::emPixels(face.points); } // one full-width column
    // Left edge, from the slot's left, of the character at index i of its text.
    double cellLeft(int index) const;
    double textExtent() const; // the grid width of the whole text
};

// mon(6), the large root sign, stands in the blank column left for the last sign.
SlotView slotView(const PanelScene &scene, const PanelLayout &layout, SlotRef ref);

// All thirteen, bottom of the stacking order first.
std::vector<SlotView> slotViews(const PanelScene &scene, const PanelLayout &layout);

} // namespace kazumiru::render
