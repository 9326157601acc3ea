#include "nas_ui/inputs/nas_check_box.h"

namespace nas::ui {

QCheckBox* makeNasCheckBox(const QString& text, const NasColorScheme& colors) {
    auto* box = new QCheckBox(text);
    QPalette palette = box->palette();
    palette.setColor(QPalette::WindowText, colors.onSurface);
    palette.setColor(QPalette::Text, colors.onSurface);
    palette.setColor(QPalette::Base, colors.surfaceContainerHighestOrSurface());
    palette.setColor(QPalette::Window, colors.surface);
    box->setPalette(palette);
    return box;
}

}  // namespace nas::ui
