#include "editor/preview_pane.h"

#include <QPainter>

namespace kazumiru::editor {

namespace {

// The panel at its design size: the preview scales the drawing, not the layout, so every
// line breaks and fits exactly as on the window at start-up.
const QSize designPanel(geometry::panelWidth, geometry::panelHeight);

} // namespace

PreviewPane::PreviewPane(QWidget *parent)
    : QWidget(parent), layout(render::panelLayout(designPanel))
{
    setObjectName(u"previewPane"_qs);
    setMinimumSize(designPanel / 3);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize PreviewPane::sizeHint() const
{
    return designPanel / 2;
}

void PreviewPane::setScene(const render::PanelScene &scene)
{
    shown = scene;
    update();
}

QRectF PreviewPane::panelRect() const
{
    const double scale
        = std::min(width() / double(designPanel.width()), height() / double(designPanel.height()));
    const QSizeF size = QSizeF(designPanel) * scale;
    return {QPointF((width() - size.width()) / 2, 0), size};
}

void PreviewPane::paintEvent(QPaintEvent *)
{
    // Drawn at the panel's own size, where the glyph cache serves every character, and then
    // scaled as a picture: text painted through a scaling painter is drawn as outlines, slowly.
    const QImage panel = render::renderPanel(shown, designPanel);
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(panelRect(), panel);
}

} // namespace kazumiru::editor
