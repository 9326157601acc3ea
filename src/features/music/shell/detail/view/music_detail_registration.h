#pragma once

#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"

#include <functional>
#include <memory>

namespace nas::music {

// The detail controller registered under `tag`, else the one `make` gives, registered there and started.
template <class T>
std::shared_ptr<T> adoptMusicDetailController(const QString& tag, const std::function<std::shared_ptr<T>()>& make) {
    auto& registry = MusicRegistry::instance();
    if (auto registered = registry.find<T>(tag)) return registered;
    auto made = registry.put(make(), tag);
    made->onInit();
    return made;
}

// What a detail page's end does: closes the controller, then removes its track list and itself from the registry
// (each only while it is the one registered there).
template <class T>
std::function<void()> musicDetailUnregister(std::shared_ptr<T> controller, QString tag) {
    return [controller, tag] {
        auto& registry = MusicRegistry::instance();
        controller->onClose();
        const QString tracksTag = controller->tracksTag();
        if (const auto tracks = registry.find<MusicSubListController>(tracksTag); tracks && tracks.get() == controller->trackList()) {
            tracks->onClose();
            registry.remove<MusicSubListController>(tracksTag);
        }
        if (registry.find<T>(tag) == controller) registry.remove<T>(tag);
    };
}

}  // namespace nas::music
