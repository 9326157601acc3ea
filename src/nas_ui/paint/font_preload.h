#pragma once

#include <QFont>
#include <QStringList>

namespace nas::ui {

// Shapes `texts` in `font` once, so that what drawing them needs is made now: the font itself and, for a script it
// lacks (Chinese titles in a Latin font), the fallback font's face and shaping tables, which cost several
// milliseconds on their first use in a process. A page calls it on a turn of its own before the turn that lays out
// the widgets showing these texts in this font; later calls find everything made and cost next to nothing.
void preloadFont(const QFont& font, const QStringList& texts);

// The font a text widget inside `host` shows with when given this pixel size and weight (as makeLabel and the kit's
// inputs set theirs).
QFont fontIn(const QWidget* host, int pixelSize, QFont::Weight weight);

}  // namespace nas::ui
