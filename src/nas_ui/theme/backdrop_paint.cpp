#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/row_bands.h"
#include "nas_ui/theme/style_spec.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <array>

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

std::vector<Glow> auroraGlows(const QColor& p, bool dark) {
    return {{{-0.95, -0.9}, 1.1, withOpacity(p, dark ? 0.55 : 0.35)},
            {{0.95, -0.6}, 0.95, withOpacity(argb(0xFF8B5CF6), dark ? 0.40 : 0.28)},
            {{-0.3, 1.1}, 1.0, withOpacity(argb(0xFF06B6D4), dark ? 0.32 : 0.22)}};
}

QColor auroraBase(bool dark) { return argb(dark ? 0xFF0A0E17 : 0xFFEEF2FB); }
QColor flatBase(bool dark) { return argb(dark ? 0xFF0E1218 : 0xFFF4F6FA); }
QColor flatTint(const QColor& p, bool dark) { return withOpacity(p, dark ? 0.14 : 0.08); }
QColor micaBase(bool dark) { return argb(dark ? 0xFF1B1B1B : 0xFFF2F2F2); }
QColor micaTint(const QColor& p, bool dark) { return withOpacity(p, dark ? 0.10 : 0.06); }

// The relative luminance of an opaque 8-bit pixel, as contrastRatio() weighs it, from a table of its three
// channels' shares (each from the contrast of that channel alone with black).
double pixelLuminance(QRgb px) {
    static const std::array<std::array<double, 256>, 3> share = [] {
        std::array<std::array<double, 256>, 3> table{};
        for (int i = 0; i < 256; ++i) {
            const QColor alone[] = {QColor(i, 0, 0), QColor(0, i, 0), QColor(0, 0, i)};
            for (std::size_t c = 0; c < 3; ++c) table[c][std::size_t(i)] = (contrastRatio(alone[c], Qt::black) - 1) * 0.05;
        }
        return table;
    }();
    return share[0][qRed(px)] + share[1][qGreen(px)] + share[2][qBlue(px)];
}

// The deepest colour the painted backdrop reaches (the darkest on a light one, the lightest on a dark one), over
// window shapes from tall to wide. Painted small: the glows scale with the window. The contrast with black or white
// only grows as the luminance moves away from it, so the pixels are compared by their luminance.
QColor deepestPainted(const NasBackdrop& backdrop) {
    static QHash<QString, QColor> known;
    const QString key = QStringLiteral("%1/%2/%3").arg(int(backdrop.kind)).arg(backdrop.dark).arg(backdrop.primary.rgba());
    if (auto it = known.constFind(key); it != known.constEnd()) return *it;
    // Deeper: lighter on a dark backdrop, darker on a light one.
    const double sign = backdrop.dark ? 1 : -1;
    QRgb deepest = backdrop.dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
    double deepestDepth = sign * pixelLuminance(deepest);
    for (const QSize shape : {QSize(50, 120), QSize(80, 120), QSize(120, 120), QSize(120, 80), QSize(160, 80), QSize(240, 80)}) {
        QImage image(shape, QImage::Format_RGB32);
        QPainter painter(&image);
        // In bands of rows: Qt's raster engine would start its pool's threads for the taller fills (this runs before
        // the first window is painted) and wait for them.
        paintInUnthreadedBands(painter, shape, [&] { backdrop.paint(painter, QRectF(QPointF(0, 0), QSizeF(shape))); });
        painter.end();
        for (int y = 0; y < shape.height(); ++y) {
            const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < shape.width(); ++x) {
                if (const double depth = sign * pixelLuminance(line[x]); depth > deepestDepth) {
                    deepest = line[x];
                    deepestDepth = depth;
                }
            }
        }
    }
    const QColor colour = QColor::fromRgb(deepest);
    known.insert(key, colour);
    return colour;
}

}  // namespace

std::vector<QColor> NasBackdrop::glowPeaks() const {
    std::vector<QColor> peaks;
    switch (kind) {
    case NasBackdropKind::aurora:
        for (const Glow& glow : auroraGlows(primary, dark)) peaks.push_back(compositeOver(glow.color, auroraBase(dark)));
        // Where the glows meet they add up: deeper than each alone, by as much as the window's shape lets them meet.
        peaks.push_back(deepestPainted(*this));
        break;
    case NasBackdropKind::flat: peaks.push_back(compositeOver(flatTint(primary, dark), flatBase(dark))); break;
    case NasBackdropKind::mica: peaks.push_back(compositeOver(micaTint(primary, dark), micaBase(dark))); break;
    }
    return peaks;
}

void NasBackdrop::paint(QPainter& painter, const QRectF& area) const {
    const QColor p = primary;
    switch (kind) {
    case NasBackdropKind::aurora: {
        const QColor base = auroraBase(dark);
        painter.fillRect(area, base);
        for (const Glow& glow : auroraGlows(p, dark)) paintGlow(painter, area, glow, base);
        return;
    }
    case NasBackdropKind::flat: {
        const QColor base = flatBase(dark);
        painter.fillRect(area, base);
        QLinearGradient gradient(area.topLeft(), area.bottomLeft());
        gradient.setColorAt(0, flatTint(p, dark));
        gradient.setColorAt(1, withOpacity(base, 0));
        painter.fillRect(area, gradient);
        return;
    }
    case NasBackdropKind::mica: {
        painter.fillRect(area, micaBase(dark));
        QLinearGradient gradient(area.topLeft(), area.bottomRight());
        gradient.setColorAt(0, micaTint(p, dark));
        gradient.setColorAt(0.55, Qt::transparent);
        gradient.setColorAt(1, withOpacity(p, dark ? 0.05 : 0.03));
        painter.fillRect(area, gradient);
        return;
    }
    }
}

}  // namespace nas::ui
