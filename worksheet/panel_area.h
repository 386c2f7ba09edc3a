#pragma once

#include "notation/panel_geometry.h"
#include "notation/typesetter.h"
#include "render/panel_layout.h"
#include "render/panel_paint.h"
#include "render/shapes.h"

// A panel on paper, in the drawing core's terms: which part of a panel a problem inks, and how
// a sheet draws it. Standard C++: the pages are laid out from it on every front end.
namespace kazumiru::worksheet {

enum class PanelSide { Question, Answer };

// The part of a panel that a typeset value inks, in the panel's own pixels at design size:
// only the slots that hold more than blanks count, so a one-line problem is one line tall and
// a fraction takes its three lines.
//
// The panel is laid out panelWidth pixels wide at the design's height, as the window lays out
// a panel that much wider: type at its design size, and room for lines the design's panel
// would shrink or cut. Narrower than the design's panel counts as the design's.
render::Rect usedArea(const DisplayValue &display, PanelSide side, int panelWidth);

// The top of a panel's main line in the same pixels: problems in a row stand on one line.
double mainLineTop(PanelSide side);
// The main line's type size in the same pixels: the size a sheet scales to its main line.
inline constexpr double mainLineEm = geometry::emPixels(geometry::mainPoints);

// The layout a sheet draws a panel of that width with.
render::PanelLayout sheetPanelLayout(int panelWidth);

// One side of the panel in black ink on the paper: no header, no panel colour.
render::RenderOptions paperInk(PanelSide side);

} // namespace kazumiru::worksheet
