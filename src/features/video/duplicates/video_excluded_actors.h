#pragma once

// The performers whose copies the duplicates page never chooses for deletion, kept in the settings as one object
// from performer key to name.

#include <QSet>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <utility>
#include <vector>

namespace nas {

class SettingsStore;

inline const QString kExcludedActorsSetting = QStringLiteral("video.dup.excludedActors");

// Key and name, in the order they were added.
using ExcludedActors = std::vector<std::pair<QString, QString>>;

// The stored performers, trimmed, without entries whose key or name is empty; empty when the setting is missing or
// holds no object (it is then left as it is).
ExcludedActors readExcludedActors(const SettingsStore& settings);
QCoro::Task<void> saveExcludedActors(SettingsStore& settings, ExcludedActors actors);

QSet<QString> excludedActorKeys(const ExcludedActors& actors);
// The "excludeActors" parameter of the duplicates request: the names joined by "|"; none without performers.
std::optional<QString> excludeActorsParam(const ExcludedActors& actors);

}  // namespace nas
