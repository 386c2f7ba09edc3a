#pragma once

// The design's look of its buttons, drawn by a proxy of the platform style. Style sheets give
// the same look at a cost the window pays at every start: their parser and a style of their
// own for every control that has one.
#include <QProxyStyle>

namespace kazumiru {

class DesignStyle : public QProxyStyle
{
public:
    enum Kind {
        // A flat face in the button's colour inside a thin grey border with round corners; the
        // button with the focus has a thicker dark border, a pressed one an inset border.
        PushButton,
        // The speed options stand 40 pixels apart and their captions take half of that: a
        // smaller mark set closer to its caption leaves the wider gap before the next mark, so
        // each caption reads with its own mark, not the one after it.
        SpeedOption,
    };

    // One style of each kind for every window, made on first use and owned by the application.
    static QStyle *shared(Kind kind);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption *option,
                    const QWidget *widget) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                           const QWidget *widget) const override;

private:
    DesignStyle(Kind drawn, QStyle *base);

    Kind kind;
};

} // namespace kazumiru
