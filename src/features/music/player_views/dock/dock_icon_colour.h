#pragma once

#include "nas_ui/controls/nas_icon_button.h"

#include <functional>

namespace nas::ui {
struct NasTheme;
}

namespace nas::music {

// Keeps the icon of `button` in the colour `colour` picks from the theme in force, now and after every switch of
// scheme or brightness. Answers `button`.
ui::NasIconButton* followIconColour(ui::NasIconButton* button, std::function<QColor(const ui::NasTheme&)> colour);
// The same for the theme's text colour at `opacity`.
ui::NasIconButton* followOnSurfaceIcon(ui::NasIconButton* button, double opacity);

}  // namespace nas::music
