#pragma once

#include "notation/notation_boxes.h"
#include "render/canvas.h"
#include "render/font_metrics.h"
#include "render/panel_layout.h"
#include "render/panel_paint.h"
#include "render/textbook_layout.h"

#include <vector>

// The panel's two sides set as a textbook, for a teacher who shows the class how the page will
// read: each side stands where the panel shows it, at its main line's type size, and follows
// the panel's fit: a plain line wraps at the panel's edge, a line of mathematics too long for
// it is drawn smaller, down to the panel's smallest fit, and cut there.
namespace kazumiru::render {

struct TextbookOnPanel
{
    TextbookBlock block;
    Point origin; // the block's top-left corner, before the fit
    double fit = 1; // drawn at this factor about the main line's middle, from the side's left
    Point fitCentre;
};

TextbookOnPanel textbookOnPanel(const FontMetrics &metrics, const PanelLayout &layout, Side side,
                                const std::vector<MathBox> &boxes, bool fitToWidth = true);

// Draws it in ink, cut at the panel's edges.
void paintTextbookOnPanel(Canvas &canvas, const PanelLayout &layout, const TextbookOnPanel &set,
                          Color ink);

// The lines a scene shows, as boxes.
struct TextbookLines
{
    std::vector<MathBox> question;
    std::vector<MathBox> answer;
};

// The scene as the panel shows it, its surface and header as ever, but the sides the options
// choose set as a textbook.
void paintTextbookScene(Canvas &canvas, const PanelScene &scene, const PanelLayout &layout,
                        const TextbookLines &lines, RenderOptions options = {});

} // namespace kazumiru::render
