/*
 * Paints a scene's question and answer slots, root signs and printed header with a QPainter, and
 * measures the area they cover. Each shown side is first marked as a whole, then its slots are
 * drawn in one stacking order shared by both sides, with the root signs last. Painting and
 * measuring use the same fit transform, so the measured box follows the shrunken text. Coordinates
 * are panel pixels until that transform, or the scaling that places a scene in a target rectangle,
 * is combined into the painter. Drawing code saves and restores the painter, so pens, clips and
 * transforms do not leak from one step into the next.
 */
#include "panel_renderer.h"

#include "fonts.h"
#include "panel_fit.h"
#include "panel_marks.h"
#include "problem_set.h"
#include "slot_cells.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kazumiru::render {

namespace {

const QColor answerBlue(0, 0, 255);

// Names one slot across both sides; the index picks the same slot in the layout and in the side's
// marks.
struct SlotRef
{
    Side side;
    int index;
};

// Bottom of the stacking order first: a later slot is drawn over the earlier ones.
constexpr SlotRef stackingOrder[] = {
    {Side::Question, 0}, {Side::Question, 1}, {Side::Question, 3}, {Side::Answer, 0},
    {Side::Answer, 1},   {Side::Answer, 2},   {Side::Answer, 3},   {Side::Question, 2},
    {Side::Question, 4}, {Side::Question, 5}, {Side::Answer, 4},   {Side::Answer, 5},
};

// A slot's box: a slot that follows its text is as wide as its text's cells.
QRectF slotBox(const SlotPlace &place, const QString &text)
{
    // The extent is rounded up, so text reaching 40.2 gets a box 41 wide and its last cell is not
    // cut by a fraction of a pixel.
    const double width
        = place.followsText ? std::ceil(textExtent(text, place.column())) : place.width;
    return QRectF(place.topLeft, QSizeF(width, place.height));
}

// The vertical middle of a side's main line: a panel drawn smaller shrinks towards it, so its
// slots keep their places relative to one another.
QPointF fitAnchor(const PanelLayout &layout, Side side)
{
    const SlotPlace &main = layout.slot(side, mainLine);
    // x is 0, so shrinking also pulls the slots towards the panel's left edge.
    return QPointF(0, main.topLeft.y() + main.height / 2.0);
}

QTransform fitTransform(const DisplayValue &display, Side side, const PanelLayout &layout,
                        bool fitToWidth)
{
    const double k = fitToWidth ? fitFactor(display, side, layout) : 1;
    if (k == 1)
        return {};
    const QPointF anchor = fitAnchor(layout, side);
    // Each QTransform call applies before the ones already there, so a point is moved to the
    // anchor, scaled, then moved back. With k = 0.8 and the anchor at y = 100, the point (50, 60)
    // lands on (40, 68).
    return QTransform::fromTranslate(anchor.x(), anchor.y())
        .scale(k, k)
        .translate(-anchor.x(), -anchor.y());
}

// Drawn smaller by the fit, a slot's text shrinks while a set width's end stays where it is.
void drawSlot(QPainter &painter, const marks::SlotMarks &slot, const SlotPlace &place,
              const QTransform &fit, const QColor &ink, const QColor &fill)
{
    painter.save();
    // The box is mapped by hand because the fill and the clip below are set before the fit is in
    // the painter; setting the fit earlier would shrink them twice.
    QRectF box = fit.mapRect(slot.box);
    if (slot.opaque && fill.isValid())
        painter.fillRect(box, fill);
    // For a slot of set width the clip gets its unshrunk right end back. A box from 100 to 500 at
    // k = 0.8 maps to 80 to 400, and the text may then run on to 500. The fill above keeps the
    // shrunken width.
    if (!place.followsText)
        box.setRight(slot.box.right());
    // A slot cuts its text at its sides; above and below, ink may reach past its box.
    painter.setClipRect(QRectF(box.left(), box.top() - box.height(), box.width(), 3 * box.height()),
                        Qt::IntersectClip);
    // Combined with the painter's transform, not put in its place, so a caller's own scaling and
    // translation stay in force.
    painter.setTransform(fit, true);
    painter.setFont(slot.font);
    painter.setPen(ink);
    for (const marks::Glyph &glyph : slot.glyphs) {
        if (glyph.stretch.isIdentity()) {
            painter.drawText(glyph.baseline, glyph.text);
            continue;
        }
        // The stretch belongs to this glyph; without the restore it would carry over to the
        // following glyphs and the rules.
        painter.save();
        painter.setTransform(glyph.stretch, true);
        painter.drawText(glyph.baseline, glyph.text);
        painter.restore();
    }
    for (const QRectF &rule : slot.rules)
        painter.fillRect(rule, ink);
    painter.restore();
}

// The large sign over a fraction, drawn as strokes so that it fills its blank column from the
// overline above the numerator down to the denominator, and its top meets the overline.
void drawRootSign(QPainter &painter, const marks::LargeSign &sign, const QColor &ink)
{
    const double t = sign.thickness;
    const double column = sign.column;
    const double x0 = sign.left;
    const double top = sign.top;
    const double bottom = sign.bottom;
    // Divides further down, so the sign's bottom must lie below its top.
    const double h = bottom - top;
    // The three points are shares of the column and the height. For a column of 40 and a height of
    // 100 from the origin, the tick runs from (4, 62) to (10.4, 55) and the foot stands at (20,
    // 100).
    const QPointF tickStart(x0 + 0.10 * column, top + 0.62 * h);
    const QPointF tickEnd(x0 + 0.26 * column, top + 0.55 * h);
    const QPointF foot(x0 + 0.50 * column, bottom);
    const double thick = 2.4 * t;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(ink, t, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(tickStart, tickEnd);
    // The filled shapes go without an outline, which would widen them by the pen.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ink);
    // The thick stroke down to the foot.
    painter.drawPolygon(QPolygonF(
        {tickEnd, tickEnd + QPointF(thick, -0.35 * thick), foot + QPointF(0.5 * thick, 0), foot}));
    // The thin stroke up to the overline: a band t thick, cut level with the overline.
    const double right = sign.right;
    // The horizontal width of a slanted band that measures t across. A run of 30 and a rise of 40
    // give a length of 50, so t = 2 makes dx 2.5.
    const double dx = t * std::hypot(right - foot.x(), h) / h;
    painter.drawPolygon(QPolygonF({foot, foot + QPointF(dx, 0), QPointF(right, top + t),
                                   QPointF(right, top), QPointF(right - dx, top)}));
    // A solid end where it meets the overline, however thin the overline.
    const double cap = std::max(t, 2.0);
    painter.drawRect(QRectF(right - std::max(dx, cap), top, std::max(dx, cap), cap));
    painter.restore();
}

// A valid ink in the options overrides both sides' colours; otherwise blue needs both the answer
// side and the scene's flag.
QColor inkFor(const PanelScene &scene, Side side, const RenderOptions &options)
{
    if (options.ink.isValid())
        return options.ink;
    return side == Side::Answer && scene.answerBlue ? answerBlue : QColor(Qt::black);
}

// A side needs the caller's option and the scene's own flag together.
bool sideShown(const PanelScene &scene, Side side, const RenderOptions &options)
{
    return side == Side::Question ? options.question && scene.questionVisible
                                  : options.answer && scene.answerVisible;
}

// The box starts at the print's top-left corner, matching paintPanel, which lowers the baseline by
// the ascent. A null painter means the font is sized and measured without a device.
QRectF headerBox(const HeaderPrint &print, const QPainter *painter)
{
    const QFont font
        = marks::panelFont(pGothic, print.points, painter ? painter->device() : nullptr);
    const QFontMetricsF metrics(font);
    return QRectF(print.x, print.y, metrics.horizontalAdvance(print.text), metrics.height());
}

} // namespace

HeaderPrint numberHeader(qint64 questionNo)
{
    return {u"No."_qs + panelNumber(double(questionNo)), 55, 50, 5};
}

HeaderPrint countHeader(double questionTotal, int panelWidth)
{
    // The x position counts back from the right edge: a panel 1000 wide puts the text at 823.
    return {u"全"_qs + panelNumber(questionTotal) + u"問"_qs, 25, panelWidth - 177, 35};
}

PanelScene sceneFor(const DisplayValue &display, bool blue)
{
    PanelScene scene;
    scene.display = display;
    // Painting consults the scene's flag, not the display's, so a caller may change it afterwards
    // without touching the typeset pair.
    scene.rootSignVisible = display.rootSign.visible;
    scene.answerBlue = blue;
    return scene;
}

double fitFactor(const DisplayValue &display, Side side, const PanelLayout &layout)
{
    return geometry::fitFactor(side == Side::Question ? display.question : display.answer,
                               side == Side::Question,
                               {layout.panel.width(), layout.scaleX, layout.fontScale});
}

// One left edge for each root sign place, in the order stored. The values are before the fit, so
// the caller has to map them.
QList<double> rootSignColumnLefts(const DisplayValue &display, const PanelLayout &layout)
{
    const SlotPlace &main = layout.question[mainLine];
    const QString text = marks::slotText(display, Side::Question, mainLine);
    QList<double> lefts;
    for (const RootSignPlace &place : display.rootSignPlaces)
        lefts.append(main.topLeft.x() + cellLeft(text, qsizetype(place.mainIndex), main.column()));
    return lefts;
}

void paintPanel(QPainter &painter, const PanelScene &scene, const PanelLayout &layout,
                const RenderOptions &options)
{
    // Done before the first font is made below.
    installFontSubstitutes();
    painter.save();
    const QRectF panel(QPointF(0, 0), QSizeF(layout.panel));
    // Intersecting keeps a clip the caller has set, such as the one from paintFitted.
    painter.setClipRect(panel, Qt::IntersectClip);
    if (options.background.isValid())
        painter.fillRect(panel, options.background);
    // The header goes down before the slots, so they are drawn over it, and the fit does not scale
    // it.
    if (options.header) {
        painter.setPen(options.ink.isValid() ? options.ink : QColor(Qt::black));
        for (const HeaderPrint &print : scene.header) {
            const QFont font = marks::panelFont(pGothic, print.points, painter.device());
            painter.setFont(font);
            // drawText takes a baseline, so the ascent, measured on the painter's device, turns
            // the print's top edge into one.
            painter.drawText(
                QPointF(print.x, print.y + QFontMetricsF(font, painter.device()).ascent()),
                print.text);
        }
    }
    const DisplayValue &display = scene.display;
    // True when the painter at most translates and the device has the panel's resolution. A scale
    // other than 1, as paintFitted may set, makes it false.
    const bool panelPixels = painter.deviceTransform().type() <= QTransform::TxTranslate
        && painter.device()->logicalDpiY() == int(geometry::panelDpi);
    // Indexed by the value of Side, and entry 0 is read as the question further down, so
    // Side::Question must stay 0. An empty entry is a side not shown.
    std::array<std::optional<marks::SideMarks>, 2> sides;
    for (Side side : {Side::Question, Side::Answer}) {
        if (sideShown(scene, side, options))
            sides[std::size_t(side)]
                = marks::markSide(display, side, layout, scene.rootSignVisible && options.question,
                                  painter.device(), panelPixels);
    }
    // The order alternates between the sides, which is why both are marked before any slot is
    // drawn.
    for (const SlotRef &ref : stackingOrder) {
        const std::optional<marks::SideMarks> &marks = sides[std::size_t(ref.side)];
        if (!marks)
            continue;
        drawSlot(painter, marks->slots[std::size_t(ref.index)], layout.slot(ref.side, ref.index),
                 fitTransform(display, ref.side, layout, options.fitToWidth),
                 inkFor(scene, ref.side, options), options.background);
    }
    // If the question was marked above, this condition also held then, so its signs can be used as
    // they are. Otherwise it is marked here for its signs alone.
    if (options.question && scene.rootSignVisible) {
        // Over a hidden question the sign stands alone, as the window shows it.
        const marks::SideMarks question = sides[0]
            ? *sides[0]
            : marks::markSide(display, Side::Question, layout, true, painter.device(), panelPixels);
        painter.save();
        painter.setTransform(fitTransform(display, Side::Question, layout, options.fitToWidth),
                             true);
        for (const marks::LargeSign &sign : question.signs)
            drawRootSign(painter, sign, inkFor(scene, Side::Question, options));
        painter.restore();
    }
    painter.restore();
}

QRectF sceneExtent(const PanelScene &scene, const PanelLayout &layout, const RenderOptions &options)
{
    QRectF box;
    const DisplayValue &display = scene.display;
    for (Side side : {Side::Question, Side::Answer}) {
        if (!sideShown(scene, side, options))
            continue;
        const QTransform fit = fitTransform(display, side, layout, options.fitToWidth);
        for (int i = 0; i < slotCount; ++i) {
            const QString text = marks::slotText(display, side, i);
            // Blank slots are left out, or their boxes would enlarge the extent with nothing to
            // see in it.
            if (text.trimmed().isEmpty())
                continue;
            box |= fit.mapRect(slotBox(layout.slot(side, i), text));
        }
        if (side == Side::Question && scene.rootSignVisible) {
            const SlotPlace &sign = layout.rootSign;
            const double column = layout.question[mainLine].column();
            for (double left : rootSignColumnLefts(display, layout))
                box |= fit.mapRect(QRectF(left, sign.topLeft.y(), column, sign.height));
        }
    }
    if (options.header) {
        for (const HeaderPrint &print : scene.header)
            box |= headerBox(print, nullptr);
    }
    // paintPanel clips to the panel, so whatever reaches past it does not count.
    return box & QRectF(QPointF(0, 0), QSizeF(layout.panel));
}

void paintFitted(QPainter &painter, const QRectF &target, const PanelScene &scene,
                 const RenderOptions &options)
{
    // The layout is made at the standard panel size whatever the target; scaling alone adapts it.
    const PanelLayout layout = panelLayout(QSize(geometry::panelWidth, geometry::panelHeight));
    const QRectF extent = sceneExtent(scene, layout, options);
    if (extent.isEmpty() || target.isEmpty())
        return;
    // The smaller ratio keeps the proportions and fits both ways. An extent of 400 by 100 in a
    // target of 800 by 300 gives min(2, 3) = 2.
    const double s = std::min(target.width() / extent.width(), target.height() / extent.height());
    painter.save();
    painter.setClipRect(target, Qt::IntersectClip);
    // Left-aligned and centred vertically: in that example the drawing is 200 high and starts 50
    // below the target's top.
    painter.translate(target.left(), target.center().y() - extent.height() * s / 2);
    painter.scale(s, s);
    painter.translate(-extent.topLeft());
    // Set after the transforms, so it is in panel coordinates. It confines the background, which
    // paintPanel fills over the whole panel, to the extent.
    painter.setClipRect(extent, Qt::IntersectClip);
    paintPanel(painter, scene, layout, options);
    painter.restore();
}

QImage renderPanel(const PanelScene &scene, QSize panel, const RenderOptions &options)
{
    // Opaque as a window's backing store, so text is antialiased the same way.
    QImage image(panel,
                 options.background.isValid() ? QImage::Format_RGB32
                                              : QImage::Format_ARGB32_Premultiplied);
    // 96 dpi, as the panel's type sizes count.
    const int dotsPerMeter = int(std::lround(geometry::panelDpi / 0.0254));
    // At 96 dpi this is 3780 dots per metre, which Qt rounds back to 96, so paintPanel's
    // resolution test holds. It has to be set before the painter measures any font.
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    // A new QImage holds uninitialised pixels; without a background, those not drawn on stay
    // transparent.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintPanel(painter, scene, panelLayout(panel), options);
    return image;
}

} // namespace kazumiru::render
