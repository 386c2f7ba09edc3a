#pragma once

#include "platform/qt/qt_font_metrics.h"
#include "render/canvas.h"

#include <QColor>

class QPainter;

namespace kazumiru::render {

QColor qtColor(Color color);
// The core's colour for a Qt one; an invalid QColor is Color::none().
Color colorOf(const QColor &color);

// The canvas on a QPainter: the window's panel, an image, a PDF page or a printer.
class QtCanvas final : public Canvas
{
public:
    explicit QtCanvas(QPainter &painter);

    void save() override;
    void restore() override;
    void transform(const Transform &t) override;
    void clip(const Rect &box) override;
    void fillRect(const Rect &box, Color color) override;
    void fillPolygon(const std::vector<Point> &corners, Color color) override;
    void fillPath(const Path &outline, Color color) override;
    void strokeLine(Point from, Point to, double width, Color color) override;
    void drawText(Point baseline, std::u16string_view text, const Face &face, Color color) override;
    bool panelPixels() const override;
    const FontMetrics &metrics() const override { return measure; }

private:
    QPainter &painter;
    QtFontMetrics measure;
};

} // namespace kazumiru::render
