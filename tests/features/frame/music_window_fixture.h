#pragma once

#include "features/music/shell/compat/music_session.h"
#include "startup_fixture.h"

namespace nas::frame_test {

// The started window whose music area asks the fixture's stand-in too.
class MusicWindowFixture : public AppWindowFixture {
protected:
    void SetUp() override {
        AppWindowFixture::SetUp();
        music::setMusicSession(session.get());
    }
    void TearDown() override {
        AppWindowFixture::TearDown();
        music::setMusicSession(nullptr);
    }
};

}  // namespace nas::frame_test
