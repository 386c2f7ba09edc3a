#pragma once

#include "panel_geometry.h"
#include "typesetter.h"

#include <QRectF>

class QPainter;

namespace kazumiru::worksheet {

enum class PanelSide { Question, Answer };

// The part of a panel that a typeset value inks, in the panel's own pixels at design size:
// only the slots that hold more than blanks count, so a one-line problem is one line tall and
// a fraction takes its three lines.
//
// The panel is laid out panelWidth pixels wide at the design's height, as the window lays out
// a panel that much wider: type at its design size, and room for lines the design's panel
// would shrink or cut. Narrower than the design's panel counts as the design's.
QRectF usedArea(const DisplayValue &display, PanelSide side, int panelWidth);

// The top of a panel's main line in the same pixels: problems in a row stand on one line.
double mainLineTop(PanelSide side);
// The main line's type size in the same pixels: the size a sheet scales to its main line.
inline constexpr double mainLineEm = geometry::emPixels(geometry::mainPoints);

// Draws that used area of one panel into target (the same shape, any size) in black ink on
// whatever lies beneath, through the panel's renderer: the one place a sheet draws a problem.
void drawPanel(QPainter &painter, const QRectF &target, const DisplayValue &display, PanelSide side,
               int panelWidth);

} // namespace kazumiru::worksheet
