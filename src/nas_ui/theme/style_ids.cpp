/*
 * Translates stored setting strings into style values and font families, and styles back into ids;
 * unknown text falls back instead of failing.
 */
#include "nas_ui/theme/style_ids.h"

namespace nas::ui {

NasUiStyle nasUiStyleFromId(const QString& id) {
    if (id == QLatin1String("card")) return NasUiStyle::card;
    if (id == QLatin1String("fluent")) return NasUiStyle::fluent;
    return NasUiStyle::aurora;
}

QString nasUiStyleId(NasUiStyle style) {
    switch (style) {
    case NasUiStyle::card: return QStringLiteral("card");
    case NasUiStyle::fluent: return QStringLiteral("fluent");
    // Leaves the switch for the final return, which also answers for a value outside the enum.
    case NasUiStyle::aurora: break;
    }
    return QStringLiteral("aurora");
}

std::optional<QString> nasFontFamily(const QString& setting) {
    if (setting == QLatin1String("sans")) return QStringLiteral("Microsoft YaHei");
    if (setting == QLatin1String("serif")) return QStringLiteral("SimSun");
    if (setting == QLatin1String("mono")) return QStringLiteral("Consolas");
    return std::nullopt;
}

}  // namespace nas::ui
