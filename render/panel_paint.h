#pragma once

#include "notation/typesetter.h"
#include "render/canvas.h"
#include "render/panel_layout.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The panel's drawing on a canvas: the scene's slots marked and drawn in their stacking
// order, the large root signs, the printed header. Every front end paints the panel here.
namespace kazumiru::render {

// Something printed on the panel's surface, beneath every slot: the problem-number and the
// count header. Its text's top-left corner is at (x, y) in a size that never scales.
struct HeaderPrint
{
    std::u16string text;
    double points = 0;
    int x = 0;
    int y = 0;
};

// The headers as the window prints them, for a panel of the given width.
// Where the headers stand on a panel of the given width: the number, the count, and the manual
// run's mark left of the count, where no number header reaches.
struct HeaderPlaces
{
    PixelPoint number;
    PixelPoint count;
    PixelPoint manualMark;
};
inline constexpr double numberHeaderPoints = 55;
inline constexpr double countHeaderPoints = 25; // the manual mark's too
HeaderPlaces headerPlaces(int panelWidth);

HeaderPrint numberHeader(std::int64_t questionNo);
HeaderPrint countHeader(double questionTotal, int panelWidth);

// What the display panel shows.
struct PanelScene
{
    DisplayValue display; // both panels' slot texts and faces, and the large root sign
    bool questionVisible = true; // mon(0) to mon(5)
    bool rootSignVisible = false; // mon(6)
    bool answerVisible = true; // kota(0) to kota(5)
    bool answerBlue = true; // the answer in blue, as a run shows it; black for the title pair
    std::vector<HeaderPrint> header;
};

// A scene of one typeset pair with both panels shown and the sign as the typesetter left it.
PanelScene sceneFor(const DisplayValue &display, bool answerBlue);

struct RenderOptions
{
    bool question = true; // draw the question panel (with its root sign)
    bool answer = true; // draw the answer panel
    bool header = true; // draw the printed header
    Color background = panelYellow; // the panel's colour; Color::none(): leave what lies beneath
    Color ink = Color::none(); // valid: every slot and the header in this colour (black on paper)
    // A panel whose widest slot would be cut at the right edge is drawn smaller, one factor
    // for all its slots, down to minimumFit; beyond that it is cut.
    bool fitToWidth = true;
};

// Nothing but white space, as a slot that shows nothing holds.
bool allSpace(std::u16string_view text);

// The face the header is printed in.
Face headerFace(double points);

// The factor a side's slots are drawn at (1, or down to minimumFit for a line too long).
double fitFactor(const DisplayValue &display, Side side, const PanelLayout &layout);

void paintScene(Canvas &canvas, const PanelScene &scene, const PanelLayout &layout,
                const RenderOptions &options);

// The box the chosen panels' slot texts and large root signs cover, without the header; empty
// when they show nothing. Needs no font metrics: a page that prints no header is laid out
// before any face is at hand.
Rect slotsExtent(const PanelScene &scene, const PanelLayout &layout, const RenderOptions &options);

// The box the chosen panels' slot texts (and the header, when asked for) cover; empty when
// they show nothing.
Rect sceneExtent(const FontMetrics &metrics, const PanelScene &scene, const PanelLayout &layout,
                 const RenderOptions &options);

} // namespace kazumiru::render
