#pragma once

#include "startup_fixture.h"

namespace nas::frame_test {

// The started window; its music area asks the fixture's stand-in as every area does (StartupFixture).
using MusicWindowFixture = AppWindowFixture;

}  // namespace nas::frame_test
