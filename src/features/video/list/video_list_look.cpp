/*
 * Reads a list's stored look and turns width, scale and art kind into grid cells. The settings
 * keys are built from a scope, so each library keeps its own scale and art choice.
 * videoListGridRule decides the columns and the cell's shape, then videoListGridMetrics stretches
 * that shape over the real width.
 */
#include "features/video/list/video_list_look.h"

#include "nas_core/settings_store.h"

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

constexpr double kFanartWidening = 1.5 * 1.5;
constexpr double kCaptionHeight = 42;
constexpr int kMinColumns = 2;
constexpr int kMaxColumns = 9;

}  // namespace

QString videoListSettingScope(const std::optional<QString>& libraryId) {
    return libraryId && !libraryId->isEmpty() ? *libraryId : QStringLiteral("all");
}

QString videoListScaleKey(const QString& scope) { return QStringLiteral("video.lib.") + scope + QStringLiteral(".posterScale"); }

QString videoListFanartKey(const QString& scope) { return QStringLiteral("video.lib.") + scope + QStringLiteral(".fanart"); }

double clampVideoPosterScale(double value) {
    // std::clamp hands a NaN back unchanged, since its comparisons are false, so such values are
    // caught before it.
    if (!std::isfinite(value)) return 1.0;
    return std::clamp(value, kVideoMinPosterScale, kVideoMaxPosterScale);
}

double readVideoPosterScale(const SettingsStore& settings, const QString& scope) {
    const std::optional<qint64> percent = settings.getInt(videoListScaleKey(scope));
    return clampVideoPosterScale(double(percent.value_or(100)) / 100.0);
}

bool readVideoListFanart(const SettingsStore& settings, const QString& scope) {
    return settings.getBool(videoListFanartKey(scope)).value_or(false);
}

int videoPosterScalePercent(double scale) { return int(std::lround(scale * 100)); }

VideoListGridRule videoListGridRule(double width, double scale, bool fanart) {
    VideoListGridRule rule;
    const bool narrow = width < 480;  // a width that is not a number counts as wide
    rule.gap = narrow ? 8 : 12;
    const double base = narrow ? 108 : 132;
    const double target = base * scale * (fanart ? kFanartWidening : 1.0);
    // At width 400, scale 1 and poster art the target is 108, so 400 / 108 gives 3 columns. An
    // infinite width takes the most columns.
    const double fit = std::isfinite(width) ? std::floor(width / target) : kMaxColumns;
    rule.columns = int(std::clamp(fit, double(kMinColumns), double(kMaxColumns)));
    const double usable = std::isfinite(width) ? width : 0;
    // With those 3 columns and gap 8 this is (400 - 16 - 8) / 3, rounded down to 125, and the
    // poster height is 229.5. At least 1 is kept because videoListGridMetrics divides by it.
    rule.ruleWidth = std::max(1, int(std::floor((usable - (rule.columns - 1) * rule.gap - rule.gap) / rule.columns)));
    rule.ruleHeight = fanart ? rule.ruleWidth / 1.5 + kCaptionHeight : 1.5 * rule.ruleWidth + kCaptionHeight;
    return rule;
}

ui::NasTileMetrics videoListGridMetrics(int width, double scale, bool fanart) {
    const VideoListGridRule rule = videoListGridRule(width, scale, fanart);
    ui::NasTileMetrics m;
    const int gap = int(rule.gap);
    m.padding = QMargins(gap, gap, gap, gap);
    m.spacing = rule.gap;
    m.columns = rule.columns;
    // The cells fill the width between the gaps and keep the rule's shape.
    m.cellWidth = std::max(1.0, (width - 2 * rule.gap - (rule.columns - 1) * rule.gap) / rule.columns);
    // In the same example the cell is 368 / 3 = 122.67 wide and 122.67 * 229.5 / 125 = 225.2 high.
    m.cellHeight = m.cellWidth * rule.ruleHeight / rule.ruleWidth;
    return m;
}

}  // namespace nas
