#pragma once

// How a library grid looks: the poster scale and the fan-art choice kept per library (or for every person list
// together under "all"), and the column rule that turns the width, the scale and the art kind into cells.

#include "nas_ui/grid/nas_tile_grid.h"

#include <QString>

#include <optional>

namespace nas {

class SettingsStore;

inline constexpr double kVideoMinPosterScale = 0.7;
inline constexpr double kVideoMaxPosterScale = 1.15;

// The settings scope of a list: its library id, or "all" for a list without one.
QString videoListSettingScope(const std::optional<QString>& libraryId);
QString videoListScaleKey(const QString& scope);
QString videoListFanartKey(const QString& scope);

// `value` kept within the scale's bounds.
double clampVideoPosterScale(double value);
// The stored scale in percent read as a factor: absent or not a whole number reads as 100 %, then kept in bounds.
double readVideoPosterScale(const SettingsStore& settings, const QString& scope);
// The stored fan-art choice; absent or not a boolean reads as off.
bool readVideoListFanart(const SettingsStore& settings, const QString& scope);
// The scale as it is stored and shown: percent, to the nearest whole number.
int videoPosterScalePercent(double scale);

// The cells of a library grid `width` wide: gap 8 and base 108 below 480 px, else 12 and 132; the target width is
// the base times the scale (times 2.25 for fan art); 2 to 9 columns; the cell's shape comes from the rounded-down
// width the rule gives (poster 1.5 × w + 42 high, fan art w ÷ 1.5 + 42), the gap lies between the cells and around
// them.
struct VideoListGridRule {
    int columns = 2;
    double gap = 12;
    int ruleWidth = 0;      // the rounded-down cell width of the rule
    double ruleHeight = 0;  // the cell height for that width
};
VideoListGridRule videoListGridRule(double width, double scale, bool fanart);
ui::NasTileMetrics videoListGridMetrics(int width, double scale, bool fanart);

}  // namespace nas
