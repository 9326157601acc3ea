#pragma once

#include "features/music/playback/track.h"

#include <QString>

#include <variant>

namespace nas::music {

struct PlaybackIdle {};
struct PlaybackLoading {
    Track track;
    Micros start{0};
};
struct PlaybackReady {
    Track track;
    Micros position{0};
    Micros duration{0};
    Micros buffered{0};

    PlaybackReady copyWith(std::optional<Micros> newPosition, std::optional<Micros> newDuration = std::nullopt,
                           std::optional<Micros> newBuffered = std::nullopt) const {
        return {track, newPosition.value_or(position), newDuration.value_or(duration), newBuffered.value_or(buffered)};
    }
};
struct PlaybackPaused {
    Track track;
    Micros position{0};
    Micros duration{0};
    Micros buffered{0};
};
struct PlaybackCompleted {
    Track track;
    Micros duration{0};
};
struct PlaybackFailed {};

using PlaybackState = std::variant<PlaybackIdle, PlaybackLoading, PlaybackReady, PlaybackPaused, PlaybackCompleted, PlaybackFailed>;

// The track of a loading, ready, paused or completed state.
const Track* trackOf(const PlaybackState& state);

// A failure the engine reported. Network read errors are benign: the stall watchdog deals with their effect.
struct PlaybackError {
    QString message;
    bool benign = false;

    // Classifies the engine's text (compared in lower case).
    static PlaybackError fromEngine(const QString& text);
    QString toString() const;
};

}  // namespace nas::music
