#pragma once

#include "notation/notation_boxes.h"
#include "render/shapes.h"
#include "worksheet/textbook_area.h"
#include "worksheet/worksheet.h"

#include <QRectF>

#include <vector>

class QPainter;

namespace kazumiru::worksheet {

// A problem set as a textbook sets it, in the same pixels as a panel's used area (its main
// line at the panel's main-line size), so a sheet places and scales it as it does a panel.
// wrapWidth: where a plain line wraps, in those pixels.
render::Rect textbookArea(const std::vector<MathBox> &boxes, double wrapWidth,
                          std::u16string_view japaneseFamily);

// Draws that area into target (the same shape, any size) in black ink.
void drawTextbook(QPainter &painter, const QRectF &target, const std::vector<MathBox> &boxes,
                  double wrapWidth, std::u16string_view japaneseFamily);

// The one Japanese face of a sheet set as a textbook: BIZ UD明朝, Klee One for 小学.
std::u16string_view textbookJapaneseFamily(const Worksheet &sheet);

} // namespace kazumiru::worksheet
