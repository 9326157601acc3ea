#pragma once

#include <QColor>

#include <optional>

class QWidget;

namespace nas::ui {

// A colour for a text or a glyph: fixed, or a colour role resolved from the theme when painting, so that a widget
// built before it joins a styled window, or before the scheme is switched, takes the colours in force.
class NasTextColor {
public:
    enum class Role { onSurface, secondary, danger, state, primary, onPrimary };

    NasTextColor(const QColor& fixed) : fixed_(fixed) {}  // NOLINT: a plain colour is a fixed text colour
    static NasTextColor onSurface() { return NasTextColor(Role::onSurface); }
    // onSurfaceVariant, or onSurface when unset.
    static NasTextColor secondary() { return NasTextColor(Role::secondary); }
    // The theme's danger colour (error texts).
    static NasTextColor danger() { return NasTextColor(Role::danger); }
    // A colour that marks a state (available, a warning), made readable on the scheme's surfaces.
    static NasTextColor state(const QColor& hue) { return NasTextColor(Role::state, hue); }
    // The scheme's primary colour (a score, a price, an accent line), and the text colour on a primary fill: read
    // from the scheme on show, so that a label built before a scheme change takes the new scheme's colour.
    static NasTextColor primary() { return NasTextColor(Role::primary); }
    static NasTextColor onPrimary() { return NasTextColor(Role::onPrimary); }

    // The same colour at `opacity` (of its own alpha), still resolved when painting.
    NasTextColor faded(double opacity) const {
        NasTextColor copy = *this;
        copy.opacity_ *= opacity;
        return copy;
    }

    QColor resolve(const QWidget* widget) const;

private:
    explicit NasTextColor(Role role, const QColor& hue = {}) : role_(role), hue_(hue) {}
    QColor roleColour(const QWidget* widget) const;
    std::optional<QColor> fixed_;
    Role role_ = Role::onSurface;
    QColor hue_;
    double opacity_ = 1;
};

}  // namespace nas::ui
