#pragma once

#include "panel_layout.h"
#include "typesetter.h"

#include <QFont>
#include <QList>
#include <QRectF>
#include <QString>
#include <QTransform>

#include <array>

class QPaintDevice;

// What the panel renderer puts on a side of the panel, worked out from the slot texts as a
// whole: which rule is a fraction bar and which an overline, where each glyph's baseline
// lies. The slot texts stay as the typesetters wrote them; only their drawing is decided here.
namespace kazumiru::render::marks {

struct Glyph
{
    QString text;
    QPointF baseline; // where the glyph's origin goes, in panel pixels
    QTransform stretch; // a root sign grown up to a raised overline
};

struct SlotMarks
{
    QFont font;
    QRectF box; // the slot's own box: opaque slots fill it, and it cuts the text at its sides
    bool opaque = false;
    QList<Glyph> glyphs;
    QList<QRectF> rules; // bars and overlines
};

// A large root sign over a fraction: strokes filling its blank column, its top meeting the
// fraction's overline.
struct LargeSign
{
    double left = 0; // the blank column's left edge
    double right = 0; // where the overline begins
    double top = 0; // the overline's top
    double bottom = 0;
    double thickness = 1; // the overline's
    double column = 0;
};

struct SideMarks
{
    std::array<SlotMarks, 6> slots;
    QList<LargeSign> signs; // one for each "r[" of the question, in reading order
};

// Type sizes are points on a 96 dpi panel; a device of another resolution (a PDF page, a
// printer) gets the size that keeps the same number of panel pixels.
QFont panelFont(const QString &family, double points, const QPaintDevice *device);

QString slotText(const DisplayValue &display, Side side, int index);

// panelPixels: drawn 1:1 onto a 96 dpi raster, where glyphs are hinted to its pixels.
SideMarks markSide(const DisplayValue &display, Side side, const PanelLayout &layout,
                   bool rootSignShown, const QPaintDevice *device, bool panelPixels);

} // namespace kazumiru::render::marks
