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

}  // namespace nas::ui
