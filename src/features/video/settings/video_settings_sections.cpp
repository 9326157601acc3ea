/*
 * Maps a navigation id to a newly created settings page, which the caller receives without a
 * parent.
 */
#include "features/video/settings/video_settings_sections.h"

#include "features/video/settings/video_client_settings_page.h"

namespace nas {

QWidget* videoSettingsSection(const QString& navId, SettingsStore& settings) {
    if (navId == QLatin1String("settings.client")) return new VideoClientSettingsPage(settings);
    return nullptr;
}

}  // namespace nas
