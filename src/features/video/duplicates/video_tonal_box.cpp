/*
 * Paints a rounded, borderless background behind a row that the caller fills. The theme is looked
 * up at each paint, so no colour is kept here.
 */
#include "features/video/duplicates/video_tonal_box.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QPainter>

namespace nas {

VideoTonalBox::VideoTonalBox(QMargins padding, std::optional<double> radius, Tint tint, QWidget* parent)
    : QWidget(parent), _row(new QHBoxLayout(this)), _radius(radius), _tint(tint) {
    _row->setContentsMargins(padding);
    _row->setSpacing(2);
}

void VideoTonalBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const ui::NasColorScheme& colors = ui::nasTheme(this).colors;
    p.setBrush(_tint == Tint::primary ? ui::withOpacity(colors.primary, 0.14) : colors.surfaceContainerHighestOrSurface());
    // Without a fixed radius, a box 24 px high gets 12 px corners, which makes its ends half
    // circles.
    const double radius = _radius.value_or(height() / 2.0);
    p.drawRoundedRect(QRectF(rect()), radius, radius);
}

}  // namespace nas
