/*
 * Keeps the fixed tables of qualities and codecs, and works out from them the labels, the rates
 * and the choices that suit a source's height. Lookups by id copy an entry out of a table. To
 * clamp a saved choice, the code finds its preset, tests it against the source, takes the tallest
 * height offered and picks there the entry of the same bitrate rank.
 */
#include "core/quality_presets.h"

#include "nas_core/i18n.h"

#include <algorithm>
#include <cmath>

namespace nas {
namespace {

// Ten percent of slack lets slightly cropped pictures keep their class: a height of 982 allows
// 1080 (982 * 1.1 = 1080.2), 981 does not.
bool fitsSource(const PlayQualityPreset& p, int sourceHeight) { return double(p.height) <= sourceHeight * 1.1; }

}  // namespace

const std::vector<PlayQualityPreset>& playQualityPresets() {
    // Order matters: presetsForSource keeps it for its result and takes the last entry that is not
    // passthrough as its fallback.
    static const std::vector<PlayQualityPreset> table = {
        {"original", QString(), 0, 0, true, 0, 0},  // named in the interface's language by labelFor
        {"2160p_15m", "4K", 2160, 15000, false, 9000, 7000},
        {"1440p_10m", "2K", 1440, 10000, false, 6000, 4800},
        {"1440p_8m", "2K", 1440, 8000, false, 4800, 3800},
        {"1440p_5m", "2K", 1440, 5000, false, 3000, 2400},
        {"1440p_3m", "2K", 1440, 3000, false, 1800, 1400},
        {"1080p_8m", "1080P", 1080, 8000, false, 4800, 3800},
        {"1080p_5m", "1080P", 1080, 5000, false, 3000, 2400},
        {"1080p_3m", "1080P", 1080, 3000, false, 1800, 1400},
        {"1080p_2m", "1080P", 1080, 2000, false, 1200, 900},
        {"720p_3m", "720P", 720, 3000, false, 1800, 1400},
        {"720p_2m", "720P", 720, 2000, false, 1200, 900},
        {"720p_1m", "720P", 720, 1000, false, 600, 480},
        {"480p_1m", "480P", 480, 1000, false, 600, 480},
    };
    return table;
}

const std::vector<PlayCodec>& playCodecs() {
    static const std::vector<PlayCodec> table = {
        {"h264", "H.264 / AVC", "mpegts", 1.0},
        {"h265", "H.265 / HEVC", "fmp4", 0.6},
        {"av1", "AV1", "fmp4", 0.5},
    };
    return table;
}

std::optional<PlayQualityPreset> playQualityPresetOf(const QString& id) {
    for (const auto& p : playQualityPresets())
        if (p.id == id) return p;
    return std::nullopt;
}

std::optional<PlayCodec> playCodecOf(const QString& id) {
    for (const auto& c : playCodecs())
        if (c.id == id) return c;
    return std::nullopt;
}

std::vector<PlayCodec> playableCodecs() { return playCodecs(); }

int PlayQualityPreset::bitrateFor(const QString& codecId) const {
    if (codecId == QLatin1String("h264")) return kbps;
    if (codecId == QLatin1String("h265")) return h265Kbps;
    if (codecId == QLatin1String("av1")) return av1Kbps;
    return kbps;
}

QString mbpsText(int kbps) {
    // Rounded to one decimal, so 480 gives "0.5".
    QString text = QString::number(kbps / 1000.0, 'f', 1);
    if (text.endsWith(QLatin1String(".0"))) text.chop(2);
    return text;
}

QString PlayQualityPreset::labelFor(const QString& codecId) const {
    if (passthrough) return tr(QStringLiteral("video.quality.original"));
    const int rate = bitrateFor(codecId);
    return rate > 0 ? label + QLatin1Char(' ') + mbpsText(rate) + QStringLiteral("Mbps") : label;
}

QString mbpsLabel(int kbps) { return kbps > 0 ? mbpsText(kbps) + QStringLiteral(" Mbps") : QString::fromUtf8("—"); }

int sourceKbpsOf(qint64 sizeBytes, qint64 durationMs) {
    if (sizeBytes < 1 || durationMs < 1) return 0;
    // Bits per millisecond equal kilobits per second: 1,500,000,000 bytes over 6,000,000 ms give
    // 2000.
    return int(std::llround(double(sizeBytes) * 8.0 / double(durationMs)));
}

std::vector<PlayQualityPreset> presetsForSource(int h) {
    const auto& table = playQualityPresets();
    if (h <= 0) return table;
    std::vector<PlayQualityPreset> kept;
    for (const auto& p : table)
        if (p.passthrough || fitsSource(p, h)) kept.push_back(p);
    // A source too low for every rung keeps only the passthrough entry; the lowest rung is added
    // so that a transcoded choice remains. Height 360 gives "original" and "480p_1m".
    if (kept.size() >= 2) return kept;
    const auto lastReal = std::find_if(table.rbegin(), table.rend(), [](const auto& p) { return !p.passthrough; });
    return {kept.empty() ? *lastReal : kept.front(), *lastReal};
}

int maxPresetHeightForSource(int h) {
    int best = 0;
    for (const auto& p : presetsForSource(h))
        if (!p.passthrough) best = std::max(best, p.height);
    return best;
}

// Equal rates keep their incoming order, which makes the ranks in clampPresetForSource repeatable.
std::vector<PlayQualityPreset> _groupByBitrateDesc(std::vector<PlayQualityPreset> presets, const QString& codecId) {
    std::stable_sort(presets.begin(), presets.end(),
                     [&](const auto& a, const auto& b) { return a.bitrateFor(codecId) > b.bitrateFor(codecId); });
    return presets;
}

QString clampPresetForSource(const QString& id, int h, const QString& codecId) {
    const auto preset = playQualityPresetOf(id);
    // An unknown id comes back unchanged, so callers cannot take the result as proof that the
    // preset exists.
    if (!preset || preset->passthrough) return id;
    if (h <= 0 || fitsSource(*preset, h)) return preset->id;
    const int m = maxPresetHeightForSource(h);
    if (m <= 0) return preset->id;
    std::vector<PlayQualityPreset> candidates;
    for (const auto& p : presetsForSource(h))
        if (!p.passthrough && p.height == m) candidates.push_back(p);
    candidates = _groupByBitrateDesc(std::move(candidates), codecId);
    if (candidates.empty()) return preset->id;
    std::vector<PlayQualityPreset> sameHeight;
    for (const auto& p : playQualityPresets())
        if (!p.passthrough && p.height == preset->height) sameHeight.push_back(p);
    sameHeight = _groupByBitrateDesc(std::move(sameHeight), codecId);
    // The rank is the position among presets of the wanted height, highest rate first: "1440p_3m"
    // has rank 3, after 10, 8 and 5 Mbps.
    const auto rank = std::size_t(std::find_if(sameHeight.begin(), sameHeight.end(), [&](const auto& p) { return p.id == preset->id; }) -
                                  sameHeight.begin());
    // For a 1080 source rank 3 gives "1080p_2m". A 720 source has three candidates, so the rank is
    // cut to 2 and gives "720p_1m".
    return candidates[std::min(rank, candidates.size() - 1)].id;
}

}  // namespace nas
