/*
 * Converts sync tasks between the server's JSON and the structs used by the scheduler and the
 * wizard. readSyncTaskList() builds tasks through SyncTask::fromJson(), which delegates the nested
 * filter and schedule objects and replaces missing values with defaults. In the other direction
 * syncTaskUpsertBody() assembles the request from the editable fields. Reading also limits numbers
 * and choices to the ranges and words the rest of the code expects.
 */
#include "features/sync/engine/sync_task.h"

#include "nas_core/api/errors.h"
#include "nas_core/api/json/lenient_json.h"

#include <algorithm>

namespace nas {
using namespace nas::lenient;

namespace {

// In milliseconds this is 253402300799000, far below the qint64 limit, so isSyncTaskDue() can
// multiply it by 1000.
constexpr qint64 kLatestRunAtSeconds = 253402300799;  // the end of the year 9999

// The comparison is case-sensitive: "MB" is kept, while "mb", an unlisted unit or a non-string
// gives the fallback.
QString unitOr(const Json& map, const char* key, const QString& fallback) {
    auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return fallback;
    const QString unit = jsonString(*it);
    return (unit == u"KB" || unit == u"MB" || unit == u"GB") ? unit : fallback;
}

Json textsJson(const QStringList& texts) {
    Json out = Json::array();
    for (const QString& t : texts) out.push_back(t.toStdString());
    return out;
}

}  // namespace

SyncTaskConfig SyncTaskConfig::fromJson(const Json& map) {
    SyncTaskConfig c;
    c.realtime = isTrue(map, "realtime");
    // A missing value gives 30; 5000 becomes 1440 and -5 becomes 0. Zero is a valid setting that
    // isSyncTaskDue() treats as no scheduled runs.
    c.intervalMinutes = std::clamp<qint64>(optionalInteger(map, "intervalMinutes").value_or(30), 0, 1440);
    const QString strategy = textOr(map, "conflictStrategy", QStringLiteral("manual"));
    // "manual" needs no test of its own, since an unknown word ends up there too.
    const bool known = strategy == u"prefer_newer" || strategy == u"prefer_local" || strategy == u"prefer_remote";
    c.conflictStrategy = known ? strategy : QStringLiteral("manual");
    auto del = map.is_object() ? map.find("deleteExtra") : map.end();
    // On unless the server sends a literal false: a missing key, null or the string "false" leaves
    // it true. This is the opposite default to realtime.
    c.deleteExtra = !(map.is_object() && del != map.end() && del->is_boolean() && !del->get<bool>());
    return c;
}

Json SyncTaskConfig::toJson() const {
    return Json{{"realtime", realtime},
                {"intervalMinutes", intervalMinutes},
                {"conflictStrategy", conflictStrategy.toStdString()},
                {"deleteExtra", deleteExtra}};
}

SyncFilterConfig SyncFilterConfig::fromJson(const Json& map) {
    // Anything but an object is read as an empty one, which yields the default filter.
    const Json m = map.is_object() ? map : Json::object();
    SyncFilterConfig c;
    c.excludeSmallEnabled = isTrue(m, "excludeSmallEnabled");
    c.excludeSmallSize = optionalInteger(m, "excludeSmallSize").value_or(0);
    c.excludeSmallUnit = unitOr(m, "excludeSmallUnit", QStringLiteral("KB"));
    c.excludeLargeEnabled = isTrue(m, "excludeLargeEnabled");
    c.excludeLargeSize = optionalInteger(m, "excludeLargeSize").value_or(0);
    c.excludeLargeUnit = unitOr(m, "excludeLargeUnit", QStringLiteral("MB"));
    c.excludeHidden = isTrue(m, "excludeHidden");
    c.excludeExtensionEnabled = isTrue(m, "excludeExtensionEnabled");
    // Empty entries are dropped here, so the list holds real extensions only.
    for (const QString& ext : textList(m, "excludeExtensions"))
        if (!ext.isEmpty()) c.excludeExtensions.push_back(ext);
    return c;
}

Json SyncFilterConfig::toJson() const {
    return Json{{"excludeSmallEnabled", excludeSmallEnabled},
                {"excludeSmallSize", excludeSmallSize},
                {"excludeSmallUnit", excludeSmallUnit.toStdString()},
                {"excludeLargeEnabled", excludeLargeEnabled},
                {"excludeLargeSize", excludeLargeSize},
                {"excludeLargeUnit", excludeLargeUnit.toStdString()},
                {"excludeHidden", excludeHidden},
                {"excludeExtensionEnabled", excludeExtensionEnabled},
                {"excludeExtensions", textsJson(excludeExtensions)}};
}

// The optionals separate "not given" from "given as false, 0 or empty": a size of 0 in the changes
// overwrites the current size, an unset one keeps it.
SyncFilterConfig SyncFilterConfig::copyWith(const Changes& ch) const {
    SyncFilterConfig c = *this;
    c.excludeSmallEnabled = ch.excludeSmallEnabled.value_or(c.excludeSmallEnabled);
    c.excludeSmallSize = ch.excludeSmallSize.value_or(c.excludeSmallSize);
    c.excludeSmallUnit = ch.excludeSmallUnit.value_or(c.excludeSmallUnit);
    c.excludeLargeEnabled = ch.excludeLargeEnabled.value_or(c.excludeLargeEnabled);
    c.excludeLargeSize = ch.excludeLargeSize.value_or(c.excludeLargeSize);
    c.excludeLargeUnit = ch.excludeLargeUnit.value_or(c.excludeLargeUnit);
    c.excludeHidden = ch.excludeHidden.value_or(c.excludeHidden);
    c.excludeExtensionEnabled = ch.excludeExtensionEnabled.value_or(c.excludeExtensionEnabled);
    c.excludeExtensions = ch.excludeExtensions.value_or(c.excludeExtensions);
    return c;
}

SyncTask SyncTask::fromJson(const Json& map) {
    SyncTask t;
    // A task without an id gets the text "null", not an empty id.
    t.id = textOr(map, "id", QStringLiteral("null"));
    t.deviceId = textOr(map, "deviceId", {});
    t.deviceName = textOr(map, "deviceName", {});
    t.name = textOr(map, "name", {});
    t.mode = textOr(map, "mode", QStringLiteral("bidirectional"));
    t.status = textOr(map, "status", QStringLiteral("idle"));
    t.localDir = textOr(map, "localDir", {});
    t.remoteDir = textOr(map, "remoteDir", {});
    t.include = textList(map, "include");
    t.exclude = textList(map, "exclude");
    t.filterConfig = SyncFilterConfig::fromJson(objectOrEmpty(map, "filterConfig"));
    t.syncConfig = SyncTaskConfig::fromJson(objectOrEmpty(map, "syncConfig"));
    // Seconds since the epoch, kept within the years 1970..9999 so that later arithmetic stays in range.
    if (const auto last = optionalInteger(map, "lastRunAt")) t.lastRunAt = std::clamp<qint64>(*last, 0, kLatestRunAtSeconds);
    // Validated only: the server keeps these.
    optionalInteger(map, "createdAt");
    optionalInteger(map, "updatedAt");
    // Any value other than null is kept as text, whatever its JSON type.
    auto err = map.find("lastError");
    if (err != map.end() && !err->is_null()) t.lastError = jsonText(*err);
    return t;
}

// A missing or null "items", or an answer that is no object, means no tasks. An "items" of another
// type throws, so a malformed answer is not mistaken for an empty list.
std::vector<SyncTask> readSyncTaskList(const Json& answer) {
    std::vector<SyncTask> tasks;
    auto items = answer.is_object() ? answer.find("items") : answer.end();
    if (!answer.is_object() || items == answer.end() || items->is_null()) return tasks;
    if (!items->is_array()) throw RecordTypeError(QStringLiteral("items: expected list"));
    for (const Json& item : *items)
        if (item.is_object()) tasks.push_back(SyncTask::fromJson(item));
    return tasks;
}

// Name, device name and local folder are trimmed here; the remote folder goes out as given, so the
// caller normalizes it first, as the wizard does.
Json syncTaskUpsertBody(const SyncTask& task, bool existing, const QString& thisDeviceId) {
    Json body = Json::object();
    if (existing) body["id"] = task.id.toStdString();
    body["name"] = task.name.trimmed().toStdString();
    QString device = task.deviceId;
    // A device already on the task wins, so editing a task from another computer does not move it
    // to this one.
    if (device.isEmpty()) device = thisDeviceId;
    if (device.isEmpty()) device = QStringLiteral("desktop");
    body["deviceId"] = device.toStdString();
    body["deviceName"] = task.deviceName.trimmed().toStdString();
    body["mode"] = task.mode.toStdString();
    body["localDir"] = task.localDir.trimmed().toStdString();
    body["remoteDir"] = task.remoteDir.toStdString();
    body["include"] = textsJson(task.include);
    body["exclude"] = textsJson(task.exclude);
    body["filterConfig"] = task.filterConfig.toJson();
    body["syncConfig"] = task.syncConfig.toJson();
    return body;
}

}  // namespace nas
