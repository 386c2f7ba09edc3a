#pragma once

#include "notation/typesetter.h"
#include "render/canvas.h"
#include "render/panel_layout.h"

#include <string>
#include <vector>

// The panel's drawing on a canvas: the scene's slots marked and drawn in their stacking
// order, the large root signs, the printed header. Every front end paints the panel here.
namespace kazumiru::render {

// Something printed on the panel's surface, beneath every slot: its text's top-left corner at
// (x, y) in a size that never scales.
struct PrintedText
{
    std::u16string text;
    double points = 0;
    int x = 0;
    int y = 0;
};

// What the panel shows.
struct SceneView
{
    const DisplayValue *display = nullptr;
    bool questionVisible = true;
    bool rootSignVisible = false;
    bool answerVisible = true;
    bool answerBlue = true;
    std::vector<PrintedText> header;
};

struct PaintOptions
{
    bool question = true; // the question panel (with its root sign)
    bool answer = true;
    bool header = true;
    Color background = panelYellow; // invalid: no background
    Color ink = Color::none(); // valid: every slot and the header in this colour
    bool fitToWidth = true; // a side too wide is drawn smaller, down to minimumFit
};

// The face the header is printed in.
Face headerFace(double points);

// The factor a side's slots are drawn at (1, or down to minimumFit for a line too long).
double fitFactor(const DisplayValue &display, Side side, const PanelLayout &layout);

void paintScene(Canvas &canvas, const SceneView &scene, const PanelLayout &layout,
                const PaintOptions &options);

// The box the chosen panels' slot texts (and the header, when asked for) cover; empty when
// they show nothing.
Rect sceneExtent(const FontMetrics &metrics, const SceneView &scene, const PanelLayout &layout,
                 const PaintOptions &options);

} // namespace kazumiru::render
