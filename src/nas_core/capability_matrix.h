#pragma once

#include "nas_core/capability.h"

#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

namespace nas {

// How completely one feature works on each kind of client.
struct CapabilityEntry {
    QString id;
    QString nameKey;
    QStringList appIds;
    std::map<CapabilityEndpoint, CapabilityLevel> levels;

    // `none` when the endpoint has no level.
    CapabilityLevel levelOn(CapabilityEndpoint endpoint) const;
};

struct CapabilityMatrix {
    static const std::vector<CapabilityEntry>& entries();
    // The first entry covering the app, or null.
    static const CapabilityEntry* forApp(const QString& appId);
};

}  // namespace nas
