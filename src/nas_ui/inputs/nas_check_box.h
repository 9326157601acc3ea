#pragma once

#include <QCheckBox>

namespace nas::ui {

// A stock check box in the colours of the theme it is shown in, following a switch of scheme; at least 24 px each
// way, so that a box without a text is still a target a finger finds.
QCheckBox* makeNasCheckBox(const QString& text);

}  // namespace nas::ui
