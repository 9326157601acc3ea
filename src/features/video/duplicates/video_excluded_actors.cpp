/*
 * Turns the excluded performers into the shapes their users need: JSON text for the settings, a
 * set of keys for lookups and a joined string for the request. Reading accepts more than writing
 * produces, and drops what it can't use instead of failing.
 */
#include "features/video/duplicates/video_excluded_actors.h"

#include "nas_core/api/json/lenient_json.h"
#include "nas_core/settings_store.h"

#include <QStringList>

namespace nas {

ExcludedActors readExcludedActors(const SettingsStore& settings) {
    const Json& values = settings.values();
    const auto found = values.find(kExcludedActorsSetting.toStdString());
    if (found == values.end()) return {};
    Json stored = *found;
    // With exceptions off, broken text parses to a discarded value. That is no object, so the next
    // check returns an empty list.
    if (stored.is_string()) stored = Json::parse(stored.get<std::string>(), nullptr, false);  // the object written as JSON text
    if (!stored.is_object()) return {};
    ExcludedActors actors;
    for (const auto& [key, name] : stored.items()) {
        const QString k = QString::fromStdString(key).trimmed(), n = lenient::jsonText(name).trimmed();
        if (!k.isEmpty() && !n.isEmpty()) actors.emplace_back(k, n);  // half an entry excludes no one
    }
    return actors;
}

QCoro::Task<void> saveExcludedActors(SettingsStore& settings, ExcludedActors actors) {
    Json object = Json::object();
    // When a key occurs twice, the later name replaces the earlier one.
    for (const auto& [key, name] : actors) object[key.toStdString()] = name.toStdString();
    // Kept as the object's JSON text; readers take the object itself too.
    QCoro::Task<void> saving = settings.setString(kExcludedActorsSetting, QString::fromStdString(object.dump()));
    co_await std::move(saving);
}

QSet<QString> excludedActorKeys(const ExcludedActors& actors) {
    QSet<QString> keys;
    for (const auto& [key, name] : actors) keys.insert(key);
    return keys;
}

std::optional<QString> excludeActorsParam(const ExcludedActors& actors) {
    if (actors.empty()) return std::nullopt;
    QStringList names;
    for (const auto& [key, name] : actors) names << name;
    // The performers "Ann" and "Bea" give "Ann|Bea"; a name is not escaped.
    return names.join(QLatin1Char('|'));
}

}  // namespace nas
