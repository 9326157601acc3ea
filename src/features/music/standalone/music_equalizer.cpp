/*
 * Turns a preset id into the filter text for the player. The presets sit in one constant table,
 * whose gains match kEqualizerBands by position; the lookup returns a pointer into that table, and
 * the text builder uses the lookup and then joins one filter per band that changes the sound.
 */
#include "features/music/standalone/music_equalizer.h"

#include <QStringList>

namespace nas::music {
namespace {

constexpr EqualizerPreset kPresets[] = {
    {"off", "ui.music.032", {0, 0, 0, 0, 0, 0, 0, 0}},
    {"pop", "ui.music.033", {0, 2, 4, 2, 0, -1, -2, -2}},
    {"rock", "ui.music.034", {5, 4, 2, 0, -1, 1, 3, 5}},
    {"jazz", "ui.music.035", {2, 3, 3, 2, 1, -1, -2, -3}},
    {"classical", "ui.music.036", {1, 1, 0, 1, 0, 0, 1, 2}},
    {"vocal", "ui.music.037", {-2, -1, 0, 2, 3, 3, 1, -1}},
};

// Whole gains without a fraction ("2", "-1"), others in their shortest form ("2.5").
QString gainText(double gain) { return QString::number(gain, 'g', 15); }

}  // namespace

std::span<const EqualizerPreset> equalizerPresets() { return kPresets; }

const EqualizerPreset* equalizerPresetOf(const std::optional<QString>& id) {
    if (!id) return nullptr;
    // A linear search over the static table; the pointer returned stays valid for the whole run
    // and must not be deleted.
    for (const auto& preset : kPresets)
        if (*id == QLatin1String(preset.id)) return &preset;
    return nullptr;
}

QString audioFilterForEqualizer(const std::optional<QString>& id) {
    const EqualizerPreset* preset = equalizerPresetOf(id);
    if (!preset || QLatin1String(preset->id) == QLatin1String("off")) return {};
    QStringList parts;
    for (std::size_t band = 0; band < kEqualizerBands.size(); ++band) {
        // For "pop" the gains at 60 and 1000 Hz are 0, so six filters remain, the first being
        // "equalizer=f=120:t=q:w=1:g=2".
        if (preset->gains[band] == 0) continue;
        parts << QStringLiteral("equalizer=f=%1:t=q:w=1:g=%2").arg(kEqualizerBands[band]).arg(gainText(preset->gains[band]));
    }
    // A preset whose gains are all zero gives an empty text too, not a chain without filters.
    if (parts.isEmpty()) return {};
    return QStringLiteral("lavfi=[") + parts.join(QLatin1Char(',')) + QLatin1Char(']');
}

}  // namespace nas::music
