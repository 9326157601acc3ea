#include "nas_ui/paint/least_control_size_style.h"

#include <algorithm>

namespace nas::ui {

QSize LeastControlSizeStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contents,
                                              const QWidget* widget) const {
    QSize size = QProxyStyle::sizeFromContents(type, option, contents, widget);
    if (type == CT_LineEdit || type == CT_ComboBox || type == CT_SpinBox) size.setHeight(std::max(size.height(), kLeast));
    // A check box or radio button without a label is its mark alone: at least as wide as high.
    if (type == CT_CheckBox || type == CT_RadioButton) size = size.expandedTo({kLeast, kLeast});
    return size;
}

int LeastControlSizeStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    const int value = QProxyStyle::pixelMetric(metric, option, widget);
    switch (metric) {
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: return std::max(value, kLeastMark);
    default: return value;
    }
}

}  // namespace nas::ui
