#include "features/photo/library/photo_hover_pressable.h"

#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace nas {

PhotoHoverPressable::PhotoHoverPressable(std::function<void()> onTap, double radius) : NasPressable(std::move(onTap)), _radius(radius) {
    setCursor(Qt::PointingHandCursor);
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
