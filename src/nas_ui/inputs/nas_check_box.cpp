/*
 * Builds a check box without a parent and hands followScheme a callback that writes the theme's
 * colours into its palette.
 */
#include "nas_ui/inputs/nas_check_box.h"

#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

namespace nas::ui {

QCheckBox* makeNasCheckBox(const QString& text) {
    auto* box = new QCheckBox(text);
    box->setMinimumSize(24, 24);
    followScheme(box, [box] {
        const NasColorScheme& colors = nasTheme(box).colors;
        // Starts from the palette the box has now, so that the roles not named below keep their
        // colours.
        QPalette palette = box->palette();
        palette.setColor(QPalette::WindowText, colors.onSurface);
        palette.setColor(QPalette::Text, colors.onSurface);
        palette.setColor(QPalette::Base, colors.surfaceContainerHighestOrSurface());
        palette.setColor(QPalette::Window, colors.surface);
        box->setPalette(palette);
    });
    return box;
}

}  // namespace nas::ui
