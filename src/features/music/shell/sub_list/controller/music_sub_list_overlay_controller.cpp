/*
 * Holds the one payload that says which track list the overlay shows, and emits payloadChanged()
 * when it is set, replaced or cleared.
 */
#include "features/music/shell/sub_list/controller/music_sub_list_overlay_controller.h"

#include "features/music/shell/compat/music_registry.h"

namespace nas::music {

std::shared_ptr<MusicSubListOverlayController> MusicSubListOverlayController::findOrCreate() {
    auto& registry = MusicRegistry::instance();
    if (auto found = registry.find<MusicSubListOverlayController>()) return found;
    auto made = registry.put(std::make_shared<MusicSubListOverlayController>());
    // Both registry entries share one object, so closing it through the base type clears the same
    // payload.
    registry.put<MusicClosableOverlay>(made);
    return made;
}

void MusicSubListOverlayController::open(const QString& kind, const QString& name, std::optional<qint64> seriesIndexId) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return;
    MusicSubListPayload wanted{kind.trimmed(), trimmed, seriesIndexId};
    // Both sides are trimmed, so reopening the list on show as " album " instead of "album" emits
    // nothing.
    if (_payload == wanted) return;
    _payload = std::move(wanted);
    emit payloadChanged();
}

void MusicSubListOverlayController::close() {
    if (!_payload) return;
    _payload.reset();
    emit payloadChanged();
}

}  // namespace nas::music

#include "moc_music_sub_list_overlay_controller.cpp"
