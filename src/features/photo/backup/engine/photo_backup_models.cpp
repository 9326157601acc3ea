/*
 * Turns the backup records into JSON and back, and works out the values derived from them, such as
 * progress. Each fromJson pulls its keys through the small typed readers at the top: a missing or
 * null key counts as empty, and a scalar of the wrong type throws, so a caller gets a whole record
 * or an exception. Writing goes through toJson, and encode, where a record has one, makes compact
 * text of it. Enums are stored as names from the tables below, whose order has to match the
 * enumerators. No state is kept between calls.
 */
#include "features/photo/backup/engine/photo_backup_models.h"

#include "nas_core/api/errors.h"

#include <array>
#include <cmath>
#include <limits>

namespace nas::backup {
namespace {

// Missing and null both come back as nullptr, so the readers treat them alike. The result points
// into `map` and is good only while `map` lives unchanged.
const Json* member(const Json& map, const char* key) {
    if (!map.is_object()) throw RecordTypeError(QStringLiteral("backup record is not an object"));
    const auto it = map.find(key);
    if (it == map.end() || it->is_null()) return nullptr;
    return &*it;
}

RecordTypeError wrongType(const char* key, const Json& value) {
    return RecordTypeError(QStringLiteral("%1: unexpected %2").arg(QLatin1String(key), QLatin1String(jsonTypeName(value))));
}

bool flag(const Json& map, const char* key) {
    const Json* v = member(map, key);
    if (!v) return false;
    if (!v->is_boolean()) throw wrongType(key, *v);
    return v->get<bool>();
}

// Takes fractions as well as integers, cutting towards zero: 12.9 gives 12 and -12.9 gives -12.
qint64 whole(const Json& v, const char* key) {
    if (isJsonInt(v)) return v.get<qint64>();
    if (!v.is_number()) throw wrongType(key, v);
    const double d = std::trunc(v.get<double>());
    if (!std::isfinite(d)) return 0;
    // Casting a double outside the qint64 range is undefined behaviour, so values near the limit
    // (about 9.22e18) are pinned first: 1e19 becomes the largest qint64.
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(d);
}

qint64 number(const Json& map, const char* key) {
    const Json* v = member(map, key);
    return v ? whole(*v, key) : 0;
}

// Keeps "no value" apart from a stored 0, which number() would merge.
std::optional<qint64> optionalNumber(const Json& map, const char* key) {
    const Json* v = member(map, key);
    if (!v) return std::nullopt;
    return whole(*v, key);
}

QString text(const Json& map, const char* key) {
    const Json* v = member(map, key);
    if (!v) return {};
    if (!v->is_string()) throw wrongType(key, *v);
    return jsonString(*v);
}

// More lenient than the scalar readers: a value that is not an array gives an empty list, and
// elements that are not strings are dropped without an exception.
QStringList texts(const Json& map, const char* key) {
    const Json* v = member(map, key);
    QStringList out;
    if (!v || !v->is_array()) return out;
    for (const auto& e : *v)
        if (e.is_string()) out << jsonString(e);
    return out;
}

// The position of the name is the enum value: "rescan" sits at index 2 of kTriggerNames and so
// becomes BackupTrigger::rescan. The match is exact, including case; an unknown or empty name
// gives `fallback`.
template <class E, std::size_t N>
E enumOf(const QString& name, const std::array<const char*, N>& names, E fallback) {
    for (std::size_t i = 0; i < N; ++i)
        if (name == QLatin1String(names[i])) return static_cast<E>(i);
    return fallback;
}

// These tables are indexed by the enum's number when writing. A new enumerator needs its name at
// the same position, or the lookup picks the wrong name or runs past the end. Renaming an entry
// makes records already stored under the old name fall back to a default.
constexpr std::array<const char*, 6> kPhaseNames{"off", "idle", "running", "paused", "done", "error"};
constexpr std::array<const char*, 3> kDirStyleNames{"album", "month", "year"};
constexpr std::array<const char*, 4> kTriggerNames{"manual", "autoStart", "rescan", "networkResume"};
constexpr std::array<const char*, 3> kFileStatusNames{"success", "skipped", "error"};

Json listJson(const QStringList& list) {
    Json out = Json::array();
    for (const auto& s : list) out.push_back(jsonOf(s));
    return out;
}

// The replace handler puts U+FFFD in place of invalid UTF-8, where the default handler would
// throw. The indent of -1 keeps the output on a single line, with line breaks inside strings
// escaped.
QString encodeJson(const Json& j) { return QString::fromStdString(j.dump(-1, ' ', false, Json::error_handler_t::replace)); }

}  // namespace

QString phaseName(BackupUiPhase phase) { return QLatin1String(kPhaseNames[static_cast<int>(phase)]); }
QString dirStyleName(BackupDirStyle style) { return QLatin1String(kDirStyleNames[static_cast<int>(style)]); }
QString triggerName(BackupTrigger trigger) { return QLatin1String(kTriggerNames[static_cast<int>(trigger)]); }
QString fileStatusName(BackupFileStatus status) { return QLatin1String(kFileStatusNames[static_cast<int>(status)]); }
// Converts by number alone, so both enums must list the same phases in the same order.
BackupUiPhase uiPhaseOf(BackupPhase phase) { return static_cast<BackupUiPhase>(static_cast<int>(phase)); }

// Without a positive total there is nothing to divide by, hence no value instead of 0. The upper
// clamp matters when more is done than was counted: 5 of 4 gives 1.0.
std::optional<double> progressOf(qint64 done, qint64 total) {
    if (total <= 0) return std::nullopt;
    return std::clamp(double(done) / double(total), 0.0, 1.0);
}

BackupTask BackupTask::fromJson(const Json& map) {
    BackupTask t;
    t.enabled = flag(map, "enabled");
    t.sourceIds = texts(map, "sourceIds");
    t.sourceNames = texts(map, "sourceNames");
    t.targetDir = text(map, "targetDir");
    t.targetIsLibrary = flag(map, "targetIsLibrary");
    const QString style = text(map, "dirStyle");
    // A missing or unknown style reads as byMonth, while a BackupTask built without a record
    // starts at byYear.
    t.dirStyle = style == QLatin1String("album") ? BackupDirStyle::byAlbum
                 : style == QLatin1String("year") ? BackupDirStyle::byYear
                                                  : BackupDirStyle::byMonth;
    t.uploadLivePhotoVideo = flag(map, "uploadLivePhotoVideo");
    t.onlyPhotos = flag(map, "onlyPhotos");
    t.renameByDate = flag(map, "renameByDate");
    t.useCellular = flag(map, "useCellular");
    t.savingMode = flag(map, "savingMode");
    t.keepScreenOn = flag(map, "keepScreenOn");
    t.deviceName = text(map, "deviceName");
    return t;
}

Json BackupTask::toJson() const {
    Json j = Json::object();
    j["enabled"] = enabled;
    j["sourceIds"] = listJson(sourceIds);
    j["sourceNames"] = listJson(sourceNames);
    j["targetDir"] = jsonOf(targetDir);
    j["targetIsLibrary"] = targetIsLibrary;
    j["dirStyle"] = jsonOf(dirStyleName(dirStyle));
    j["uploadLivePhotoVideo"] = uploadLivePhotoVideo;
    j["onlyPhotos"] = onlyPhotos;
    j["renameByDate"] = renameByDate;
    j["useCellular"] = useCellular;
    j["savingMode"] = savingMode;
    j["keepScreenOn"] = keepScreenOn;
    j["deviceName"] = jsonOf(deviceName);
    return j;
}

QString BackupTask::encode() const { return encodeJson(toJson()); }

BackupRun BackupRun::fromJson(const Json& map) {
    BackupRun r;
    r.id = text(map, "id");
    r.trigger = enumOf(text(map, "trigger"), kTriggerNames, BackupTrigger::manual);
    r.startedAtMs = number(map, "startedAtMs");
    r.finishedAtMs = optionalNumber(map, "finishedAtMs");
    r.successCount = number(map, "successCount");
    r.failedCount = number(map, "failedCount");
    r.skippedCount = number(map, "skippedCount");
    r.totalBytes = number(map, "totalBytes");
    return r;
}

Json BackupRun::toJson() const {
    Json j = Json::object();
    j["id"] = jsonOf(id);
    j["trigger"] = jsonOf(triggerName(trigger));
    j["startedAtMs"] = startedAtMs;
    // An unfinished run is written as null, which optionalNumber reads back as no value.
    j["finishedAtMs"] = finishedAtMs ? Json(*finishedAtMs) : Json(nullptr);
    j["successCount"] = successCount;
    j["failedCount"] = failedCount;
    j["skippedCount"] = skippedCount;
    j["totalBytes"] = totalBytes;
    return j;
}

// Works on a copy, so the id, trigger and start time carry over and the original run stays as it
// was. All five arguments are qint64, so the compiler won't notice two swapped at the call.
BackupRun BackupRun::finish(qint64 failed, qint64 finishedAt, qint64 skipped, qint64 success, qint64 bytes) const {
    BackupRun r = *this;
    r.failedCount = failed;
    r.finishedAtMs = finishedAt;
    r.skippedCount = skipped;
    r.successCount = success;
    r.totalBytes = bytes;
    return r;
}

BackupFileRecord BackupFileRecord::fromJson(const Json& map) {
    BackupFileRecord r;
    r.runId = text(map, "runId");
    r.sourceUniqueId = text(map, "sourceUniqueId");
    r.displayName = text(map, "displayName");
    r.size = number(map, "size");
    const QString status = text(map, "status");
    // Any status other than "error" or "skipped", a missing one included, reads as success.
    r.status = status == QLatin1String("error")     ? BackupFileStatus::error
               : status == QLatin1String("skipped") ? BackupFileStatus::skipped
                                                    : BackupFileStatus::success;
    r.atMs = number(map, "atMs");
    r.error = text(map, "error");
    return r;
}

Json BackupFileRecord::toJson() const {
    Json j = Json::object();
    j["runId"] = jsonOf(runId);
    j["sourceUniqueId"] = jsonOf(sourceUniqueId);
    j["displayName"] = jsonOf(displayName);
    j["size"] = size;
    j["status"] = jsonOf(fileStatusName(status));
    j["atMs"] = atMs;
    j["error"] = jsonOf(error);
    return j;
}

// Replaces the whole struct, clearing counters, current file and message together. The phase ends
// at idle, unlike a newly constructed runtime, which is off.
void BackupRuntime::reset() { *this = BackupRuntime{.phase = BackupPhase::idle}; }

// Unreadable items count as done: 3 uploaded, 1 skipped, 1 failed and 1 unreadable out of 8 give
// 0.75.
std::optional<double> BackupRuntime::progress() const { return progressOf(done(), total); }

BackupStatusSnapshot BackupStatusSnapshot::fromJson(const Json& map) {
    BackupStatusSnapshot s;
    s.phase = enumOf(text(map, "phase"), kPhaseNames, BackupUiPhase::off);
    s.enabled = flag(map, "enabled");
    flag(map, "running");  // type-checked like every key, but a stored run is never running
    // Only this flag is overridden; the phase stays as stored, so a status saved in the middle of
    // a run can have phase running with `running` false.
    s.running = false;
    s.waitingWifi = flag(map, "waitingWifi");
    s.done = number(map, "done");
    s.total = number(map, "total");
    s.uploaded = number(map, "uploaded");
    s.skipped = number(map, "skipped");
    s.failed = number(map, "failed");
    s.checked = number(map, "checked");
    s.doneBytes = number(map, "doneBytes");
    s.totalBytes = number(map, "totalBytes");
    s.currentFile = text(map, "currentFile");
    s.message = text(map, "message");
    s.lastFinishedAtMs = number(map, "lastFinishedAtMs");
    s.lastUploaded = number(map, "lastUploaded");
    s.totalBackedUp = number(map, "totalBackedUp");
    s.updatedAtMs = number(map, "updatedAtMs");
    return s;
}

Json BackupStatusSnapshot::toJson() const {
    Json j = Json::object();
    j["phase"] = jsonOf(phaseName(phase));
    j["enabled"] = enabled;
    j["running"] = running;
    j["waitingWifi"] = waitingWifi;
    j["done"] = done;
    j["total"] = total;
    j["uploaded"] = uploaded;
    j["skipped"] = skipped;
    j["failed"] = failed;
    j["checked"] = checked;
    j["doneBytes"] = doneBytes;
    j["totalBytes"] = totalBytes;
    j["currentFile"] = jsonOf(currentFile);
    j["message"] = jsonOf(message);
    j["lastFinishedAtMs"] = lastFinishedAtMs;
    j["lastUploaded"] = lastUploaded;
    j["totalBackedUp"] = totalBackedUp;
    j["updatedAtMs"] = updatedAtMs;
    return j;
}

QString BackupStatusSnapshot::encode() const { return encodeJson(toJson()); }

std::optional<double> BackupStatusSnapshot::progress() const { return progressOf(done, total); }

// Rounding can show 100 before the end: 299 of 300 is 99.67 and becomes 100. Use done and total,
// not this, to tell whether a run is complete.
int BackupStatusSnapshot::percent() const {
    const auto p = progress();
    return p ? int(std::round(*p * 100.0)) : 0;
}

// Changes in the current file, byte counts or updatedAtMs alone leave two snapshots the same here,
// though operator== tells them apart.
bool BackupStatusSnapshot::samePublishedState(const BackupStatusSnapshot& o) const {
    return phase == o.phase && enabled == o.enabled && running == o.running && waitingWifi == o.waitingWifi &&
           done == o.done && total == o.total && uploaded == o.uploaded && lastFinishedAtMs == o.lastFinishedAtMs &&
           message == o.message;
}

}  // namespace nas::backup
