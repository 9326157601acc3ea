/*
 * Paints a check mark and reports clicks without changing its own value. A click passes the
 * opposite value to the callback, and the tick moves only when the owner answers with setValue,
 * which repaints.
 */
#include "features/music/shell/compat/ui/custom_checkbox.h"

#include "nas_ui/paint/icons.h"
#include "nas_ui/theme/style_scope.h"

#include <QMouseEvent>
#include <QPainter>

namespace nas::music {

CustomCheckbox::CustomCheckbox(bool value, std::function<void(bool)> onChanged, bool circle, QWidget* parent)
    : QWidget(parent), _value(value), _onChanged(std::move(onChanged)), _circle(circle) {
    setObjectName(QStringLiteral("musicCheckbox"));
    setFixedSize(sizeHint());
    setCursor(Qt::PointingHandCursor);
}

// Does not call the callback, so an owner may call this from inside it without a loop.
void CustomCheckbox::setValue(bool value) {
    if (_value == value) return;
    _value = value;
    update();
}

void CustomCheckbox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    // The 1.4 pen reaches 0.7 beyond this box on each side, so the mark spans 2 to 20 of the 22
    // pixels.
    const QRectF box(2.7, 2.7, 16.6, 16.6);
    painter.setPen(QPen(_value ? colors.primary : colors.outlineVariantResolved(), 1.4));
    painter.setBrush(_value ? colors.primary : Qt::transparent);
    if (_circle)
        painter.drawEllipse(box);
    else
        painter.drawRoundedRect(box, 3, 3);
    if (_value) ui::paintIcon(painter, ui::NasIcon::check, QRectF(4.5, 4.5, 13, 13), Qt::white);
}

void CustomCheckbox::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the widget cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && _onChanged) _onChanged(!_value);
}

}  // namespace nas::music

#include "moc_custom_checkbox.cpp"
