#include "nas_ui/paint/least_control_size_style.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/slider_look.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QPainter>
#include <QRadioButton>
#include <QStyleOption>

#include <algorithm>

namespace nas::ui {
namespace {

// Focus that came from the keyboard shows as the kit's ring: Qt's drop-downs showed none, its check boxes a dotted
// box around the label in the palette's colours.
bool showsKeyboardFocus(const QStyleOption* option, const QWidget* widget) {
    return widget && option && (option->state & QStyle::State_HasFocus) && (option->state & QStyle::State_KeyboardFocusChange);
}

void paintRingOn(QPainter* painter, const QRect& box, const QWidget* widget) {
    painter->save();
    paintFocusRing(*painter, box, 6, nasTheme(widget).colors);
    painter->restore();
}

}  // namespace

QSize LeastControlSizeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                              const QWidget* widget) const {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    if (type == CT_LineEdit || type == CT_ComboBox || type == CT_SpinBox) size.setHeight(std::max(size.height(), kLeast));
    // A check box or radio button without a label is its mark alone: at least as wide as high.
    if (type == CT_CheckBox || type == CT_RadioButton) size = size.expandedTo({kLeast, kLeast});
    if (type == CT_ToolButton) {
        size.setHeight(std::max(size.height(), kLeast));
        // A menu that opens from anywhere on the button: the style draws its drop-down mark in the bottom right corner,
        // where the end of the centred text is. Room for the mark on both sides keeps the text centred and clear of it.
        const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (button && button->features.testFlag(QStyleOptionToolButton::HasMenu) && !button->features.testFlag(QStyleOptionToolButton::MenuButtonPopup))
            size.rwidth() += 2 * pixelMetric(PM_MenuButtonIndicator, option, widget);
    }
    return size;
}

int LeastControlSizeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return std::max(value, kLeastMark);
    case PM_SliderThickness:
    case PM_SliderControlThickness:
    case PM_SliderLength: return slider_look::kHandle;
    case PM_SliderTickmarkOffset: return slider_look::kTickSpace;
    default: return value;
    }
}

void LeastControlSizeStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter, const QWidget* widget) const {
    // A check box or radio button of Qt's own is ringed whole, not its label alone.
    if (element == PE_FrameFocusRect && (qobject_cast<const QCheckBox*>(widget) || qobject_cast<const QRadioButton*>(widget))) {
        if (painter && showsKeyboardFocus(option, widget)) paintRingOn(painter, widget->rect(), widget);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    const bool box = element == PE_IndicatorCheckBox, round = element == PE_IndicatorRadioButton;
    if ((!box && !round) || !option || !painter) return;
    // The mark's edge over the style's own, as a slider's track reads on its ground; fainter while disabled.
    QColor edge = slider_look::edgeColor(option->palette);
    if (!(option->state & State_Enabled)) edge = compositeOver(withOpacity(edge, 0.5), option->palette.color(QPalette::Window));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(QPen(edge, 1));
    painter->setBrush(Qt::NoBrush);
    const QRectF rect = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
    if (box) painter->drawRoundedRect(rect, 2, 2);
    else painter->drawEllipse(rect);
    painter->restore();
}

QRect LeastControlSizeStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                                            const QWidget* widget) const {
    const auto* slider = control == CC_Slider ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    if (!slider) return QProxyStyle::subControlRect(control, option, part, widget);
    switch (part) {
    case SC_SliderGroove: return slider_look::grooveRect(*slider);
    case SC_SliderHandle: return slider_look::handleRect(*slider);
    default: return slider->rect;
    }
}

void LeastControlSizeStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                                               const QWidget* widget) const {
    const auto* slider = control == CC_Slider ? qstyleoption_cast<const QStyleOptionSlider*>(option) : nullptr;
    if (slider && painter) slider_look::paint(*slider, painter);
    else QProxyStyle::drawComplexControl(control, option, painter, widget);
    if (control == CC_ComboBox && painter && showsKeyboardFocus(option, widget)) paintRingOn(painter, option->rect, widget);
}

}  // namespace nas::ui
