#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace testserver {

struct FilmEntry {
    std::int64_t id = 0;
    std::string mediaType;  // "movie" or "tv"
    std::string title;
    std::string originalTitle;
    std::string overview;
    int year = 0;  // 0: unknown
    double rating = 0;
    double ratingDouban = 0;
    std::int64_t doubanVotes = 0;
    double popularity = 0;
    std::vector<int> genreIds;
    std::string language;
    std::string country;
    bool hasPoster = true;
    int seasons = 0;  // series only
    bool onAir = false;
};

struct FilmGenre {
    int id;
    const char* name;
};

// A deterministic film and series catalogue with the discover area's settings and the user's want-to-watch list.
// Routes keep it in ServerState::slot<FilmCatalogue>().
class FilmCatalogue {
public:
    FilmCatalogue();

    std::vector<FilmEntry> entries;
    nlohmann::ordered_json settings;  // apiKey, baseUrl, language, imageBase, ratingProvider, proxyUrl
    std::string doubanCookie;
    std::map<std::pair<std::string, std::int64_t>, bool> favorites;  // (media type, id) -> favourite
    std::set<std::int64_t> owned;

    static const std::vector<FilmGenre>& genres(const std::string& media);
    const FilmEntry* find(std::int64_t id) const;
    // Films and series share ids: a title is its id and its media type.
    const FilmEntry* find(std::int64_t id, const std::string& mediaType) const;
    bool apiKeyConfigured() const;
    nlohmann::ordered_json cardJson(const FilmEntry& e) const;
    nlohmann::ordered_json detailJson(const FilmEntry& e) const;
    nlohmann::ordered_json settingsJson() const;
};

}  // namespace testserver
