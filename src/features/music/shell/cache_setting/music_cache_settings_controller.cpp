/*
 * Passes a settings page's reads and writes of the audio cache through to the play service, and
 * keeps only the counts it last read there. The service's signals and this object's own state
 * changes both end in `changed`, so a listener has one signal to follow. Each setter writes first
 * and then reads the counts again.
 */
#include "features/music/shell/cache_setting/music_cache_settings_controller.h"

#include "features/music/shell/play_service/controller/music_play_service_controller.h"

#include <QPointer>

namespace nas::music {

MusicCacheSettingsController::MusicCacheSettingsController(MusicPlayServiceController& service, QObject* parent)
    : QObject(parent), _service(service) {
    connect(&_service, &MusicPlayServiceController::audioCacheEnabledChanged, this, &MusicCacheSettingsController::changed);
    connect(&_service, &MusicPlayServiceController::audioCacheMaxItemsChanged, this, &MusicCacheSettingsController::changed);
}

void MusicCacheSettingsController::onInit() { refreshStats(true); }

bool MusicCacheSettingsController::enabled() const { return _service.audioCacheEnabled(); }
qint64 MusicCacheSettingsController::maxItems() const { return _service.audioCacheMaxItems(); }

void MusicCacheSettingsController::refreshStats(bool showLoading) {
    // The read below is a plain call, so this stops a listener that asks for another read from
    // inside the first `changed`.
    if (_loading) return;
    if (showLoading) {
        _loading = true;
        emit changed();
    }
    try {
        const MusicAudioCacheStats stats = _service.getAudioCacheStats();
        _cachedCount = stats.count;
        _cachedBytes = stats.totalBytes;
    } catch (...) {
        // The counts shown stay as they were.
    }
    _loading = false;
    emit changed();
}

QCoro::Task<void> MusicCacheSettingsController::clearCache() {
    if (_clearing) co_return;
    // Tells after the wait whether this object still exists; members may be touched only then,
    // while an error reaches the awaiting caller either way.
    QPointer<MusicCacheSettingsController> self(this);
    _clearing = true;
    emit changed();
    try {
        QCoro::Task<void> clearing = _service.clearAudioCache();
        co_await std::move(clearing);
    } catch (...) {
        if (self) {
            _clearing = false;
            emit changed();
        }
        throw;
    }
    if (!self) co_return;
    // Read before the flag falls, so the last `changed` comes after the new read.
    refreshStats();
    _clearing = false;
    emit changed();
}

void MusicCacheSettingsController::setMaxItems(qint64 maxItems) {
    _service.setAudioCacheMaxItems(maxItems);
    refreshStats();
}

void MusicCacheSettingsController::toggleEnabled(bool enabled) {
    _service.setAudioCacheEnabled(enabled);
    refreshStats();
}

}  // namespace nas::music

#include "moc_music_cache_settings_controller.cpp"
