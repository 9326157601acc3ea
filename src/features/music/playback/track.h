#pragma once

#include <QString>

#include <any>
#include <chrono>
#include <memory>
#include <optional>

namespace nas::music {

using Micros = std::chrono::microseconds;

// One unit of the playback queue. Copies share the payload.
struct Track {
    QString id;     // two tracks are the same track when their ids are equal
    QString uri;    // "vidizov://track/<id>": a key, not an address (the core's resolver decides what opens)
    QString title;
    std::optional<Micros> duration;
    std::shared_ptr<const std::any> payload;

    static QString uriOf(const QString& id);

    template <class T>
    const T* payloadAs() const {
        return payload ? std::any_cast<T>(payload.get()) : nullptr;
    }
};

enum class PlaybackLoop { none, all, one };

enum class QueueAdvance { next, exhausted, repeatCurrent };

}  // namespace nas::music
