#pragma once

#include <QColor>

#include <algorithm>
#include <cmath>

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

// WCAG contrast between two opaque colours: 1 (the same) to 21 (black on white).
inline double contrastRatio(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// `ink` stepped towards `end` (black or white) until it reads on `background` at `ratio`, or as far as `end`: text of
// a scheme that must stay light on the dark scheme's glows (or dark on the light one's) whichever way they lean.
inline QColor readableTowards(const QColor& ink, const QColor& background, const QColor& end, double ratio = 4.5) {
    QColor shown = ink;
    // Fine steps: a colour that just misses moves only as far as it must.
    for (int step = 1; step <= 100 && contrastRatio(shown, background) < ratio; ++step) shown = lerpColor(ink, end, step / 100.0);
    return shown;
}

// `ink` as it is when it reads on `background` at `ratio`, else stepped towards black (on a light background) or
// white (on a dark one) until it does: a theme's accent colours are made for fills, not always for text.
inline QColor readableOn(const QColor& ink, const QColor& background, double ratio = 4.5) {
    const QColor end = contrastRatio(background, Qt::black) >= contrastRatio(background, Qt::white) ? QColor(Qt::black) : QColor(Qt::white);
    return readableTowards(ink, background, end, ratio);
}

}  // namespace nas::ui
