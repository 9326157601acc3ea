/*
 * Builds complete JSON records for the discover and download settings routes and registers them on
 * a DiscoverFakeServer. answerTypedRoutes fills in the whole set with fixed answers; a test that
 * needs another answer registers its own route afterwards, since the last registration of a key
 * wins.
 */
#pragma once

// Well-formed answers of the typed discover and tracker records, for the scripted server.

#include "discover_fake_server.h"

namespace nas::test {

// Empty lists are spelt Json::array() because an empty brace list would not become a JSON array,
// while {"Drama"} does become a list of one.
inline Json detailAnswer(qint64 id, const char* media, Json seasons = Json::array(), qint64 numberOfSeasons = 0) {
    return Json{{"id", id}, {"mediaType", media}, {"title", "Harbour Lights"}, {"originalTitle", "Harbour Lights"},
                {"overview", ""}, {"posterPath", "/p.jpg"}, {"backdropPath", nullptr}, {"year", 2019}, {"runtime", 95},
                {"rating", 7.1}, {"genres", {"Drama"}}, {"cast", {"Mira Okonkwo"}}, {"imdbId", "tt0000042"},
                {"seasons", std::move(seasons)}, {"status", "Ended"}, {"tagline", ""}, {"originalLanguage", "en"},
                {"voteCount", 12}, {"numberOfSeasons", numberOfSeasons}, {"numberOfEpisodes", 0}, {"countries", {"GB"}},
                {"networks", Json::array()}, {"companies", Json::array()}, {"createdBy", Json::array()},
                {"degraded", false}, {"reason", ""}};
}

inline Json settingsAnswer() {
    return Json{{"apiKeyConfigured", true}, {"apiKey", ""}, {"baseUrl", "http://127.0.0.1:9/tmdb"}, {"language", "zh-CN"},
                {"imageBase", ""}, {"ratingProvider", "tmdb"}, {"proxyUrl", ""}};
}

inline Json filterAnswer(Json siteIds = Json::array()) {
    // Every inner entry is a pair led by a string, so the braces build an object. The two folders
    // sit beside "settings", not inside it.
    return Json{{"settings", {{"movieLibraryId", "lib-m"}, {"tvLibraryId", ""}, {"siteIds", std::move(siteIds)}, {"quality", "all"},
                              {"hdr", "all"}, {"audioLangs", Json::array()}, {"maxSizeBytes", 0}, {"minSeeders", 0},
                              {"excludedKeywords", Json::array()}, {"scanIntervalMin", 60}, {"autoDownload", false}}},
                {"movieDir", "/media/films"}, {"tvDir", "/media/series"}};
}

// Answers every typed route with a record it accepts.
inline void answerTypedRoutes(DiscoverFakeServer& server) {
    // Ids 100 to 102 on page 1 of 5, whatever page the query asks for; the search ids start at
    // 200, so cards of the two routes cannot be confused.
    server.on("GET /api/v1/discover/catalog", cataloguePage(100, 3, 1, 5));
    server.on("GET /api/v1/discover/search", cataloguePage(200, 2, 1, 1));
    server.on("GET /api/v1/discover/detail", detailAnswer(7, "movie"));
    server.on("GET /api/v1/discover/settings", settingsAnswer());
    // A save gets the same fixed record as a read, so posted changes are not echoed back.
    server.on("POST /api/v1/discover/settings", settingsAnswer());
    server.on("POST /api/v1/discover/favorites/set", Json{{"favorite", true}, {"state", "watching"}});
    server.on("GET /api/v1/pt/download/settings", filterAnswer());
    server.on("POST /api/v1/pt/download/settings", filterAnswer());
    server.on("POST /api/v1/video/source/list", Json{{"items", Json::array()}});
}

}  // namespace nas::test
