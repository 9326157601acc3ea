/*
 * Finds the light scheme's veil by trying ever stronger washes of white until both texts read over
 * the worst ground, while the dark scheme takes a fixed shade.
 */
#include "features/music/player_views/stage/stage_veil.h"

#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/color_scheme.h"

#include <algorithm>
#include <array>

namespace nas::music {

namespace {

constexpr double kDarkShade = 0.15;
constexpr double kLeastRatio = 4.5;

}  // namespace

QColor musicStageVeil(const ui::NasColorScheme& colors, const QColor& base) {
    if (colors.isDark()) return ui::withOpacity(Qt::black, kDarkShade);
    const QColor darkest = ui::compositeOver(ui::withOpacity(Qt::black, kMusicStageCoverOpacity), base);
    const std::array<QColor, 2> texts{colors.primary, ui::withOpacity(colors.onSurface, kMusicStageMetaOpacity)};
    // Goes up from no veil by one percent, so the first that passes is the weakest that does. The
    // texts can be translucent, so each is laid over the ground before its contrast is measured.
    for (int step = 0; step < 100; ++step) {
        const QColor veil = ui::withOpacity(Qt::white, step / 100.0);
        const QColor ground = ui::compositeOver(veil, darkest);
        if (std::all_of(texts.begin(), texts.end(), [&](const QColor& text) { return ui::contrastRatio(ui::compositeOver(text, ground), ground) >= kLeastRatio; }))
            return veil;
    }
    return Qt::white;
}

}  // namespace nas::music
