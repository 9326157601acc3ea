#pragma once

#include "testserver/data/film_catalogue.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <vector>

namespace testserver {

// The user's want-to-watch list as the tracker routes list it. The catalogue's favourite switch adds and removes
// rows; a finished download of a listed title marks its row downloaded. Routes keep it in
// ServerState::slot<WatchList>().
struct WatchList {
    WatchList();

    std::vector<nlohmann::ordered_json> rows;
    std::int64_t counter = 0;

    // Adds or updates the title's row (favourite) or removes it.
    void set(const FilmEntry& e, bool favorite, const std::string& state, bool owned, std::int64_t nowMs);
    nlohmann::ordered_json* find(std::int64_t mediaId, const std::string& mediaType);
    void markDownloaded(std::int64_t mediaId, const std::string& torrentName, std::int64_t nowMs);
};

// Settings of the tracker routes that tests and benchmarks change (take the state's mutex to change them).
struct TrackerKnobs {
    // How long a submitted download takes from queued to completed.
    std::int64_t downloadMs = 180'000;
    // Results of a search preview: 0 answers the few usual ones; otherwise this many candidates and as many
    // excluded ones.
    int previewResults = 0;
    // Release names a search answers with in place of the keyword's own, one candidate after another, and the reasons
    // its filter gives for the excluded ones in place of the usual few (empty: the usual ones).
    std::vector<std::string> releaseTitles;
    std::vector<std::string> excludedReasons;
};

}  // namespace testserver
