/*
 * Wraps one content widget in a pressable card and paints its fill and border from the current
 * theme at each repaint.
 */
#include "features/music/shell/compat/ui/custom_glass_card.h"

#include "features/music/shell/compat/ui/custom_colors.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QPainter>
#include <QVBoxLayout>

namespace nas::music {

CustomGlassCard::CustomGlassCard(QWidget* child, std::function<void()> onTap, QWidget* parent) : ui::NasPressable(std::move(onTap), parent) {
    setObjectName(QStringLiteral("musicGlassCard"));
    // A card without a tap is not a button, but its content stays usable.
    setEnabled(true);
    if (!onTap) setFocusPolicy(Qt::NoFocus);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(12, 12, 12, 12);
    // The layout makes the card the child's parent, so the child is deleted with it.
    box->addWidget(child);
}

void CustomGlassCard::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    QColor fill = colors.surface;
    // Darkens only while pressed with some hover showing; a factor of 104 divides the brightness
    // by 1.04, so 255 becomes about 245.
    if (hoverValue() > 0 && isDown()) fill = fill.darker(104);
    const QColor border = CustomColors::of(this).outline.isValid() ? CustomColors::of(this).outline : QColor(0, 0, 0, 31);
    painter.setPen(QPen(border, 0.5));
    painter.setBrush(fill);
    // The inset is half the 0.5 pen width, which keeps the whole stroke inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), 4, 4);
}

}  // namespace nas::music
