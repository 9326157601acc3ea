#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/style_spec.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>

namespace nas::ui {

namespace {

struct Glow {
    QPointF alignment;  // -1..1 on both axes, y downwards
    double radiusFactor;
    QColor color;
};

void paintGlow(QPainter& painter, const QRectF& area, const Glow& glow, const QColor& base) {
    const QPointF centre(area.center().x() + glow.alignment.x() * area.width() / 2,
                         area.center().y() + glow.alignment.y() * area.height() / 2);
    QRadialGradient gradient(centre, glow.radiusFactor * std::min(area.width(), area.height()));
    gradient.setColorAt(0, glow.color);
    gradient.setColorAt(1, withOpacity(base, 0));
    painter.fillRect(area, gradient);
}

}  // namespace

void NasBackdrop::paint(QPainter& painter, const QRectF& area) const {
    const QColor p = primary;
    switch (kind) {
    case NasBackdropKind::aurora: {
        const QColor base = argb(dark ? 0xFF0A0E17 : 0xFFEEF2FB);
        painter.fillRect(area, base);
        paintGlow(painter, area, {{-0.95, -0.9}, 1.1, withOpacity(p, dark ? 0.55 : 0.35)}, base);
        paintGlow(painter, area, {{0.95, -0.6}, 0.95, withOpacity(argb(0xFF8B5CF6), dark ? 0.40 : 0.28)}, base);
        paintGlow(painter, area, {{-0.3, 1.1}, 1.0, withOpacity(argb(0xFF06B6D4), dark ? 0.32 : 0.22)}, base);
        return;
    }
    case NasBackdropKind::flat: {
        const QColor base = argb(dark ? 0xFF0E1218 : 0xFFF4F6FA);
        painter.fillRect(area, base);
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, withOpacity(p, dark ? 0.14 : 0.08));
        gradient.setColorAt(1, withOpacity(base, 0));
        painter.fillRect(area, gradient);
        return;
    }
    case NasBackdropKind::mica: {
        painter.fillRect(area, argb(dark ? 0xFF1B1B1B : 0xFFF2F2F2));
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, withOpacity(p, dark ? 0.10 : 0.06));
        gradient.setColorAt(0.55, Qt::transparent);
        gradient.setColorAt(1, withOpacity(p, dark ? 0.05 : 0.03));
        painter.fillRect(area, gradient);
        return;
    }
    }
}

}  // namespace nas::ui
