// The layout pass on every size change: the core's pass (layout/layout_pass.h) computes where
// every control stands, and the window applies it to its widgets.
#include "app/main_window.h"

#include "app/display_panel.h"
#include "layout/layout_pass.h"

#include "platform/qt/qt_layout.h"

#include <QAction>
#include <QEvent>
#include <QGuiApplication>

namespace kazumiru {

QSize MainWindow::frameExtra() const
{
    // The offscreen platform reports a token margin that no user ever sees.
    const bool realFrames = QGuiApplication::platformName() != u"offscreen"_qs
        && QGuiApplication::platformName() != u"minimal"_qs;
    const QSize frame = frameGeometry().size() - geometry().size();
    if (realFrames && (frame.width() > 0 || frame.height() > 0))
        return frame;
    return {layout::assumedFrame.width, layout::assumedFrame.height};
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
    if (event->type() == QEvent::WindowStateChange) {
        // Out of full screen the strips have their room again and come back.
        findChild<QAction *>(u"hideControlsAction"_qs)->setEnabled(isFullScreen());
        if (!isFullScreen() && stripsHidden)
            setStripsHidden(false);
        else if (!isMinimized())
            layoutPass();
    }
}

namespace {

// What the layout pass asks about the controls, answered as Qt lays them out: the sizes the
// widgets' own size hints give.
class WidgetMeasurer : public layout::ControlMeasurer
{
public:
    // The controls in the design table's order.
    explicit WidgetMeasurer(const std::vector<QWidget *> &controls) : widgets(controls) { }

    layout::PixelSize fittedSize(const ControlDesign &control) const override
    {
        // What adjustSize gives a control with no layout of its own.
        const QWidget &w = widget(control);
        const QSize size = w.sizeHint().expandedTo(w.minimumSize()).boundedTo(w.maximumSize());
        return {size.width(), size.height()};
    }

    int narrowestWidth(const ControlDesign &control) const override
    {
        const QWidget &w = widget(control);
        return control.kind == ControlKind::CheckBox ? w.sizeHint().width()
                                                     : w.minimumSizeHint().width();
    }

private:
    const QWidget &widget(const ControlDesign &control) const
    {
        return *widgets[std::size_t(&control - controlTable().data())];
    }

    const std::vector<QWidget *> &widgets;
};

} // namespace

void MainWindow::layoutPass()
{
    if (isMinimized() || designControls.empty())
        return;
    const QSize frame = frameExtra();
    laidOutFrame = frame;
    const layout::WindowLayout laid = layout::layoutWindow(
        {width(), height()}, {frame.width(), frame.height()}, WidgetMeasurer(designControls));
    const QSize minimum(laid.minimumClient.width, laid.minimumClient.height);
    if (minimumSize() != minimum)
        setMinimumSize(minimum);
    if (laid.resizeTo) {
        resize(laid.resizeTo->width, laid.resizeTo->height);
        return;
    }
    for (std::size_t i = 0; i < laid.controls.size(); ++i) {
        const layout::PlacedControl &placed = laid.controls[i];
        QWidget *w = designControls[i];
        if (placed.points > 0) {
            QFont f = w->font();
            f.setPointSizeF(placed.points);
            w->setFont(f);
        }
        const QRect r(placed.rect.x, placed.rect.y, placed.rect.width, placed.rect.height);
        if (w->geometry() != r)
            w->setGeometry(r);
    }
    scaleX = laid.panel.scaleX;
    scaleY = laid.panel.scaleY;
    fontScale = laid.panel.fontScale;
    if (stripsHidden) {
        // Over the strips, the panel fills the window; what is under it keeps its place. The
        // greetings stand where they stood on the smaller panel, relative to its size.
        const QSize laidPanel = Picture1->size();
        Picture1->setGeometry(rect());
        Picture1->raise();
        Picture1->setPanelLayout(render::panelLayout(size()));
        for (std::size_t i = 0; i < laid.controls.size(); ++i) {
            if (controlTable()[i].parent != Parent::Panel || laidPanel.isEmpty())
                continue;
            QWidget *greeting = designControls[i];
            const QPointF centre = QRectF(greeting->geometry()).center();
            const QPointF moved(centre.x() * width() / laidPanel.width(),
                                centre.y() * height() / laidPanel.height());
            greeting->move(
                (moved - QPointF(greeting->width(), greeting->height()) / 2.0).toPoint());
        }
    } else {
        Picture1->setPanelLayout(laid.panel);
    }

    // Repainting clears the header; print it again as it stands.
    printHeader(drillState->header());
}

} // namespace kazumiru
