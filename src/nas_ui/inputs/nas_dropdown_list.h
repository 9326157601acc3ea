#pragma once

#include <QPalette>

class QComboBox;
class QObject;
class QWidget;

namespace nas::ui {

struct NasColorScheme;

// The colours of a drop-down's open list in `scheme`: the surface under the scheme's text, and the picked or
// hovered row in a tint of the primary colour with text that reads on it.
QPalette dropdownListPalette(const NasColorScheme& scheme, QPalette base = {});

// Gives `box`'s list the colours of the scheme in force around it; run as the list opens.
void styleDropdownList(QComboBox* box);

// Styles the list of every drop-down of the application as it opens, the plain ones as well as the kit's.
void installDropdownListStyle();

}  // namespace nas::ui
