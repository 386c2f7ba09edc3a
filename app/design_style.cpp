#include "app/design_style.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QStyleFactory>
#include <QStyleOption>

#include <algorithm>

namespace kazumiru {

namespace {

constexpr qreal cornerRadius = 3;
const QColor borderGrey(0x60, 0x60, 0x60);
const QColor pressedGrey(0x40, 0x40, 0x40);
const QColor focusDark(0x20, 0x20, 0x20);
constexpr int borderWidth = 1; // the thin border, which the size of a button allows for

constexpr int speedMarkSize = 12;
constexpr int speedCaptionSpacing = 3;

// The face fills the whole rectangle, its corners too; the border is drawn inside it. A button
// held down with the focus shows the focus; an inset border has its upper and left edges in
// shadow and the others lit.
void drawButtonPanel(QPainter *painter, const QStyleOption *option)
{
    const bool focused = option->state & QStyle::State_HasFocus;
    const bool pressed = option->state & QStyle::State_Sunken;
    const qreal width = focused || pressed ? 2 : borderWidth;
    const QRectF rect(option->rect);
    QPainterPath border;
    border.addRoundedRect(rect.adjusted(width / 2, width / 2, -width / 2, -width / 2),
                          cornerRadius - width / 2, cornerRadius - width / 2);
    painter->save();
    painter->fillRect(rect, option->palette.button());
    painter->setRenderHint(QPainter::Antialiasing);
    if (focused || !pressed) {
        painter->strokePath(border, QPen(focused ? focusDark : borderGrey, width));
    } else {
        QPainterPath shadow;
        shadow.addPolygon(QPolygonF({rect.topLeft(), rect.topRight(), rect.bottomLeft()}));
        QPainterPath lit;
        lit.addPolygon(QPolygonF({rect.topRight(), rect.bottomRight(), rect.bottomLeft()}));
        painter->setClipPath(shadow);
        painter->strokePath(border, QPen(pressedGrey, width));
        painter->setClipPath(lit);
        painter->strokePath(border, QPen(pressedGrey.lighter(), width));
    }
    painter->restore();
}

} // namespace

DesignStyle::DesignStyle(Kind drawn, QStyle *base) : QProxyStyle(base), kind(drawn) { }

QStyle *DesignStyle::shared(Kind kind)
{
    static QPointer<DesignStyle> styles[2];
    QPointer<DesignStyle> &style = styles[kind];
    if (!style) {
        // A proxy of the style the application draws its other controls with.
        style = new DesignStyle(kind, QStyleFactory::create(QApplication::style()->name()));
        style->setParent(qApp);
    }
    return style;
}

void DesignStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                QPainter *painter, const QWidget *widget) const
{
    if (kind == PushButton && element == PE_PanelButtonCommand) {
        drawButtonPanel(painter, option);
        return;
    }
    if (kind == PushButton && element == PE_FrameFocusRect)
        return; // the border shows the focus
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int DesignStyle::pixelMetric(PixelMetric metric, const QStyleOption *option,
                             const QWidget *widget) const
{
    if (kind == SpeedOption) {
        switch (metric) {
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
            return speedMarkSize;
        case PM_RadioButtonLabelSpacing:
            return speedCaptionSpacing;
        default:
            break;
        }
    }
    if (kind == PushButton) {
        switch (metric) {
        case PM_ButtonShiftHorizontal:
        case PM_ButtonShiftVertical:
            return 0; // a pressed caption stays where it is
        default:
            break;
        }
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

QSize DesignStyle::sizeFromContents(ContentsType type, const QStyleOption *option,
                                    const QSize &size, const QWidget *widget) const
{
    // The caption and the thin border or the small mark, nothing more: the controls are placed
    // by the design, and a narrow window lets the buttons shrink to their captions.
    if (kind == PushButton && type == CT_PushButton)
        return size + QSize(2 * borderWidth, 2 * borderWidth);
    if (kind == SpeedOption && type == CT_RadioButton)
        return {speedMarkSize + speedCaptionSpacing + size.width(),
                std::max(speedMarkSize, size.height())};
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

} // namespace kazumiru
