#pragma once

// A player for tests: the given session, settings and audio focus, and an engine that neither shows a picture nor
// makes a sound.

#include "features/video/player/player_page_args.h"

namespace nas::test {

inline PlayerEnvironment quietPlayerEnvironment(ApiSession* session, SettingsStore* settings, AudioFocus* focus) {
    PlayerEnvironment env;
    env.session = session;
    env.settings = settings;
    env.focus = focus;
    env.engine.videoOutput = QStringLiteral("null");
    env.engine.audioOutput = QStringLiteral("null");
    return env;
}

}  // namespace nas::test
