#include "features/photo/library/photo_hover_pressable.h"

#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace nas {

PhotoHoverPressable::PhotoHoverPressable(std::function<void()> onTap, double radius) : NasPressable(std::move(onTap)), _radius(radius) {
    setFocusRingRadius(radius);
    setCursor(Qt::PointingHandCursor);
    // A row gives way to its room down to its content's least width, not only to its size hint as a button does: a
    // long name in it ends in an ellipsis instead of pushing what stands beside it past the window.
    setSizePolicy(QSizePolicy::Preferred, sizePolicy().verticalPolicy());
}

void PhotoHoverPressable::setContent(QWidget* content) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(content);
}

void PhotoHoverPressable::paintEvent(QPaintEvent*) {
    if (hoverValue() <= 0) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(hoverValue());
    p.setPen(Qt::NoPen);
    p.setBrush(ui::nasTheme(this).hoverColor);
    p.drawRoundedRect(QRectF(rect()), _radius, _radius);
}

}  // namespace nas
