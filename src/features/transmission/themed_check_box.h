#pragma once

#include "nas_ui/theme/color_scheme.h"

#include <QCheckBox>

namespace nas {

// A stock check box in the theme's colours, built before it joins the styled window.
QCheckBox* makeThemedCheckBox(const QString& text, const ui::NasColorScheme& colors);

}  // namespace nas
