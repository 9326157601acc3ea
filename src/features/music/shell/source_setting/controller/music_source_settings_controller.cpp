/*
 * Holds the list of music sources and runs each server request on it as a coroutine, emitting
 * changed() when the list or its load state has moved on. Updates and deletions alter the list
 * first and put the old entry back on a refusal; adding, scanning and relocating wait for the
 * server and then read the list again. The controller can be destroyed during any wait, so a
 * guarded pointer is checked before members are touched afterwards.
 */
#include "features/music/shell/source_setting/controller/music_source_settings_controller.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/dialog_util.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "nas_core/detached_task.h"
#include "nas_ui/scope/kept_text.h"

#include <QPointer>

#include <cmath>

namespace nas::music {

namespace {

using nas::music::text;


}  // namespace

MusicSourceSettingsController::MusicSourceSettingsController(QObject* parent) : QObject(parent), _api(MusicSourceApiService::instance()) {}

void MusicSourceSettingsController::onInit() { runDetached(fetchSources()); }

int MusicSourceSettingsController::indexOf(qint64 id) const {
    for (std::size_t i = 0; i < _sources.size(); ++i)
        if (_sources[i].id == id) return int(i);
    return -1;
}

QCoro::Task<void> MusicSourceSettingsController::fetchSources() {
    // A call made while another read is running ends at once, without waiting for that read.
    if (_loading) co_return;
    QPointer<MusicSourceSettingsController> self(this);
    _loading = true;
    QCoro::Task<std::optional<std::vector<MusicSource>>> asked = _api->listSources();
    std::optional<std::vector<MusicSource>> sources = co_await std::move(asked);
    if (!self) co_return;
    // A failed read keeps the sources shown, and says that it failed.
    _loadFailed = !sources;
    // A successful read replaces the whole list, so indexes taken before a wait may no longer fit
    // afterwards.
    if (sources) _sources = std::move(*sources);
    _loading = false;
    emit changed();
}

QCoro::Task<bool> MusicSourceSettingsController::addSources(QStringList paths) {
    QStringList kept;
    // Trimming comes before the comparison, so " /a ", "/a" and a blank entry leave just "/a".
    for (const QString& path : paths)
        if (const QString t = path.trimmed(); !t.isEmpty() && !kept.contains(t)) kept.append(t);
    if (kept.isEmpty()) co_return false;
    QPointer<MusicSourceSettingsController> self(this);
    std::optional<std::function<QString()>> failure;
    DialogUtil::showLoading(textOf("loading"));
    for (const QString& path : kept) {
        QCoro::Task<ApiResponse<Json>> sent = _api->addSource(path);
        const ApiResponse<Json> answer = co_await std::move(sent);
        if (!answer.isSuccess) {
            failure = musicFailureText(answer.message);
            break;
        }
    }
    // The list is read again while the loading sign is still up. If the controller is gone the
    // read is skipped, but the sign is still taken down and the outcome still shown.
    if (self) {
        QCoro::Task<void> fetching = fetchSources();
        co_await std::move(fetching);
    }
    DialogUtil::dismissLoading();
    ToastUtil::show(failure.value_or(textOf("operation_success")));
    co_return !failure;
}

// Success needs a successful answer, no "ok" of false in its data and, when needsData is set, a
// non-empty object. For example, a successful answer holding {"ok": false, "message": "busy"}
// fails with "busy", and an empty object fails just when data is needed.
std::optional<std::function<QString()>> MusicSourceSettingsController::failureTextOf(const ApiResponse<Json>& answer, bool needsData) {
    // The adapter reads an empty answer as an empty object: that carries no data either.
    const bool hasData = answer.data && answer.data->is_object() && !answer.data->empty();
    // The type is tested before get<bool>(), which throws on a value that is not a boolean; such
    // an "ok" does not count as a refusal.
    const bool refused = hasData && answer.data->contains("ok") && answer.data->at("ok").is_boolean() && !answer.data->at("ok").get<bool>();
    if (answer.isSuccess && !refused && (hasData || !needsData)) return std::nullopt;
    if (hasData) {
        if (const auto it = answer.data->find("message"); it != answer.data->end() && it->is_string() && !it->get<std::string>().empty())
            return musicFailureText(QString::fromStdString(it->get<std::string>()));
    }
    return musicFailureText(answer.message);
}

QCoro::Task<void> MusicSourceSettingsController::scanSource(QString path) {
    const QString trimmed = path.trimmed();
    // One flag covers all sources, so a second scan request is dropped silently until the first
    // has been answered and, on success, the list read again.
    if (trimmed.isEmpty() || _scanning) co_return;
    QPointer<MusicSourceSettingsController> self(this);
    _scanning = true;
    QCoro::Task<ApiResponse<Json>> sent = _api->scanSource(trimmed);
    const ApiResponse<Json> answer = co_await std::move(sent);
    if (!self) co_return;
    if (const auto failure = failureTextOf(answer, false)) {
        ToastUtil::show(*failure);
    } else {
        // value() throws on anything but an object, hence the check before it. A missing "reused"
        // reads as a newly queued scan.
        const bool reused = answer.data && answer.data->is_object() && answer.data->value("reused", false);
        ToastUtil::show(textOf(reused ? "music_source_scan_running" : "music_source_scan_queued"));
        QCoro::Task<void> fetching = fetchSources();
        co_await std::move(fetching);
    }
    if (self) _scanning = false;
}

int MusicSourceSettingsController::getIntervalHours(const MusicSource& source) {
    if (source.scanIntervalMs <= 0) return 2;
    // Rounds to the nearest hour before clamping: 5,400,000 ms is 1.5 hours and gives 2, ten
    // minutes round to 0 and give 1, and two days give 24.
    return std::clamp(int(std::lround(double(source.scanIntervalMs) / double(kHourMs))), 1, 24);
}

QCoro::Task<void> MusicSourceSettingsController::updateSourceOptimistic(MusicSource source, MusicSourcePatch patch) {
    const int at = indexOf(source.id);
    if (at < 0) co_return;
    // The patch is laid over the entry held now, not over the argument, which may be an older copy
    // kept by a card. The same entry is what a refusal restores.
    const MusicSource previous = _sources[std::size_t(at)];
    const MusicSource shown = patch.applyTo(previous);
    _sources[std::size_t(at)] = shown;
    emit changed();
    QPointer<MusicSourceSettingsController> self(this);
    QCoro::Task<ApiResponse<Json>> sent = _api->updateSource(source.id, patch);
    const ApiResponse<Json> answer = co_await std::move(sent);
    if (!self) co_return;
    // The source is found again by its id: the list may have been fetched or changed meanwhile.
    const int now = indexOf(source.id);
    if (const auto failure = failureTextOf(answer, true)) {
        if (now >= 0) _sources[std::size_t(now)] = previous;
        emit changed();
        ToastUtil::show(*failure);
        co_return;
    }
    // The data can be read without a null check because failureTextOf, asked with needsData, lets
    // through just a non-empty object. An answer with a "path" is taken as the full source;
    // otherwise the values already shown stay.
    if (now >= 0 && answer.data->contains("path")) _sources[std::size_t(now)] = MusicSource::fromJson(*answer.data);
    emit changed();
}

void MusicSourceSettingsController::_restore(int index, const MusicSource& source) {
    if (indexOf(source.id) >= 0) return;  // a fetch brought it back already
    // The list may have become shorter during the wait: index 5 in a list of 3 is clamped to 3,
    // which appends.
    _sources.insert(_sources.begin() + std::clamp(index, 0, int(_sources.size())), source);
}

QCoro::Task<void> MusicSourceSettingsController::deleteSourceOptimistic(MusicSource source) {
    const int at = indexOf(source.id);
    if (at < 0) co_return;
    const MusicSource removed = _sources[std::size_t(at)];
    _sources.erase(_sources.begin() + at);
    emit changed();
    QPointer<MusicSourceSettingsController> self(this);
    DialogUtil::showLoading(textOf("loading"));
    QCoro::Task<ApiResponse<Json>> sent = _api->deleteSource(source.id);
    const ApiResponse<Json> answer = co_await std::move(sent);
    // Taken down before the guard is checked, or the loading sign would stay up when the
    // controller was destroyed meanwhile.
    DialogUtil::dismissLoading();
    if (!self) co_return;
    if (answer.isSuccess) {
        notifySuccess();
        co_return;
    }
    _restore(at, removed);
    emit changed();
    ToastUtil::show(musicFailureText(answer.message));
}

QCoro::Task<void> MusicSourceSettingsController::relocateSource(MusicSource source, QString newPath) {
    QPointer<MusicSourceSettingsController> self(this);
    DialogUtil::showLoading(textOf("loading"));
    QCoro::Task<ApiResponse<Json>> sent = _api->relocateSource(source.id, newPath);
    const ApiResponse<Json> answer = co_await std::move(sent);
    // The new path is not shown in advance; it appears through the list read after the server has
    // accepted the move.
    if (answer.isSuccess && self) {
        QCoro::Task<void> fetching = fetchSources();
        co_await std::move(fetching);
    }
    DialogUtil::dismissLoading();
    ToastUtil::show(answer.isSuccess ? textOf("operation_success") : musicFailureText(answer.message));
}

}  // namespace nas::music

#include "moc_music_source_settings_controller.cpp"
