#include "features/music/shell/compat/ui/custom_colors.h"

#include "nas_ui/theme/style_scope.h"

namespace nas::music {

namespace {

QColor orSurface(const QColor& colour, const ui::NasColorScheme& scheme) { return colour.isValid() ? colour : scheme.surface; }

}  // namespace

CustomColors CustomColors::fromScheme(const ui::NasColorScheme& scheme) {
    // The scheme has no "lowest" container: the light background falls back to the surface, as an absent role does.
    const bool dark = scheme.isDark();
    return CustomColors{
        .background = dark ? orSurface(scheme.surfaceContainerLow, scheme) : scheme.surface,
        .surfaceLow = orSurface(scheme.surfaceContainerLow, scheme),
        .surfaceHigh = orSurface(dark ? scheme.surfaceContainerHigh : scheme.surfaceContainer, scheme),
        .transparent = QColor(0, 0, 0, 0),
        .containerLow = orSurface(scheme.surfaceContainerLow, scheme),
        .outline = scheme.outlineVariantResolved(),
    };
}

CustomColors CustomColors::of(const QWidget* widget) { return fromScheme(ui::nasTheme(widget).colors); }

}  // namespace nas::music
