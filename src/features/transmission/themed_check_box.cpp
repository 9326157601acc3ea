/*
 * Makes a check box coloured from a given scheme through its palette.
 */
#include "features/transmission/themed_check_box.h"

namespace nas {

QCheckBox* makeThemedCheckBox(const QString& text, const ui::NasColorScheme& colors) {
    auto* box = new QCheckBox(text);
    // Starts from the box's own palette, so roles not set below keep their values.
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, colors.onSurface);
    palette.setColor(QPalette::Text, colors.onSurface);
    palette.setColor(QPalette::Base, colors.surfaceContainerHighestOrSurface());
    palette.setColor(QPalette::Window, colors.surface);
    box->setPalette(palette);
    return box;
}

}  // namespace nas
