#pragma once

#include "nas_ui/theme/color_scheme.h"

#include <QCheckBox>

namespace nas::ui {

// A stock check box in the theme's colours, built before it joins the styled window.
QCheckBox* makeNasCheckBox(const QString& text, const NasColorScheme& colors);

}  // namespace nas::ui
