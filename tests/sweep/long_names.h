#pragma once

#include "sweep_states.h"

#include <QString>

#include <vector>

namespace testserver {
class TestServer;
}

namespace nas::sweep {

// Gives the stand-in names as long as real ones get (60 characters, Chinese and Latin mixed, runs without a space)
// beside its usual data, for the views of `app` that show them: a folder and files at the top of the file tree and a
// folder of 250 of them, a user and a token, a photo album, a film, a song and a music album, a podcast episode, and
// the releases a tracker search answers with the reasons it left some out. The sweep reads these at a narrow and a
// wide window.
void seedLongNames(testserver::TestServer& server, const QString& app);

// The views only the long names bring: the folder of 250 files, opened from the top of the tree.
std::vector<SweepView> longNameViews(const QString& app);

// Whether the sweep shows the long names at a window this wide: where names are cut or wrap (the narrow window) and
// where rows and grids are widest (the wide one).
bool longNamesAt(int width);

}  // namespace nas::sweep
