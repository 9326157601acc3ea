#pragma once

#include <QColor>

namespace nas::ui {

// `color` with its alpha replaced by `opacity` (0..1), as design tables give "colour at x %".
inline QColor withOpacity(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// Builds a colour from a 0xAARRGGBB literal.
inline QColor argb(quint32 value) { return QColor::fromRgba(value); }

// Source-over blend of `top` onto the opaque `base`; the result is opaque.
inline QColor compositeOver(const QColor& top, const QColor& base) {
    const double a = top.alphaF();
    auto mix = [a](double t, double b) { return t * a + b * (1.0 - a); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), base.redF())),
                            static_cast<float>(mix(top.greenF(), base.greenF())),
                            static_cast<float>(mix(top.blueF(), base.blueF())), 1.0f);
}

// Linear interpolation between two colours, used by the 150 ms hover animations.
inline QColor lerpColor(const QColor& from, const QColor& to, double t) {
    auto mix = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    return QColor::fromRgbF(mix(from.redF(), to.redF()), mix(from.greenF(), to.greenF()),
                            mix(from.blueF(), to.blueF()), mix(from.alphaF(), to.alphaF()));
}

}  // namespace nas::ui
