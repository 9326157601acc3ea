#include "features/music/player_views/lyric_style.h"

#include "features/music/player_views/stage/stage_veil.h"
#include "nas_ui/paint/color_math.h"

#include <cmath>

namespace nas::music {

QFont LyricTextStyle::font(const QFont& base) const {
    QFont f = base;
    if (fontSize) f.setPixelSize(int(std::lround(*fontSize)));
    f.setWeight(weight);
    return f;
}

QString FadeRange::debugText() const { return QStringLiteral("FadeRange(%1, %2)").arg(top).arg(bottom); }

LyricStyle musicStageLyricStyle(const QColor& onSurface) {
    LyricStyle style;
    // The lines around the one being sung are smaller and fainter, as faint as the column's album line: the stage's
    // veil keeps that readable (at 0.4 they read 2.4:1 on the light stage, 3.6:1 on the dark one).
    style.normal = {18, QFont::Normal, ui::withOpacity(onSurface, kMusicStageMetaOpacity)};
    style.active = {26, QFont::Bold, onSurface};  // the scheme's text colour: the stage is light in the light scheme
    style.translation = {15, QFont::Normal, ui::withOpacity(onSurface, kMusicStageMetaOpacity)};
    style.textAlign = Qt::AlignLeft;
    style.crossAxisCentre = false;
    style.fade = FadeRange{28, 80};
    style.listPadding = QMargins(0, 64, 10, 20);
    style.linePadding = QMargins(0, 10, 0, 10);
    return style;
}

int lyricLineHeight(const LyricStyle& style) {
    const qreal size = style.active.fontSize.value_or(18);
    return int(std::lround(2 * size)) + style.linePadding.top() + style.linePadding.bottom();
}

}  // namespace nas::music
