/*
 * Turns the server's JSON into music sources and sends the source requests as POSTs through the
 * base adapter. A patch is used twice for one change: applyTo() gives the source to show at once,
 * and body() gives the JSON to send. Both cover the same five settings, so a new setting has to be
 * added to both.
 */
#include "features/music/shell/source_setting/service/music_source_api_service.h"

#include "features/music/shell/compat/json_reader.h"
#include "features/music/shell/compat/music_registry.h"

namespace nas::music {

MusicSource MusicSource::fromJson(const Json& json) {
    const JsonReader r(json);
    MusicSource s;
    // Most settings are looked up under a snake_case and a camelCase name. The defaults passed
    // here agree with the struct's own: exists is true, scanWhenChange and isShow are 1.
    s.id = r.readInt({"id"});
    s.path = r.readString({"path"});
    s.exists = r.readBool({"exists"}, true);
    s.scanWhenStart = r.readInt({"scan_when_start", "scanWhenStart"});
    s.scanWhenChange = r.readInt({"scan_when_change", "scanWhenChange"}, 1);
    s.isShow = r.readInt({"is_show", "isShow"}, 1);
    s.showType = r.readString({"show_type", "showType"});
    // An empty type is stored as "music", so that it compares equal to a source that names the
    // type outright. applyTo() keeps the same rule.
    if (s.showType.isEmpty()) s.showType = QStringLiteral("music");
    s.ctime = r.readStringOrNull({"ctime"});
    s.scanInterval = r.readInt({"scan_interval", "scanInterval"});
    s.scanIntervalMs = r.readInt({"scan_interval_ms", "scanIntervalMs"});
    s.scanIntervalConfig = r.readStringOrNull({"scan_interval_config", "scanIntervalConfig"});
    s.lastScanTime = r.readInt({"last_scan_time", "lastScanTime"});
    return s;
}

MusicSource MusicSourcePatch::applyTo(const MusicSource& source) const {
    MusicSource next = source;
    if (scanWhenStart) next.scanWhenStart = *scanWhenStart;
    if (scanWhenChange) next.scanWhenChange = *scanWhenChange;
    if (scanInterval) next.scanInterval = *scanInterval;
    if (scanIntervalMs) next.scanIntervalMs = *scanIntervalMs;
    if (showType) next.showType = showType->isEmpty() ? QStringLiteral("music") : *showType;
    return next;
}

// What counts is whether a setting is present, not its value: a patch with just scanInterval 0
// gives {"scan_interval": 0}, and an empty patch gives an empty object.
Json MusicSourcePatch::body() const {
    Json body = Json::object();
    if (scanWhenStart) body["scan_when_start"] = *scanWhenStart;
    if (scanWhenChange) body["scan_when_change"] = *scanWhenChange;
    if (scanInterval) body["scan_interval"] = *scanInterval;
    if (scanIntervalMs) body["scan_interval_ms"] = *scanIntervalMs;
    if (showType) body["show_type"] = jsonOf(*showType);
    return body;
}

// The fallback instance is not put into the registry, so each call without a registered service
// makes a new one.
std::shared_ptr<MusicSourceApiService> MusicSourceApiService::instance() {
    if (auto registered = MusicRegistry::instance().find<MusicSourceApiService>()) return registered;
    return std::make_shared<MusicSourceApiService>();
}

QCoro::Task<std::optional<std::vector<MusicSource>>> MusicSourceApiService::listSources() const {
    QCoro::Task<ApiResponse<Json>> sent = apiPost(QStringLiteral("/api/music/source/list"), Json::object(), AnswerShape::any);
    const ApiResponse<Json> answer = co_await std::move(sent);
    // An empty array is a valid answer and gives an empty list, which callers can tell from the
    // none of a failure. Elements that are not objects are skipped without failing the rest.
    if (!answer.isSuccess || !answer.data || !answer.data->is_array()) co_return std::nullopt;
    std::vector<MusicSource> sources;
    for (const Json& element : *answer.data)
        if (element.is_object()) sources.push_back(MusicSource::fromJson(element));
    co_return sources;
}

QCoro::Task<ApiResponse<Json>> MusicSourceApiService::addSource(QString path) const {
    return apiPost(QStringLiteral("/api/music/source/add"), Json{{"path", jsonOf(path)}}, AnswerShape::any);
}

QCoro::Task<ApiResponse<Json>> MusicSourceApiService::scanSource(QString path) const {
    return apiPost(QStringLiteral("/api/music/source/scan"), Json{{"path", jsonOf(path)}}, AnswerShape::any);
}

// The id travels in the address and the body holds just the changed settings, unlike deleteSource,
// which sends the id in the body.
QCoro::Task<ApiResponse<Json>> MusicSourceApiService::updateSource(qint64 id, MusicSourcePatch patch) const {
    return apiPost(QStringLiteral("/api/music/source/update/") + QString::number(id), patch.body(), AnswerShape::any);
}

QCoro::Task<ApiResponse<Json>> MusicSourceApiService::deleteSource(qint64 id) const {
    return apiPost(QStringLiteral("/api/music/source/delete"), Json{{"id", id}}, AnswerShape::any);
}

QCoro::Task<ApiResponse<Json>> MusicSourceApiService::relocateSource(qint64 id, QString newPath) const {
    return apiPost(QStringLiteral("/api/music/source/relocate/") + QString::number(id), Json{{"new_path", jsonOf(newPath)}}, AnswerShape::any);
}

}  // namespace nas::music
