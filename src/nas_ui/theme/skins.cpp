/*
 * Lists the built-in skins and finds one by exact id.
 */
#include "nas_ui/theme/skins.h"

namespace nas::ui {

const std::vector<NasSkin>& NasSkins::all() {
    static const std::vector<NasSkin> skins = {
        {"windows11", "Windows 11", 8, NasDensity::standard, 1},
        {"macos", "macOS", 12, NasDensity::comfortable, 0},
        {"material3", "Material 3", 16, NasDensity::standard, 2},
        {"compact", "Compact", 4, NasDensity::compact, 0},
    };
    return skins;
}

const NasSkin& NasSkins::of(const QString& id) {
    for (const auto& skin : all()) {
        if (skin.id == id) return skin;
    }
    // The fallback is whichever skin stands first, so "windows11" must stay at the head and the
    // list must not be empty.
    return all().front();
}

}  // namespace nas::ui
