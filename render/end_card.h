#pragma once

// The end card on the panel ("おわり" and the count under it), in the greetings' face and
// sizes, which scale with the panel as they do.
#include "render/canvas.h"
#include "render/font_metrics.h"
#include "render/panel_layout.h"

#include <string_view>

namespace kazumiru::render {

struct EndCardLine
{
    Face face;
    double top = 0; // from the panel's top
    double height = 0; // ascent and descent
};

// The title a little above the middle, the count under it; both are centred across the panel.
struct EndCardPlaces
{
    EndCardLine title;
    EndCardLine count;
};

EndCardPlaces endCardPlaces(const FontMetrics &metrics, const PanelLayout &laidOut);

void paintEndCard(Canvas &canvas, std::u16string_view title, std::u16string_view count,
                  const PanelLayout &laidOut);

} // namespace kazumiru::render
