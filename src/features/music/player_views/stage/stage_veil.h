#pragma once

#include <QColor>

namespace nas::ui {
struct NasColorScheme;
}

namespace nas::music {

// How strongly the lyric column's lines of the album and the singer show the scheme's text colour.
inline constexpr double kMusicStageMetaOpacity = 0.65;
// How strongly the blurred cover shows over the stage's own colour.
inline constexpr double kMusicStageCoverOpacity = 0.2;

// The veil over the stage's backdrop (its own colour `base`, the blurred cover over it). On the dark scheme a shade
// of black that deepens it under the light texts; on the light one a wash of white as strong as the lyric column's
// texts (the album and singer lines, a button's words in the primary colour) need to read at 4.5:1 over the darkest
// cover there could be.
QColor musicStageVeil(const ui::NasColorScheme& colors, const QColor& base);

}  // namespace nas::music
