/*
 * Converts a user's access policy between the server's JSON and the page's state. readPolicy()
 * parses an answer, PolicyState::apply() takes the result over together with the user it belongs
 * to, and policyBody() writes edited values back as a save body. Whether apps are restricted
 * travels as the difference between a list and null, so an empty list and no list must not be
 * mixed up.
 */
#include "features/accounts/account_policy.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/lenient_json.h"

namespace nas {

LoadedPolicy readPolicy(const Json& answer) {
    LoadedPolicy policy;
    const auto paths = answer.find("paths");
    if (paths != answer.end() && !paths->is_null()) {
        if (!paths->is_array()) throw RecordTypeError(QStringLiteral("paths: expected list, got ") + QLatin1String(jsonTypeName(*paths)));
        for (const Json& rule : *paths) {
            if (!rule.is_object()) continue;
            const QString access = lenient::textOr(rule, "access", QString());
            // An unknown or missing access falls to the narrower right, so it never turns into
            // writing.
            policy.paths.push_back({lenient::textOr(rule, "path", QString()), access == QLatin1String("rw") ? access : QStringLiteral("ro")});
        }
    }
    const auto apps = answer.find("allowedApps");
    if (apps != answer.end() && apps->is_array()) {
        policy.restrictApps = true;
        for (const Json& id : *apps) {
            const QString text = lenient::jsonText(id);
            if (!policy.allowedApps.contains(text)) policy.allowedApps.push_back(text);
        }
    }
    return policy;
}

Json policyBody(const QString& uid, bool restrictApps, const QStringList& allowedApps, const std::vector<PolicyRule>& rules) {
    // Stays null when unrestricted, even if allowedApps still holds ids. Restricted with no ids
    // sends [], which readPolicy() reads as restricted again.
    Json apps = nullptr;
    if (restrictApps) {
        apps = Json::array();
        for (const QString& id : allowedApps) apps.push_back(jsonOf(id));
    }
    Json paths = Json::array();
    for (const PolicyRule& rule : rules) {
        if (rule.path.trimmed().isEmpty()) continue;
        paths.push_back({{"path", rule.path.toStdString()}, {"access", rule.access == QLatin1String("rw") ? "rw" : "ro"}});
    }
    Json body = Json::object();
    body["uid"] = jsonOf(uid);
    body["allowedApps"] = apps;
    body["paths"] = paths;
    return body;
}

void PolicyState::apply(const QString& uid, LoadedPolicy policy) {
    restrictApps = policy.restrictApps;
    allowedApps = std::move(policy.allowedApps);
    paths = std::move(policy.paths);
    loading = false;
    error.reset();
    // Ties the fields above to this user. The saving flag is left alone, since a load says nothing
    // about a running save.
    loadedFor = uid;
}

void toggleAllowedApp(QStringList& apps, const QString& id) {
    // Removing one match is enough while the list has no repeats, as readPolicy() leaves it.
    if (!apps.removeOne(id)) apps.push_back(id);
}

}  // namespace nas
