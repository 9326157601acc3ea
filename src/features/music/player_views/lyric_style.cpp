#include "features/music/player_views/lyric_style.h"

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
    style.normal = {18, QFont::Normal, ui::withOpacity(onSurface, 0.4)};
    style.active = {26, QFont::Bold, onSurface};  // the scheme's text colour: the stage is light in the light scheme
    style.translation = {15, QFont::Normal, ui::withOpacity(onSurface, 0.55)};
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
