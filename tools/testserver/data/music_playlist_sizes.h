#pragma once

namespace testserver {

class ServerState;
struct MusicCompatPlaylists;
class MusicCompatLibrary;

// Three playlists of telling sizes beside the others: "Empty Shelf" (no tracks), "Harbor Dozen" (12) and
// "Long Haul" (400). Their tracks are the library's first rows; past the end of a small library the ids of the
// made-up bulk rows (100000 and up) fill them, which resolve once the library's bulk knob is set.
void addSizedMusicPlaylists(MusicCompatPlaylists& playlists, const MusicCompatLibrary& library);
void addSizedMusicPlaylists(ServerState& state);

}  // namespace testserver
