#pragma once

#include "panel_layout.h"
#include "typesetter.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// The display panel's one renderer. The window's panel, kazumiru-check --png, the worksheets
// and the editor's preview all paint through it, so they show the same pixels.
//
//   PanelScene scene = sceneFor(display, true);       // both panels, the answer in blue
//   QImage image = renderPanel(scene, {977, 441});     // the panel at scale 1, header included
//
//   // A worksheet cell: only the question, black ink, fitted into a rectangle of the page.
//   RenderOptions ink;
//   ink.answer = false;
//   ink.header = false;
//   ink.background = QColor();                         // leave the paper as it is
//   ink.ink = Qt::black;
//   paintFitted(painter, cellRect, sceneFor(display, false), ink);
//
// Units: paintPanel draws in panel pixels from the panel's top-left corner at (0, 0); scale
// the painter to draw larger or smaller, or pass a larger layout to lay the panel out as the
// window does at that size. Type sizes are points on a 96 dpi panel on every paint device.
// Needs a QGuiApplication (the offscreen platform will do) for the fonts; never a window.
namespace kazumiru::render {

// Something printed on the panel's surface, beneath every slot: the problem-number and the
// count header. The top-left corner of the text is at (x, y); the size never scales.
struct HeaderPrint
{
    QString text;
    double points = 0;
    int x = 0;
    int y = 0;
};

// The headers as the window prints them, for a panel of the given width.
HeaderPrint numberHeader(qint64 questionNo);
HeaderPrint countHeader(double questionTotal, int panelWidth);

// What the display panel shows.
struct PanelScene
{
    DisplayValue display; // both panels' slot texts and faces, and the large root sign
    bool questionVisible = true; // mon(0) to mon(5)
    bool rootSignVisible = false; // mon(6)
    bool answerVisible = true; // kota(0) to kota(5)
    bool answerBlue = true; // the answer in blue, as a run shows it; black for the title pair
    QList<HeaderPrint> header;
};

// A scene of one typeset pair with both panels shown and the sign as the typesetter left it.
PanelScene sceneFor(const DisplayValue &display, bool answerBlue);

struct RenderOptions
{
    bool question = true; // draw the question panel (with its root sign)
    bool answer = true; // draw the answer panel
    bool header = true; // draw the printed header
    QColor background = QColor(255, 255, 128); // the panel's colour; invalid: draw no background
    QColor ink; // valid: every slot and the header in this colour (black on paper)
    // A panel whose widest slot would be cut at the right edge is drawn smaller, one factor
    // for all its slots, down to minimumFit; beyond that it is cut.
    bool fitToWidth = true;
};

inline constexpr double minimumFit = geometry::minimumFit;

// The factor a side's slots are drawn at (1, or down to minimumFit for a line too long).
double fitFactor(const DisplayValue &display, Side side, const PanelLayout &layout);

// Left edges, in panel pixels, of the columns the typesetter left blank for the large root
// signs, one for each "r[" of the question in reading order.
QList<double> rootSignColumnLefts(const DisplayValue &display, const PanelLayout &layout);

// Paints the scene as the panel of this layout shows it, in panel pixels.
void paintPanel(QPainter &painter, const PanelScene &scene, const PanelLayout &layout,
                const RenderOptions &options = {});

// The box, in panel pixels of the layout, that the chosen panels' slot texts (and the header,
// when asked for) cover; empty when they show nothing.
QRectF sceneExtent(const PanelScene &scene, const PanelLayout &layout,
                   const RenderOptions &options = {});

// Lays the scene out on a panel of scale 1, and paints what the options choose scaled to fit
// the target rectangle (aspect kept, centred vertically, flush left).
void paintFitted(QPainter &painter, const QRectF &target, const PanelScene &scene,
                 const RenderOptions &options = {});

// The panel of the given size as an image, laid out as the window lays out a panel of that
// size.
QImage renderPanel(const PanelScene &scene, QSize panel, const RenderOptions &options = {});

} // namespace kazumiru::render
