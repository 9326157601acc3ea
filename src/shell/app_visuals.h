#pragma once

#include "nas_core/app_registry.h"
#include "nas_ui/paint/icons.h"

#include <QColor>
#include <QString>

#include <optional>
#include <utility>

namespace nas {

// Group, icon and accent lookups by app id, and the table that turns icon keys into glyphs.
struct AppVisuals {
    // Glyphs that the shell uses outside the icon table (code points of the icon font: apps, radio button
    // unchecked, dashboard).
    static constexpr ui::NasIcon kAppsGrid = static_cast<ui::NasIcon>(0xe5c3);
    static constexpr ui::NasIcon kCircleOutline = static_cast<ui::NasIcon>(0xe836);
    static constexpr ui::NasIcon kDashboard = static_cast<ui::NasIcon>(0xe871);

    static AppGroup groupOf(const QString& appId);
    static std::optional<ui::NasIcon> iconOrNull(const QString& key);
    static ui::NasIcon iconFor(const QString& key);
    static std::pair<QColor, QColor> accentFor(const QString& appId);
    // Icon keys in table order.
    static QStringList iconKeys();
};

}  // namespace nas
