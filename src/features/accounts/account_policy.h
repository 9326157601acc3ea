#pragma once

#include "core/live_text.h"
#include "nas_core/api/json/json_value.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace nas {

// One path rule of a user's access policy: read only ("ro") or read and write ("rw").
struct PolicyRule {
    QString path;
    QString access;  // "rw" or "ro"; anything else read from the server is "ro"

    bool operator==(const PolicyRule&) const = default;
};

// A user's policy as the server sent it.
struct LoadedPolicy {
    bool restrictApps = false;  // the user is limited to `allowedApps`
    QStringList allowedApps;    // in the server's order, repeats dropped
    std::vector<PolicyRule> paths;
};

// Reads a policy answer: `allowedApps` as a list restricts (an empty list too); `paths` missing or null is empty,
// anything else but a list raises RecordTypeError; elements that are not objects are skipped.
LoadedPolicy readPolicy(const Json& answer);

// The save body {uid, allowedApps, paths}: the apps in set order while restricted, else null; the rules whose path
// is not blank, with their paths as stored and "rw" or "ro".
Json policyBody(const QString& uid, bool restrictApps, const QStringList& allowedApps, const std::vector<PolicyRule>& rules);

// The policy tab's chip: selects an id that was not in the set (at its end) and drops one that was.
void toggleAllowedApp(QStringList& apps, const QString& id);

}  // namespace nas

namespace nas {

// The policy of the selected user as the page holds it. One policy is in memory at a time; `loadedFor` names the
// user it was read for, so that it is never saved onto another one.
struct PolicyState {
    bool loading = false;
    LiveText error;
    bool restrictApps = false;
    QStringList allowedApps;
    std::vector<PolicyRule> paths;
    bool saving = false;
    std::optional<QString> loadedFor;

    void apply(const QString& uid, LoadedPolicy policy);
};

}  // namespace nas
