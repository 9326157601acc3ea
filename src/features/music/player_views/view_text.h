#pragma once

#include <QColor>
#include <QString>

class QLabel;

namespace nas::music {

// A text of the music area's built-in table by key.
QString musicText(const char* key);
// Gives a label a pixel size and a text colour (and plain text: the label may show server text).
void styleMusicLabel(QLabel* label, int pixelSize, const QColor& colour);
// The same in the theme's text colour at an opacity, kept current across switches of scheme; a later call changes
// the opacity.
void styleMusicLabel(QLabel* label, int pixelSize, double onSurfaceOpacity);

}  // namespace nas::music
