/*
 * Ties an icon's colour to the theme: the callback given to followScheme looks up the button's
 * theme whenever it runs, so no colour is stored. The button is handed back for use within an
 * expression.
 */
#include "features/music/player_views/dock/dock_icon_colour.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

namespace nas::music {

ui::NasIconButton* followIconColour(ui::NasIconButton* button, std::function<QColor(const ui::NasTheme&)> colour) {
    ui::followScheme(button, [button, colour = std::move(colour)] { button->setIconColor(colour(ui::nasTheme(button))); });
    return button;
}

ui::NasIconButton* followOnSurfaceIcon(ui::NasIconButton* button, double opacity) {
    return followIconColour(button, [opacity](const ui::NasTheme& theme) { return ui::withOpacity(theme.colors.onSurface, opacity); });
}

}  // namespace nas::music
