#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace nas {

// One rung of the server's transcoding ladder. Ids are what the server and the settings know.
struct PlayQualityPreset {
    QString id;
    QString label;
    int height = 0;  // 0 for the passthrough entry
    int kbps = 0;    // H.264 rate
    bool passthrough = false;
    int h265Kbps = 0;
    int av1Kbps = 0;

    // The rate for a codec id; an unknown codec gets the H.264 rate.
    int bitrateFor(const QString& codecId) const;
    // "1080P 1.8Mbps"; zero rates show the label alone; the passthrough entry is "Original quality" in the
    // interface's language at the time of the call.
    QString labelFor(const QString& codecId) const;
};

struct PlayCodec {
    QString id;
    QString label;
    QString container;
    double factor = 1.0;
};

const std::vector<PlayQualityPreset>& playQualityPresets();
const std::vector<PlayCodec>& playCodecs();
std::optional<PlayQualityPreset> playQualityPresetOf(const QString& id);
std::optional<PlayCodec> playCodecOf(const QString& id);
std::vector<PlayCodec> playableCodecs();

// kbps / 1000 with one decimal, a trailing ".0" dropped: 3000 -> "3", 1400 -> "1.4".
QString mbpsText(int kbps);
// "2.4 Mbps", or "—" for 0.
QString mbpsLabel(int kbps);
// Average source rate in kbps from size and duration; 0 when either is below 1.
int sourceKbpsOf(qint64 sizeBytes, qint64 durationMs);

// The presets offered for a source of the given height (0 or less: unknown, all of them).
std::vector<PlayQualityPreset> presetsForSource(int sourceHeight);
int maxPresetHeightForSource(int sourceHeight);
// Brings a preference down to what the source allows, keeping its place on the bitrate ladder of its height.
QString clampPresetForSource(const QString& presetId, int sourceHeight, const QString& codecId);
std::vector<PlayQualityPreset> _groupByBitrateDesc(std::vector<PlayQualityPreset> presets, const QString& codecId);

}  // namespace nas
