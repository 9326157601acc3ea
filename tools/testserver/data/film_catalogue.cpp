#include "testserver/data/film_catalogue.h"

#include <random>

namespace testserver {
namespace {

using J = nlohmann::ordered_json;

const std::vector<FilmGenre> kMovieGenres = {{28, "动作"}, {35, "喜剧"}, {18, "剧情"}, {878, "科幻"}, {27, "恐怖"}, {16, "动画"}};
const std::vector<FilmGenre> kTvGenres = {{10759, "动作冒险"}, {35, "喜剧"}, {18, "剧情"}, {10765, "科幻奇幻"}, {16, "动画"}};
constexpr const char* kWords[] = {"Silent", "Harbor", "Crimson", "Echo", "Paper", "Orbit", "Winter", "Lantern", "Glass", "River"};
constexpr const char* kLanguages[] = {"en", "zh", "ja", "ko", "fr"};
constexpr const char* kCountries[] = {"US", "CN", "JP", "KR", "FR"};

}  // namespace

FilmCatalogue::FilmCatalogue() {
    std::mt19937 rng(1214u);
    auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    for (int i = 0; i < 150; ++i) {
        FilmEntry e;
        e.mediaType = i % 3 == 2 ? "tv" : "movie";
        e.id = 1000 + i;
        const auto& genreList = genres(e.mediaType);
        e.title = std::string(kWords[i % 10]) + " " + kWords[(i / 10 + 3) % 10] + (i % 7 == 0 ? " 2" : "");
        const int lang = pick(5);
        e.language = kLanguages[lang];
        e.country = kCountries[lang];
        e.originalTitle = lang == 1 ? "中文片名 " + std::to_string(i) : e.title;
        e.overview = "A story about " + e.title + ".";
        e.year = i % 25 == 24 ? 0 : 1990 + pick(37);
        e.rating = double(40 + pick(55)) / 10.0;
        e.ratingDouban = i % 4 == 0 ? 0.0 : double(50 + pick(45)) / 10.0;
        e.doubanVotes = e.ratingDouban > 0 ? 1000 + pick(90000) : 0;
        e.popularity = double(pick(10000)) / 10.0;
        e.genreIds = {genreList[std::size_t(pick(int(genreList.size())))].id, genreList[std::size_t(pick(int(genreList.size())))].id};
        e.hasPoster = i % 11 != 10;
        if (e.mediaType == "tv") {
            e.seasons = 1 + pick(5);
            e.onAir = pick(3) == 0;
        }
        entries.push_back(e);
    }
    // A long tail in which every id names a film and a series at once, as catalogue ids do.
    for (int i = 150; i < 2000; ++i) {
        FilmEntry e;
        e.mediaType = i % 2 == 0 ? "movie" : "tv";
        e.id = 5000 + (i - 150) / 2;
        e.title = std::string(kWords[i % 10]) + " " + kWords[(i / 10) % 10] + " " + std::to_string(i);
        const int lang = pick(5);
        e.language = kLanguages[lang];
        e.country = kCountries[lang];
        e.originalTitle = e.title;
        e.overview = "A story about " + e.title + ".";
        e.year = 1990 + pick(37);
        e.rating = double(40 + pick(55)) / 10.0;
        e.ratingDouban = i % 5 == 0 ? 0.0 : double(50 + pick(45)) / 10.0;
        e.doubanVotes = e.ratingDouban > 0 ? 1000 + pick(90000) : 0;
        e.popularity = double(pick(1000)) / 10.0;
        const auto& genreList = genres(e.mediaType);
        e.genreIds = {genreList[std::size_t(pick(int(genreList.size())))].id};
        e.hasPoster = true;
        if (e.mediaType == "tv") e.seasons = 1 + pick(4);
        entries.push_back(e);
    }
    settings = {{"apiKey", ""}, {"baseUrl", "https://api.catalogue.example/3"}, {"language", "zh-CN"},
                {"imageBase", "https://images.catalogue.example/t/p"}, {"ratingProvider", "tmdb"}, {"proxyUrl", ""}};
    owned = {1000, 1005};
}

const std::vector<FilmGenre>& FilmCatalogue::genres(const std::string& media) { return media == "tv" ? kTvGenres : kMovieGenres; }

const FilmEntry* FilmCatalogue::find(std::int64_t id) const {
    for (const auto& e : entries)
        if (e.id == id) return &e;
    return nullptr;
}

const FilmEntry* FilmCatalogue::find(std::int64_t id, const std::string& mediaType) const {
    for (const auto& e : entries)
        if (e.id == id && e.mediaType == mediaType) return &e;
    return nullptr;
}

bool FilmCatalogue::apiKeyConfigured() const { return !settings.value("apiKey", "").empty(); }

J FilmCatalogue::cardJson(const FilmEntry& e) const {
    const std::string poster = "/p/" + std::to_string(e.id) + ".jpg";
    J card = {{"id", e.id}, {"mediaType", e.mediaType}, {"title", e.title}, {"originalTitle", e.originalTitle}, {"overview", e.overview},
              {"posterPath", e.hasPoster ? J(poster) : J()}, {"backdropPath", e.hasPoster ? J("/b/" + std::to_string(e.id) + ".jpg") : J()},
              {"year", e.year ? J(e.year) : J()}, {"rating", e.rating}};
    if (e.ratingDouban > 0) {
        card["ratingDouban"] = e.ratingDouban;
        card["doubanVoteCount"] = e.doubanVotes;
        card["doubanId"] = std::to_string(30000000 + e.id);
        card["doubanUrl"] = "https://movie.douban.example/subject/" + std::to_string(30000000 + e.id) + "/";
    }
    if (e.hasPoster) card["posterUrl"] = "/api/v1/discover/image?path=" + poster;
    if (owned.count(e.id)) card["owned"] = true;
    const auto fav = favorites.find({e.mediaType, e.id});
    if (fav != favorites.end()) card["favorited"] = fav->second;
    return card;
}

J FilmCatalogue::detailJson(const FilmEntry& e) const {
    J names = J::array();
    for (int g : e.genreIds)
        for (const auto& known : genres(e.mediaType))
            if (known.id == g) names.push_back(known.name);
    J seasons = J::array();
    for (int s = 1; s <= e.seasons; ++s) seasons.push_back({{"season", s}, {"episodes", 8 + s}, {"name", "Season " + std::to_string(s)}});
    // Series have a large cast (40, each with a photo through the image proxy); films two.
    J cast = J::array(), members = J::array();
    const int castSize = e.mediaType == "tv" ? 40 : 2;
    for (int n = 1; n <= castSize; ++n) {
        const std::string name = "Performer " + std::to_string(n);
        cast.push_back(name);
        members.push_back({{"name", name}, {"character", n == 1 ? "Lead" : "Role " + std::to_string(n)},
                           {"profilePath", "/c/" + std::to_string(e.id) + "-" + std::to_string(n) + ".jpg"}});
    }
    J out = {{"id", e.id}, {"mediaType", e.mediaType}, {"title", e.title}, {"originalTitle", e.originalTitle}, {"overview", e.overview},
             {"posterPath", e.hasPoster ? J("/p/" + std::to_string(e.id) + ".jpg") : J()}, {"backdropPath", J()},
             {"year", e.year ? J(e.year) : J()}, {"runtime", e.mediaType == "movie" ? J(90 + e.id % 60) : J()}, {"rating", e.rating},
             {"genres", names}, {"cast", cast}, {"castMembers", members}};
    if (e.mediaType == "movie") out["imdbId"] = "tt" + std::to_string(9000000 + e.id);
    if (e.ratingDouban > 0) {
        out["doubanId"] = std::to_string(30000000 + e.id);
        out["ratingDouban"] = e.ratingDouban;
    }
    out["ratingProvider"] = settings.value("ratingProvider", "tmdb");
    out["seasons"] = seasons;
    out["status"] = e.mediaType == "tv" ? (e.onAir ? "Returning Series" : "Ended") : "Released";
    out["tagline"] = "";
    out["originalLanguage"] = e.language;
    out["voteCount"] = 100 + e.id % 900;
    out["numberOfSeasons"] = e.seasons;
    out["numberOfEpisodes"] = e.seasons * 10;
    out["countries"] = J::array({e.country});
    out["networks"] = e.mediaType == "tv" ? J::array({"Example TV"}) : J::array();
    out["companies"] = J::array({"Example Pictures"});
    out["createdBy"] = e.mediaType == "tv" ? J::array({"Showrunner"}) : J::array();
    out["degraded"] = !apiKeyConfigured();
    out["reason"] = apiKeyConfigured() ? "" : "no API key configured";
    return out;
}

J FilmCatalogue::settingsJson() const {
    J out = {{"apiKeyConfigured", apiKeyConfigured()}};
    for (const auto& [k, v] : settings.items()) out[k] = v;
    return out;
}

}  // namespace testserver
