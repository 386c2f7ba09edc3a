#include "tools/overview_sheet.h"

#include "tools/png_preview.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kazumiru::check {

namespace {

// Four half-size panels side by side are about as wide as a full-HD screen.
constexpr int sheetColumns = 4;
constexpr double cellScale = 0.5;
constexpr int gap = 16; // around and between the cells, on the sheet's white

} // namespace

QImage drawOverviewSheet(const LoadedFile &loaded, PreviewStyle style)
{
    const QSize panel(geometry::panelWidth, geometry::panelHeight);
    const QSize cell(int(std::ceil(panel.width() * cellScale)),
                     int(std::ceil(panel.height() * cellScale)));
    // An empty file still gets its one panel, empty as the load leaves it.
    const int cells = std::max(1, loaded.pairCount());
    const int columns = std::min(sheetColumns, cells);
    const int rows = (cells + columns - 1) / columns;
    QImage sheet(gap + columns * (cell.width() + gap), gap + rows * (cell.height() + gap),
                 QImage::Format_RGB32);
    // 96 dpi, as the panel's type sizes count.
    const int dotsPerMeter = int(std::lround(geometry::panelDpi / 0.0254));
    sheet.setDotsPerMeterX(dotsPerMeter);
    sheet.setDotsPerMeterY(dotsPerMeter);
    sheet.fill(Qt::white);

    QPainter painter(&sheet);
    const render::PanelLayout layout = render::panelLayout(panel);
    for (int pair = 0; pair < cells; ++pair) {
        const QPoint origin(gap + (pair % columns) * (cell.width() + gap),
                            gap + (pair / columns) * (cell.height() + gap));
        painter.save();
        painter.setClipRect(QRect(origin, cell));
        painter.translate(origin);
        painter.scale(cellScale, cellScale);
        paintPair(painter, loaded, pair, layout, style);
        painter.restore();
    }
    return sheet;
}

} // namespace kazumiru::check
