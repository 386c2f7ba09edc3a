#pragma once

#include "platform/qt/panel_renderer.h"

#include <QWidget>

namespace kazumiru::editor {

// The display panel as the class will see it, drawn by the panel's own renderer at the largest
// size that fits, its proportions kept.
class PreviewPane : public QWidget
{
    Q_OBJECT
public:
    explicit PreviewPane(QWidget *parent = nullptr);

    void setScene(const render::PanelScene &scene);
    const render::PanelScene &scene() const { return shown; }
    QSize sizeHint() const override;
    // The panel's rectangle inside the widget.
    QRectF panelRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    render::PanelScene shown;
    render::PanelLayout layout;
};

} // namespace kazumiru::editor
