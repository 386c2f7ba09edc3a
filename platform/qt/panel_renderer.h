#pragma once

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_layout.h"
#include "render/panel_layout.h"
#include "render/panel_paint.h"

#include <QImage>
#include <QRectF>

class QPainter;

// The display panel's renderer on a QPainter, for the scene and options of the drawing core
// (render/panel_paint.h). The window's panel, kazumiru-check --png, the worksheets and the
// editor's preview all paint through it, and it paints the panel through the one canvas
// adapter (qt_canvas.h), so they show the same pixels.
//
//   PanelScene scene = sceneFor(display, true);       // both panels, the answer in blue
//   QImage image = renderPanel(scene, {977, 441});     // the panel at scale 1, header included
//
//   // A worksheet cell: only the question, black ink, fitted into a rectangle of the page.
//   RenderOptions ink;
//   ink.answer = false;
//   ink.header = false;
//   ink.background = Color::none();                    // leave the paper as it is
//   ink.ink = black;
//   paintFitted(painter, cellRect, sceneFor(display, false), ink);
//
// Units: paintPanel draws in panel pixels from the panel's top-left corner at (0, 0); scale
// the painter to draw larger or smaller, or pass a larger layout to lay the panel out as the
// window does at that size. Type sizes are points on a 96 dpi panel on every paint device.
// Needs a QGuiApplication (the offscreen platform will do) for the fonts; never a window.
namespace kazumiru::render {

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
