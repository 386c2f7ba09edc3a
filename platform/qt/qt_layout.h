#pragma once

#include "render/panel_layout.h"

#include <QSize>

// The panel's layout for a widget's or an image's size.
namespace kazumiru::render {

inline PixelSize pixelSize(QSize size)
{
    return {size.width(), size.height()};
}

inline PanelLayout panelLayout(QSize panel)
{
    return panelLayout(pixelSize(panel));
}

inline PanelLayout panelLayout(QSize panel, float scaleX, float scaleY)
{
    return panelLayout(pixelSize(panel), scaleX, scaleY);
}

} // namespace kazumiru::render
