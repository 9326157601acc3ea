/*
 * Paints the row's hover wash as a rounded, borderless rectangle in the theme's onSurface colour,
 * with alpha 0.06 times the hover value, and paints nothing while the row is disabled.
 */
#include "features/photo/backup/backup_tap_row.h"

#include "nas_ui/theme/style_scope.h"

#include <QPainter>

namespace nas {

void BackupTapRow::paintEvent(QPaintEvent*) {
    const double hover = isEnabled() ? hoverValue() : 0.0;
    if (hover <= 0.0) return;
    QColor wash = ui::nasTheme(this).colors.onSurface;
    wash.setAlphaF(0.06 * hover);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(wash);
    painter.drawRoundedRect(rect(), 8, 8);
}

}  // namespace nas

#include "moc_backup_tap_row.cpp"
