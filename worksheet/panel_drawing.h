#pragma once

#include "worksheet/panel_area.h"

#include <QRectF>

class QPainter;

namespace kazumiru::worksheet {

// Draws the used area of one panel (usedArea) into target (the same shape, any size) in black
// ink on whatever lies beneath, through the panel's renderer: the one place a sheet draws a
// problem.
void drawPanel(QPainter &painter, const QRectF &target, const DisplayValue &display, PanelSide side,
               int panelWidth);

} // namespace kazumiru::worksheet
