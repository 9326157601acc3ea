#include "nas_ui/controls/nas_icon_button.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/hover_animation.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::ui {

NasIconButton::NasIconButton(NasIcon icon, Look look, const QString& tooltip, std::function<void()> onPressed,
                             QWidget* parent)
    : QAbstractButton(parent), icon_(icon), look_(std::move(look)), hover_(new NasTween(this)) {
    setFixedSize(look_.box, look_.box);
    setToolTip(tooltip);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        auto callback = onPressed_;
        if (callback) callback();
    });
    setOnPressed(std::move(onPressed));
}

void NasIconButton::setOnPressed(std::function<void()> onPressed) {
    onPressed_ = std::move(onPressed);
    setEnabled(static_cast<bool>(onPressed_));
}

void NasIconButton::setIcon(NasIcon icon) {
    icon_ = icon;
    update();
}

QColor NasIconButton::effectiveIconColor() const {
    const QColor base = look_.iconColor.value_or(nasTheme(this).colors.onSurface);
    return isEnabled() ? base : withOpacity(nasTheme(this).colors.onSurface, 0.38);
}

void NasIconButton::enterEvent(QEnterEvent* event) {
    if (isEnabled()) hover_->setTarget(1);
    QAbstractButton::enterEvent(event);
}

void NasIconButton::leaveEvent(QEvent* event) {
    hover_->setTarget(0);
    QAbstractButton::leaveEvent(event);
}

void NasIconButton::paintEvent(QPaintEvent*) {
    const NasColorScheme& c = nasTheme(this).colors;
    QPainter painter(this);
    const double overlay = 0.08 * hover_->value() + (isDown() ? 0.12 : 0);
    if (overlay > 0) paintRoundedBox(painter, rect(), look_.radius, withOpacity(c.onSurface, overlay), Qt::transparent);
    if (hasFocus()) paintFocusRing(painter, rect(), look_.radius, c.primary);
    const double s = look_.iconSize;
    paintIcon(painter, icon_, QRectF((width() - s) / 2, (height() - s) / 2, s, s), effectiveIconColor());
}

}  // namespace nas::ui
