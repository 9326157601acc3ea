#pragma once

#include <QString>

#include <array>
#include <optional>
#include <span>

namespace nas::music {

// One of the standalone player's fixed equalizer presets: eight gains in dB at 60, 120, 250, 500, 1000, 2000, 4000
// and 8000 Hz.
struct EqualizerPreset {
    const char* id;
    const char* labelKey;
    std::array<double, 8> gains;
};

inline constexpr std::array<int, 8> kEqualizerBands{60, 120, 250, 500, 1000, 2000, 4000, 8000};

// "off", "pop", "rock", "jazz", "classical", "vocal", in the order the preset sheet lists them.
std::span<const EqualizerPreset> equalizerPresets();
// The preset with exactly this id (case-sensitive), or none.
const EqualizerPreset* equalizerPresetOf(const std::optional<QString>& id);
// libmpv's "af" text for a preset: a lavfi chain of peaking bands, the zero bands left out; empty for "off" and
// for ids that name no preset.
QString audioFilterForEqualizer(const std::optional<QString>& id);

}  // namespace nas::music
