/*
 * Holds the fixed table of selectable schemes and looks a seed up by id. The match is exact and
 * linear, and an id that is not in the table still yields a usable colour, so callers need not
 * check first.
 */
#include "nas_ui/theme/color_schemes.h"

#include "nas_ui/paint/color_math.h"

namespace nas::ui {

const std::vector<NasColorSchemeOption>& NasColorSchemes::all() {
    // Built on the first call and kept until the program ends, so references to it and its entries
    // stay valid.
    static const std::vector<NasColorSchemeOption> options = {
        {"shadBlue", "静谧蓝", argb(0xFF2F6FED)}, {"ocean", "深海", argb(0xFF0E7490)},
        {"teal", "青碧", argb(0xFF0D9488)},       {"emerald", "翡翠", argb(0xFF059669)},
        {"forest", "松林", argb(0xFF2F855A)},     {"olive", "橄榄", argb(0xFF65A30D)},
        {"lime", "青柠", argb(0xFF84CC16)},       {"amber", "琥珀", argb(0xFFD97706)},
        {"orange", "落日", argb(0xFFEA580C)},     {"coral", "珊瑚", argb(0xFFFF6B6B)},
        {"red", "朱砂", argb(0xFFDC2626)},        {"rose", "玫瑰", argb(0xFFE11D48)},
        {"pink", "樱粉", argb(0xFFDB2777)},       {"fuchsia", "品红", argb(0xFFC026D3)},
        {"purple", "紫罗兰", argb(0xFF9333EA)},   {"violet", "暮紫", argb(0xFF7C3AED)},
        {"indigo", "靛青", argb(0xFF4F46E5)},     {"blue", "晴空", argb(0xFF2563EB)},
        {"sky", "天蓝", argb(0xFF0284C7)},        {"cyan", "湖水", argb(0xFF0891B2)},
        {"slate", "石板", argb(0xFF475569)},      {"gray", "灰岩", argb(0xFF6B7280)},
        {"brown", "咖啡", argb(0xFF92400E)},      {"sand", "沙丘", argb(0xFFA16207)},
        {"plum", "梅子", argb(0xFF86198F)},
    };
    return options;
}

QColor NasColorSchemes::colorOf(const QString& id) {
    for (const auto& option : all()) {
        if (option.id == id) return option.seed;
    }
    // Same value as the "shadBlue" entry, the one defaultId() names: change the two together.
    return argb(0xFF2F6FED);
}

}  // namespace nas::ui
