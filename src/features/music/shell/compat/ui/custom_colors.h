#pragma once

#include "nas_ui/theme/color_scheme.h"

#include <QColor>

class QWidget;

namespace nas::music {

// The six surface colours of the music area, taken from the colour scheme of the window it is shown in.
struct CustomColors {
    QColor background;
    QColor surfaceLow;
    QColor surfaceHigh;
    QColor transparent;
    QColor containerLow;
    QColor outline;

    static CustomColors fromScheme(const ui::NasColorScheme& scheme);
    // The colours for the theme `widget` is painted with.
    static CustomColors of(const QWidget* widget);
    bool operator==(const CustomColors&) const = default;
};

}  // namespace nas::music
