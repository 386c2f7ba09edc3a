#pragma once

#include "notation/notation_boxes.h"
#include "render/font_metrics.h"
#include "render/textbook_layout.h"

#include <string_view>
#include <vector>

// A problem set as a textbook sets it, in the same pixels as a panel's used area (its main line
// at the panel's main-line size), so a sheet places and scales it as it does a panel. Every
// front end measures and draws it with its own faces through these.
namespace kazumiru::worksheet {

render::TextbookStyle textbookSheetStyle(std::u16string_view japaneseFamily);

// The laid-out side with its baseline at 0, and the area its ink and line boxes reach.
struct TextbookSide
{
    render::TextbookBlock block;
    render::Rect area;
};
// wrapWidth: where a plain line wraps, in those pixels.
TextbookSide textbookSide(const std::vector<MathBox> &boxes, const render::FontMetrics &metrics,
                          double wrapWidth, std::u16string_view japaneseFamily);

// The top of the main line in the same pixels: problems in a row stand on one baseline.
double textbookMainLineTop();

// The one Japanese face of a sheet set as a textbook: BIZ UD明朝, Klee One for 小学.
std::u16string_view textbookJapaneseFamily(bool primarySchool);

} // namespace kazumiru::worksheet
