// The layout pass that runs on every size change: anchors the controls to the window's
// bottom and right edges, gives the display panel the rest and scales its labels with it.
#include "main_window.h"

#include "control_table.h"
#include "display_panel.h"
#include "panel_layout.h"
#include "slot_label.h"

#include <QComboBox>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

#include <cmath>

namespace kazumiru {

namespace {

using geometry::twipsPerPixel;
constexpr int minWidthTwips = 12000;
constexpr int minHeightTwips = 7000;

int px(double twips)
{
    return int(std::lround(twips / twipsPerPixel));
}

// Pixel places and sizes are rounded to the nearest pixel; type sizes stay fractional, since
// the slot labels' grid follows the exact em and the glyphs are centred in their cells.
int round(double pixels)
{
    return int(std::lround(pixels));
}

void setHeight(QLabel *label, double height, double points)
{
    QFont f = label->font();
    f.setPointSizeF(points);
    label->setFont(f);
    label->resize(label->width(), round(height));
}

void setWidth(QLabel *label, double width)
{
    label->resize(round(width), label->height());
}

void setTopPx(QLabel *label, double top)
{
    label->move(label->x(), round(top));
}

void place(SlotLabel *slot, const render::SlotPlace &place)
{
    slot->setPointSize(place.points);
    if (!slot->autoSize())
        slot->resize(place.width, place.height);
    slot->move(place.topLeft);
}

} // namespace

QSize MainWindow::frameExtra() const
{
    // The offscreen platform reports a token margin that no user ever sees.
    const bool realFrames = QGuiApplication::platformName() != u"offscreen"_qs
        && QGuiApplication::platformName() != u"minimal"_qs;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (realFrames && (frame.width() > 0 || frame.height() > 0))
        return frame;
    return {assumedFrameWidthTwips / twipsPerPixel, assumedFrameHeightTwips / twipsPerPixel};
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPass();
}

void MainWindow::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // The window manager's frame becomes known only once the window is mapped.
    if (frameExtra() != laidOutFrame)
        layoutPass();
}

void MainWindow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Restoring from the task bar may bring back the same size, with no resize to follow.
    if (event->type() == QEvent::WindowStateChange && !isMinimized())
        layoutPass();
}

// The bottom strip keeps its distance from the window's bottom edge, the quit button and the
// file list theirs from its right edge; the display panel takes the rest.
void MainWindow::anchorControls(int W, int H)
{
    for (const ControlDesign &d : controlTable()) {
        const Anchor &a = d.anchor;
        if (!a.topFromBottom && !a.leftFromRight && !a.widthFromRight && !a.heightFromBottom)
            continue;
        QWidget *w = control<QWidget>(d.name);
        QRect r = w->geometry();
        if (a.topFromBottom)
            r.moveTop(px(H - a.topFromBottom));
        if (a.leftFromRight)
            r.moveLeft(px(W - a.leftFromRight));
        if (a.widthFromRight)
            r.setWidth(px(W - a.widthFromRight));
        if (a.heightFromBottom)
            r.setHeight(px(H - a.heightFromBottom));
        w->setGeometry(r);
    }
}

void MainWindow::layoutPass()
{
    if (isMinimized())
        return;
    const QSize frame = frameExtra();
    laidOutFrame = frame;
    // The platform keeps the window from being dragged smaller; the corrections below catch
    // whatever gets past it.
    const QSize minimum(minWidthTwips / twipsPerPixel - frame.width(),
                        int(std::ceil(double(minHeightTwips) / twipsPerPixel)) - frame.height());
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    const int W = (width() + frame.width()) * twipsPerPixel;
    const int H = (height() + frame.height()) * twipsPerPixel;
    if (W < minWidthTwips) {
        resize(minimum.width(), height());
        return;
    }
    if (H < minHeightTwips) {
        resize(width(), minimum.height());
        return;
    }

    anchorControls(W, H);
    const double panelHeight = H - findDesign("Picture1")->anchor.heightFromBottom;
    const double panelWidth = W - findDesign("Picture1")->anchor.widthFromRight;

    scaleX = float(panelWidth / geometry::panelWidthTwips);
    scaleY = float(panelHeight / geometry::panelHeightTwips);
    fontScale = scaleX < scaleY ? scaleX : scaleY;
    const double f = fontScale;

    // The slots as the panel renderer lays them out for this panel: the one computation of
    // their type sizes, heights, widths and tops.
    const render::PanelLayout layout = render::panelLayout(Picture1->size(), scaleX, scaleY);
    for (int i = 0; i < slotCount; ++i) {
        place(mon[i], layout.question[std::size_t(i)]);
        place(kota[i], layout.answer[std::size_t(i)]);
    }
    place(mon[6], layout.rootSign);
    Picture1->setPanelLayout(layout);
    placeRootSign();
    setHeight(Label2[0], 113 * f, 80 * f);
    setHeight(Label2[1], 73 * f, 40 * f);
    setWidth(Label2[0], 961 * scaleY);
    setWidth(Label2[1], 953 * scaleY);
    setTopPx(Label2[0], 120 * scaleY);
    setTopPx(Label2[1], 304 * scaleY);

    // Repainting clears the header; print it again as it stands.
    printHeader(drillState->header());
}

} // namespace kazumiru
