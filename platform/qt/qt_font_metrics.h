#pragma once

#include "render/font_metrics.h"

#include <QFont>
#include <QFontMetricsF>

#include <memory>
#include <vector>

class QPaintDevice;

namespace kazumiru::render {

// Type sizes are points on a 96 dpi panel; a device of another resolution (a PDF page, a
// printer) gets the size that keeps the same number of panel pixels.
QFont panelFont(const Face &face, const QPaintDevice *device);

// Measures text as it is drawn on a paint device (none: the screen's resolution); ink points
// are found on the 96 dpi panel whatever the device.
class QtFontMetrics final : public FontMetrics
{
public:
    explicit QtFontMetrics(const QPaintDevice *device);
    ~QtFontMetrics() override;
    QtFontMetrics(const QtFontMetrics &) = delete;
    QtFontMetrics &operator=(const QtFontMetrics &) = delete;

    double ascent(const Face &face) const override;
    double descent(const Face &face) const override;
    double lineHeight(const Face &face) const override;
    double advance(const Face &face, std::u16string_view text) const override;
    Rect inkBox(const Face &face, std::u16string_view text) const override;
    InkPoints inkPoints(const Face &face, std::u16string_view glyph, int fine) const override;
    Path glyphPath(const Face &face, std::u16string_view glyph) const override;

    // The font a face is drawn in on the device.
    const QFont &font(const Face &face) const;

private:
    struct Measured;
    const Measured &measured(const Face &face) const;

    const QPaintDevice *device;
    // A paint uses a handful of faces; the last one asked for is usually asked for again.
    mutable std::vector<std::unique_ptr<Measured>> faces;
    mutable const Measured *last = nullptr;
};

} // namespace kazumiru::render
