/*
 * Paints a pressable icon button whose fill follows its state: active wins over hover, and with
 * neither the fill is transparent. Presses and the hover value come from the base class.
 */
#include "features/music/shell/compat/ui/music_square_button.h"

#include "nas_ui/paint/plain_text.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas::music {

MusicSquareButton::MusicSquareButton(ui::NasIcon icon, ui::TextSource tooltip, std::function<void()> onPressed, QWidget* parent)
    : ui::NasPressable(std::move(onPressed), parent), _icon(icon) {
    setFixedSize(sizeHint());
    if (tooltip) ui::keepToolTip(this, std::move(tooltip));
}

void MusicSquareButton::setActive(bool active) {
    if (_active == active) return;
    _active = active;
    update();
}

void MusicSquareButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    QColor fill = Qt::transparent;
    if (_active) {
        fill = colors.primary;
        fill.setAlphaF(0.12F);
    } else if (hoverValue() > 0) {
        fill = colors.onSurface;
        // The tint grows with the hover value: halfway, at 0.5, its opacity is 0.03.
        fill.setAlphaF(float(0.06 * hoverValue()));
    }
    QColor border = colors.outlineVariantResolved();
    border.setAlphaF(0.6F);
    painter.setPen(QPen(border, 0.5));
    painter.setBrush(fill);
    // The inset is half the pen's width, so the whole stroke falls inside the widget: the line
    // centred on 0.25 covers 0 to 0.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    const QColor icon = _active ? colors.primary : colors.onSurfaceVariantOrOnSurface();
    // When disabled, the icon keeps its colour at an alpha of 97 out of 255, about 38 percent.
    ui::paintIcon(painter, _icon, QRectF(8, 8, 16, 16), isEnabled() ? icon : QColor(icon.red(), icon.green(), icon.blue(), 97));
}

}  // namespace nas::music

#include "moc_music_square_button.cpp"
