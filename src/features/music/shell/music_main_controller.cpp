/*
 * Keeps the shell-wide music state and announces each change by a signal. Pages reach it through
 * the registry to hide the dock, and selectPage puts the shell back to the plain page. Opening or
 * closing the full-screen player also schedules a check that restores the song's position if it
 * was lost. Everything about the player and the song count goes through the hooks, and work that
 * finishes later checks _alive before it touches the controller.
 */
#include "features/music/shell/music_main_controller.h"

#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_core/detached_task.h"

#include <QDebug>
#include <QPointer>
#include <QTimer>

#include <chrono>

namespace nas::music {

namespace {

constexpr qint64 kGuardedSeconds = 3;

// Cuts off the fraction, so 2.9 seconds counts as 2 and is still below the guarded 3.
qint64 wholeSeconds(Micros position) { return std::chrono::duration_cast<std::chrono::seconds>(position).count(); }

}  // namespace

MusicMainController::Hooks MusicMainController::Hooks::of(MusicPlayServiceController& player) {
    // The hooks may outlive the player; they then report position 0 and not playing, and a seek
    // does nothing.
    QPointer<MusicPlayServiceController> service(&player);
    return Hooks{
        .position = [service] { return service ? service->position() : Micros{0}; },
        .isPlaying = [service] { return service && service->isPlaying(); },
        .seekTo = [service](Micros position) { if (service) service->seekTo(position); },
        .later = [](int delayMs, std::function<void()> call) { QTimer::singleShot(delayMs, std::move(call)); },
        .songCount = []() -> QCoro::Task<std::optional<qint64>> {
            const auto service = MusicListApiService::instance();
            QCoro::Task<ApiResponse<MusicLibraryCountResult>> asked = service->getLibraryCounts();
            const ApiResponse<MusicLibraryCountResult> answer = co_await std::move(asked);
            if (!answer.isSuccess || !answer.data) co_return std::nullopt;
            const qint64 songs = answer.data->songs;
            co_return songs;
        },
    };
}

MusicMainController::MusicMainController(Hooks hooks, QObject* parent) : QObject(parent), _hooks(std::move(hooks)) {}

void MusicMainController::onInit() { runDetached(fetchLibraryCounts()); }

QCoro::Task<void> MusicMainController::fetchLibraryCounts() {
    if (!_hooks.songCount) co_return;
    // The task runs detached and may resume after the controller has been destroyed, so the flag
    // is tested before any member is used. A failed request leaves the last known count in place.
    const std::weak_ptr<bool> alive = _alive;
    const std::optional<qint64> count = co_await _hooks.songCount();
    if (alive.expired() || !count) co_return;
    if (_songCount == *count) co_return;
    _songCount = *count;
    emit songCountChanged(_songCount);
}

void MusicMainController::openFullPlayer() {
    // The position must be read before the state changes, because the swap that follows is what
    // can reset it.
    guardPlaybackProgress(QStringLiteral("进入"));
    setFullPlayerOpen(true);
}

void MusicMainController::closeFullPlayer() {
    guardPlaybackProgress(QStringLiteral("退出"));
    setFullPlayerOpen(false);
}

// Leaving a song at 42 s and finding it playing at 0 s after 350 ms seeks back to 42 s; finding it
// at 41 s or paused changes nothing. A song still in its first 3 seconds is not guarded, as a
// restart could not be told from its normal position.
void MusicMainController::guardPlaybackProgress(const QString& label) {
    const Micros remembered = _hooks.position();
    if (wholeSeconds(remembered) < kGuardedSeconds) return;
    const std::weak_ptr<bool> alive = _alive;
    _hooks.later(kGuardCheckMs, [this, alive, remembered, label] {
        if (alive.expired()) return;
        if (!_hooks.isPlaying() || wholeSeconds(_hooks.position()) >= kGuardedSeconds) return;
        qDebug().noquote() << QStringLiteral("[music] 全屏%1后进度被重置，恢复到 %2s").arg(label).arg(wholeSeconds(remembered));
        _hooks.seekTo(remembered);
    });
}

void MusicMainController::selectPage() {
    auto& registry = MusicRegistry::instance();
    if (auto overlay = registry.find<MusicClosableOverlay>()) overlay->close();
    if (auto router = registry.find<MusicDetailRouter>(); router && router->active()) {
        const std::weak_ptr<MusicDetailRouter> weak = router;
        // The details close on the next turn of the event loop, and the weak pointer lets the
        // router go away before then. The dock and the full-screen player are reset at once,
        // without the position check.
        QTimer::singleShot(0, [weak] {
            if (auto still = weak.lock()) still->closeAll();
        });
    }
    setHidePlayerBar(false);
    setFullPlayerOpen(false);
}

void MusicMainController::setHidePlayerBar(bool hide) {
    if (_hidePlayerBar == hide) return;
    // The new value is stored before the signal, so a slot that reads hidePlayerBar() already sees
    // it.
    _hidePlayerBar = hide;
    emit hidePlayerBarChanged(hide);
}

void MusicMainController::setFullPlayerOpen(bool open) {
    if (_fullPlayerOpen == open) return;
    _fullPlayerOpen = open;
    emit fullPlayerOpenChanged(open);
}

void MusicMainController::hidePlayerBarOfShell(bool hide) {
    if (auto main = MusicRegistry::instance().find<MusicMainController>()) main->setHidePlayerBar(hide);
}

}  // namespace nas::music

#include "moc_music_main_controller.cpp"
