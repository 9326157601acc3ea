#pragma once

#include "core/player/mpv_types.h"
#include "nas_core/api/json/json_value.h"

#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace nas {

class ApiSession;
class AudioFocus;
class SettingsStore;

// What a caller opens the player with: a direct stream (with the stream answer's `compat`) or a transcode session
// it started (with `preset` and `sessionId`). `url` is absolute.
struct PlayerPageArgs {
    QString url;
    QString title;
    std::optional<qint64> durationMs;
    QString itemId;  // empty: nothing is asked about the item (subtitles, audio tracks, playlist, renewal)
    std::optional<Json> compat;
    std::optional<QString> preset;
    std::optional<qint64> sourceHeight;
    std::optional<qint64> size;
    std::optional<QString> sessionId;
    // The subtitle burned into `sessionId`'s picture by the caller: later sessions of the page carry it too.
    std::optional<QString> burnedSubtitle;
};

// Every wait of the player, shortened by tests.
struct PlayerTimings {
    using ms = std::chrono::milliseconds;
    ms watchInterval{3000};      // session watch and position report
    ms benignRetryDelay{900};    // reopening after a harmless engine error
    ms sessionRetryDelay{2000};  // a session stream that cannot be read yet
    ms seekAfterOpen{350};
    ms jumpSpacing{2000};        // at most one new session for a far seek per this
    ms hideControls{4000};
    ms pokeSpacing{400};
    ms flash{900};
    ms longPress{500};
};

// What the player page runs on; the defaults are the application's.
struct PlayerEnvironment {
    ApiSession* session = nullptr;
    SettingsStore* settings = nullptr;
    AudioFocus* focus = nullptr;
    MpvPlayerOptions engine;
    PlayerTimings timings;
    std::function<qint64()> clockMs;  // a monotonic clock

    // The application's session, settings, focus and engine.
    static PlayerEnvironment application();
    // A player that draws into the page, its demuxer cache capped.
    static MpvPlayerOptions applicationEngine();
};

}  // namespace nas
