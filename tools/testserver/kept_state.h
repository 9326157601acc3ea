#pragma once

// The parts of the route families' state that a restart with the same data folder keeps: what the stand-in's
// users change (playlists, profiles, settings), written with the users after every change and read back at start.
#include "testserver/server_state.h"

#include <string>
#include <vector>

namespace testserver {

struct KeptState {
    const char* key;  // its entry in the saved file
    Json (*save)(ServerState& state);
    void (*load)(ServerState& state, const Json& saved);
};

struct KeptStateRegistration {
    explicit KeptStateRegistration(KeptState kept);
};
const std::vector<KeptState>& keptStates();

}  // namespace testserver

// Keeps one family's state, in its own .cpp file:
//   TESTSERVER_KEEP(musicPlaylists, [](ServerState& s) { return ...; }, [](ServerState& s, const Json& j) { ... });
// (the two functions are passed on as they are, commas and all).
#define TESTSERVER_KEEP(name, ...) \
    static const ::testserver::KeptStateRegistration name##_kept(::testserver::KeptState{#name, __VA_ARGS__})
