/*
 * Draws one icon centred in a fixed square, over a translucent highlight that grows with hover and
 * press. The theme and icon colour are resolved at each paint, so the setters just store their
 * value and ask for a repaint.
 */
#include "nas_ui/controls/nas_icon_button.h"

#include "nas_ui/paint/box_painter.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::ui {

NasIconButton::NasIconButton(NasIcon icon, Look look, const QString& tooltip, std::function<void()> onPressed,
                             QWidget* parent)
    : NasPressable(std::move(onPressed), parent), icon_(icon), look_(std::move(look)) {
    // side() reads look_, which the initialiser list has already filled; a box of 18 still gives a
    // 24 px square.
    setFixedSize(side(), side());
    setPlainToolTip(this, tooltip);
    setFocusPolicy(Qt::TabFocus);
    setDrawsOwnFocusRing();  // on its fill, in its words' colour
}

void NasIconButton::setIcon(NasIcon icon) {
    icon_ = icon;
    update();
}

void NasIconButton::setIconColor(std::optional<NasTextColor> color) {
    look_.iconColor = color;
    update();
}

// A disabled button drops its own icon colour as well and shows faded onSurface.
QColor NasIconButton::effectiveIconColor() const {
    const QColor base = look_.iconColor ? look_.iconColor->resolve(this) : nasTheme(this).colors.onSurface;
    return isEnabled() ? base : withOpacity(nasTheme(this).colors.onSurface, 0.38);
}

void NasIconButton::paintEvent(QPaintEvent*) {
    const NasColorScheme& c = nasTheme(this).colors;
    QPainter painter(this);
    const double overlay = 0.08 * hoverValue() + (isDown() ? 0.12 : 0);
    const QColor fill = withOpacity(c.onSurface, overlay);
    // At rest the overlay is 0 and no box is painted; fully hovered and held down it is 0.08 +
    // 0.12 = 0.2.
    if (overlay > 0) paintRoundedBox(painter, rect(), look_.radius, fill, Qt::transparent);
    if (hasFocus()) paintFocusRing(painter, rect(), look_.radius, c, {fill, effectiveIconColor()});
    const double s = look_.iconSize;
    paintIcon(painter, icon_, QRectF((width() - s) / 2, (height() - s) / 2, s, s), effectiveIconColor());
}

}  // namespace nas::ui

#include "moc_nas_icon_button.cpp"
