#pragma once

#include "nas_ui/paint/text_label.h"

#include <QPalette>
#include <QString>

#include <functional>

class QWidget;

namespace nas::ui {

struct NasTheme;

// For colours copied out of the theme into a widget's style sheet or palette: `apply` runs now and again whenever
// the colours in force for `widget` change (a switch of scheme or brightness, or the widget joining a window with
// another theme), for as long as `widget` lives. Colours read at paint time need none of this.
void followScheme(QWidget* widget, std::function<void()> apply);

// The common case: a style sheet made from the theme in force. A later call for the same widget replaces the sheet
// (a label whose tone changes with its state calls it again with the new one).
void followSchemeSheet(QWidget* widget, std::function<QString(const NasTheme&)> sheet);
// The same for a text colour: "color: <colour>;" after `rest` (the sheet's other declarations).
void followTextColor(QWidget* widget, NasTextColor color, const QString& rest = {});
// One palette role of `widget` from the theme in force, kept current the same way.
void followPaletteColor(QWidget* widget, QPalette::ColorRole role, std::function<QColor(const NasTheme&)> colour);

}  // namespace nas::ui
