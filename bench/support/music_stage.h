#pragma once

// A session signed in to the stand-in server in the benchmark's own process, read by the music area.
#include "features/music/shell/compat/music_session.h"
#include "support/signed_in_session.h"

namespace nas::bench {

struct MusicStage : SignedInSession {
    bool start() {
        if (!SignedInSession::start()) return false;
        nas::music::setMusicSession(session.get());
        return true;
    }
    ~MusicStage() { nas::music::setMusicSession(nullptr); }

    // The one stage of the program, started on first use.
    static MusicStage& shared() {
        static MusicStage* s = [] {
            auto* made = new MusicStage;
            if (!made->start()) qFatal("the stand-in server did not start, or the sign-in failed");
            return made;
        }();
        return *s;
    }
};

}  // namespace nas::bench
