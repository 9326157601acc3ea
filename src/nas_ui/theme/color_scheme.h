#pragma once

#include <QColor>

namespace nas::ui {

enum class NasBrightness { light, dark };

// Colour roles of a theme. An invalid QColor is an unset role; the accessors below resolve unset roles the
// way the controls expect.
struct NasColorScheme {
    NasBrightness brightness = NasBrightness::light;
    QColor primary, onPrimary, secondary, onSecondary, tertiary, error, onError;
    QColor surface, onSurface, onSurfaceVariant, outlineVariant, background, onBackground;
    QColor surfaceContainer, surfaceContainerLow, surfaceContainerHigh, surfaceContainerHighest;

    bool isDark() const { return brightness == NasBrightness::dark; }
    QColor onSurfaceVariantOrOnSurface() const { return onSurfaceVariant.isValid() ? onSurfaceVariant : onSurface; }
    QColor outlineVariantResolved() const { return outlineVariant.isValid() ? outlineVariant : onBackground; }
    QColor tertiaryResolved() const { return tertiary.isValid() ? tertiary : secondary; }
    QColor surfaceContainerHighestOrSurface() const {
        return surfaceContainerHighest.isValid() ? surfaceContainerHighest : surface;
    }
    // Snack bars sit on the inverse surface, which defaults to onSurface / surface.
    QColor snackBackground() const { return onSurface; }
    QColor snackForeground() const { return surface; }
};

}  // namespace nas::ui
