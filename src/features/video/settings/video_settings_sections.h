#pragma once

#include <QString>

class QWidget;

namespace nas {

class SettingsStore;

// The page of a settings entry of the video area's navigation ("settings.client"), or null for entries that other
// pages serve.
QWidget* videoSettingsSection(const QString& navId, SettingsStore& settings);

}  // namespace nas
