/*
 * Fills an in-memory video server with items derived from loop counters, so ids, titles and flags
 * follow from an item's position. The constructor appends the libraries' items one after another,
 * turns two movies into the film clip, hands the whole list to mixVideoLabels() and only then
 * counts items into the library records. The lookups scan the vectors from the front and return
 * pointers into them, which hold only until the vector grows. Stream signatures depend on a key
 * drawn in the constructor.
 */
#include "testserver/data/video_library.h"

#include "testserver/data/media_clips.h"
#include "testserver/data/video_label_mix.h"

#include <algorithm>
#include <functional>
#include <random>
#include <tuple>

namespace testserver {
namespace {

using Json = nlohmann::ordered_json;

// The lengths of these arrays are repeated as plain moduli in scrape() (6, 5, 5 and 3) and in the
// catalogue loop, so a name added or removed here needs the matching modulus changed too.
constexpr const char* kGenres[] = {"Drama", "Comedy", "Action", "Sci-Fi", "Documentary", "Romance"};
constexpr const char* kRegions[] = {"CN", "US", "JP", "FR", "KR"};
constexpr const char* kActors[] = {"Quill Ambersmith", "Tamsin Vellowby", "Orrin Fenwhistle", "Suri Paddlewick", "Bram Marrowind"};
constexpr const char* kDirectors[] = {"Ivo Brackenfeld", "R. Quillon", "K. Tamarind"};
// The catalogue loop relies on the big performer being at index 0 and on exactly three others
// following.
constexpr const char* kPerformers[] = {VideoLibrary::kBigPerformer, "Nanami Kumodango", "Hinata Sakuramochi", "Momo Amanattou"};

// Writes the full set of keys, null or empty where nothing is known, so later steps overwrite
// values instead of adding keys and the key order stays the same. The different moduli of i mix
// the properties: i = 0 gives a 20-minute UHD "hevc"/"eac3" mp4 with a subtitle, i = 1 a 30-minute
// 1080p "h264"/"aac" mkv without one.
Json baseItem(const std::string& id, const std::string& libraryId, const std::string& path, const std::string& title, int i) {
    const bool uhd = i % 5 == 0;
    return Json{{"id", id}, {"libraryId", libraryId}, {"mediaType", "video"}, {"path", path}, {"title", title},
                {"fileTitle", path.substr(path.rfind('/') + 1)}, {"durationMs", 1'200'000 + (i % 7) * 600'000},
                {"width", uhd ? 3840 : 1920}, {"height", uhd ? 2160 : 1080}, {"videoCodec", i % 3 ? "h264" : "hevc"},
                {"audioCodec", i % 4 ? "aac" : "eac3"}, {"container", i % 2 ? "mkv" : "mp4"}, {"hasSubtitle", i % 3 == 0},
                {"size", 700'000'000LL + i * 13'000'000LL}, {"series", nullptr}, {"season", nullptr}, {"episode", nullptr},
                {"takenAt", nullptr}, {"code", nullptr}, {"uncensored", false}, {"chineseSub", false}, {"favorite", i % 6 == 0},
                {"is4k", uhd}, {"hdr10", uhd}, {"hdr10plus", false}, {"hlg", false}, {"dolbyVision", i % 10 == 0},
                {"dolbyAtmos", i % 8 == 0}, {"originalName", nullptr}, {"year", nullptr}, {"score", nullptr}, {"overview", nullptr},
                {"runtimeMin", nullptr}, {"releaseDate", nullptr}, {"studio", nullptr}, {"genres", Json::array()},
                {"regions", Json::array()}, {"actors", Json::array()}, {"directors", Json::array()}, {"hasArt", false},
                {"imdbId", nullptr}, {"doubanId", nullptr}, {"tmdbId", nullptr}, {"nfoSource", nullptr}, {"watched", i % 4 == 1}};
}

// Fills in the metadata that baseItem() left null. It reads title and durationMs from the item, so
// both must be set before the call, and callers that want other actors must replace them
// afterwards.
void scrape(Json& item, int i) {
    item["originalName"] = item["title"];
    item["year"] = 1995 + i % 30;
    // Runs from 5.0 to 9.4 in steps of 0.1, then starts again after 45 items.
    item["score"] = 5.0 + (i % 45) / 10.0;
    std::string overview = "A generated story number " + std::to_string(i) + ".";
    while (overview.size() < 640) overview += " Someone leaves home, something goes wrong, and a long night follows.";
    item["overview"] = overview;
    item["runtimeMin"] = item["durationMs"].get<std::int64_t>() / 60000;
    // The month stays within 1 to 9, which is what lets the literal "-0" produce two digits: i =
    // 10 gives 2005-02-15.
    item["releaseDate"] = std::to_string(1995 + i % 30) + "-0" + std::to_string(1 + i % 9) + "-15";
    item["studio"] = i % 2 ? "North Pictures" : "Blue Harbor";
    // The offset of 2 modulo 6 makes the two genres differ for any i; the offset of 1 modulo 5
    // does the same for the actors below.
    item["genres"] = Json::array({kGenres[i % 6], kGenres[(i + 2) % 6]});
    item["regions"] = Json::array({kRegions[i % 5]});
    item["actors"] = Json::array({kActors[i % 5], kActors[(i + 1) % 5]});
    item["directors"] = Json::array({kDirectors[i % 3]});
    item["hasArt"] = true;
    item["imdbId"] = "tt" + std::to_string(100000 + i);
    item["tmdbId"] = 5000 + i;
    // The value is either a plain string or an object, so a reader has to handle both; every third
    // item, starting with i = 0, gets the object.
    item["nfoSource"] = i % 3 ? Json("tmdb") : Json{{"kind", "nfo"}, {"file", "movie.nfo"}};
}

Json localSource(const std::string& id, const std::string& path, std::int64_t items) {
    return Json{{"id", id}, {"connType", "local"}, {"path", path}, {"onlineState", 1}, {"items", items}, {"lastScanAt", 1765500000}};
}

}  // namespace

VideoLibrary::VideoLibrary() {
    // Each added item is dated one hour before the previous one, which makes insertion order
    // newest first: m1 gets 1765600000 and m2 gets 1765596400.
    std::int64_t t = 1765600000;
    auto add = [&](Json item, bool isScraped) {
        // The id is copied out first because the item itself is moved into the vector at the end.
        const std::string id = item["id"];
        createdAt[id] = t;
        t -= 3600;
        if (isScraped) scraped.insert(id);
        items.push_back(std::move(item));
    };
    for (int i = 0; i < 60; ++i) {
        const std::string title = "Movie " + std::to_string(i + 1);
        Json item = baseItem("m" + std::to_string(i + 1), "lib-movie", "/video/movies/" + title + (i % 2 ? ".mkv" : ".mp4"), title, i);
        // Leaves nine of the sixty movies without metadata: i = 3, 10, 17 and so on up to 59, so
        // "Movie 4" is the first.
        const bool isScraped = i % 7 != 3;
        if (isScraped) scrape(item, i);
        add(std::move(item), isScraped);
    }
    // A copy of the first movie: a duplicate group.
    {
        // This has to be a copy and not a reference: add() grows items, which could move the
        // element it came from. The source movie was scraped, so the copy is added as scraped too.
        Json copy = items.front();
        copy["id"] = "m1-copy";
        copy["path"] = "/video/movies/copies/" + copy["fileTitle"].get<std::string>();
        copy["width"] = 1280;
        copy["height"] = 720;
        add(std::move(copy), true);
    }
    const char* shows[] = {"Harbor Lights", "Night Shift", "Paper Moons"};
    int n = 0;
    for (int s = 0; s < 3; ++s)
        for (int season = 1; season <= 2; ++season)
            for (int episode = 1; episode <= 6; ++episode) {
                // Skipping before ++n keeps the ids consecutive across the gap: "Night Shift"
                // S02E02 is e20 and S02E05 is e21.
                if (s == 1 && season == 2 && (episode == 3 || episode == 4)) continue;  // gaps in one season
                const std::string title = std::string(shows[s]) + " S0" + std::to_string(season) + "E0" + std::to_string(episode);
                ++n;
                Json item = baseItem("e" + std::to_string(n), "lib-tv", "/video/tv/" + std::string(shows[s]) + "/" + title + ".mkv", title, n);
                item["series"] = shows[s];
                item["season"] = season;
                item["episode"] = episode;
                scrape(item, n);
                add(std::move(item), true);
            }
    // The first kBigPerformerWorks items belong to the big performer; the last 60 are shared by
    // the other three, 20 each.
    for (int i = 0; i < kBigPerformerWorks + 60; ++i) {
        const std::string code = "ABC-" + std::to_string(1000 + i);
        Json item = baseItem("j" + std::to_string(i + 1), "lib-jp", "/video/jp/" + code + ".mp4", code + " title", i);
        scrape(item, i);
        item["code"] = code;
        item["uncensored"] = i % 9 == 0;
        item["chineseSub"] = i % 4 == 0;
        // Replaces the actors that scrape() just wrote, so it must come after that call.
        item["actors"] = Json::array({i < kBigPerformerWorks ? kPerformers[0] : kPerformers[1 + i % 3]});
        // The rank keys exist only on the leading items: j1 to j10 have all three, j11 to j20
        // weekly and monthly, j21 to j30 monthly only. A reader must check for the key before
        // using it.
        if (i < 10) item["rankDaily"] = i + 1;
        if (i < 20) item["rankWeekly"] = i + 1;
        if (i < 30) item["rankMonthly"] = i + 1;
        add(std::move(item), true);
    }
    for (int i = 0; i < 24; ++i) {
        // Eight files go to each folder, so "/images/trips" holds both files of its own and a
        // subfolder.
        const std::string folder = i < 8 ? "/images/trips" : i < 16 ? "/images/trips/2024" : "/images/family";
        const std::string name = "IMG_" + std::to_string(2000 + i) + (i % 6 == 5 ? ".mp4" : ".jpg");
        Json item = baseItem("i" + std::to_string(i + 1), "lib-img", folder + "/" + name, name, i);
        // The same test as in the file name above: i = 5, 11, 17 and 23 stay videos, while the
        // others lose the duration and codecs that baseItem() gave them.
        if (i % 6 != 5) {
            item["mediaType"] = "image";
            item["durationMs"] = nullptr;
            item["container"] = "jpg";
            item["videoCodec"] = nullptr;
            item["audioCodec"] = nullptr;
        }
        add(std::move(item), false);
    }
    // Two movies are the real two-minute film (640x360, two AAC tracks, a text subtitle): one in H.264 that plays
    // directly, its HEVC twin that the client asks to have transcoded.
    for (const auto& [id, clip, codec] : {std::tuple("m8", "film.mp4", "h264"), std::tuple("m7", "film-hevc.mp4", "hevc")}) {
        // The result of find() is used without a null check, so the movie loop must keep producing
        // m7 and m8. The reference stays good because nothing is added to items inside this loop.
        Json& item = *find(id);
        item["durationMs"] = kFilmMs;
        item["width"] = 640;
        item["height"] = 360;
        item["videoCodec"] = codec;
        item["audioCodec"] = "aac";
        item["container"] = "mp4";
        item["hasSubtitle"] = true;
        item["is4k"] = item["hdr10"] = item["dolbyVision"] = false;
        // Without the clip's bytes the item keeps its generated size.
        if (const std::string* bytes = mediaClip(clip)) item["size"] = std::int64_t(bytes->size());
        clips[id] = clip;
    }
    // Counts what is in items at the moment of the call, so every add() has to come before the
    // library records are built.
    auto count = [this](const char* lib) {
        return std::int64_t(std::count_if(items.begin(), items.end(), [lib](const Json& j) { return j["libraryId"] == lib; }));
    };
    mixVideoLabels(items);
    // The last two records leave out keys that the first two have, such as connType and
    // onlineState, and the catalogue's lastScanAt is null; readers can't take those for granted.
    libraries = {
        Json{{"id", "lib-movie"}, {"name", "Movies"}, {"path", "/video/movies"}, {"items", count("lib-movie")}, {"createdAt", 1700000000},
             {"lastScanAt", 1765500000}, {"libType", "movie"}, {"connType", "local"}, {"onlineState", 1}, {"showInHome", 1},
             {"sortOrder", 10}, {"audioNormalize", 0}, {"scrapeEnabled", 1}, {"autoScrape", 1}, {"autoSubtitle", 0},
             {"sources", Json::array({localSource("src-movie", "/video/movies", count("lib-movie"))})}},
        Json{{"id", "lib-tv"}, {"name", "TV"}, {"path", "/video/tv"}, {"items", count("lib-tv")}, {"createdAt", 1700000100},
             {"lastScanAt", 1765500000}, {"libType", "tv"}, {"connType", "smb"}, {"onlineState", 1}, {"showInHome", 1},
             {"sortOrder", 20}, {"audioNormalize", 1}, {"scrapeEnabled", 1}, {"autoScrape", 0}, {"autoSubtitle", 1},
             {"sources", Json::array({Json{{"id", "src-tv"}, {"connType", "smb"}, {"path", "/video/tv"}, {"host", "192.168.1.20"},
                                           {"share", "media"}, {"subPath", "tv"}, {"username", "guest"}, {"onlineState", 1},
                                           {"items", count("lib-tv")}}})}},
        Json{{"id", "lib-jp"}, {"name", "Catalogue"}, {"path", "/video/jp"}, {"items", count("lib-jp")}, {"createdAt", 1700000200},
             {"lastScanAt", nullptr}, {"libType", "jp_movie"}, {"showInHome", 0}, {"sortOrder", 30},
             {"sources", Json::array({localSource("src-jp", "/video/jp", count("lib-jp"))})}},
        Json{{"id", "lib-img"}, {"name", "Images"}, {"path", "/images"}, {"items", count("lib-img")}, {"createdAt", 1700000300},
             {"lastScanAt", 1765500000}, {"libType", "image"}, {"showInHome", 1}, {"sortOrder", 40},
             {"sources", Json::array({localSource("src-img", "/images", count("lib-img"))})}},
    };
    // The item count is written by hand and has to match the three ids listed for col-1 below.
    collections = {Json{{"id", "col-1"}, {"name", "Weekend"}, {"kind", "custom"}, {"items", 3}, {"createdAt", 1765000000},
                        {"updatedAt", 1765000000}, {"description", "For rainy days"}, {"coverItemId", "m2"}, {"sortOrder", 10}}};
    collectionItems["col-1"] = {"m2", "m3", "m4"};
    collectionCounter = 1;
    // The position is text while the percentage is a number.
    progress["m2"] = Json{{"itemId", "m2"}, {"position", "1200.5"}, {"percent", 35}, {"updatedAt", 1765590000}};
    progress["e1"] = Json{{"itemId", "e1"}, {"position", "2400"}, {"percent", 100}, {"updatedAt", 1765580000}};
    // Twelve episodes are the two full seasons of six that the loop above makes for this show;
    // change both together.
    seriesFavorites = {Json{{"series", "Harbor Lights"}, {"libraryId", "lib-tv"}, {"seasons", 2}, {"episodes", 12}, {"coverId", "e1"},
                            {"createdAt", 1765000000}}};
    settings = Json{{"subtitle", {{"preExtract", true}, {"defaultLang", "zh"}, {"javUser", ""}, {"javPass", ""}, {"assrtToken", ""},
                                  {"openSubtitlesKey", ""}, {"xunlei", false}, {"dailyEnable", false}, {"dailyHour", 3}}},
                    {"transcode", {{"hwaccel", "none"}, {"tempDir", "/tmp/transcode"}}}};
    // Two random draws joined as text, taken anew for each VideoLibrary, so a signature made by
    // one instance doesn't match another's.
    std::random_device random;
    streamKey = std::to_string(random()) + std::to_string(random());
    tmdb = Json{{"apiKey", ""}, {"language", "zh-CN"}, {"writeSidecar", false}, {"minScore", 6.0}, {"configured", false}};
}

// Returns the first match or null. The pointer leads into items, so adding an item may invalidate
// it; look the id up again afterwards.
nlohmann::ordered_json* VideoLibrary::find(const std::string& id) {
    for (auto& item : items)
        if (item["id"] == id) return &item;
    return nullptr;
}

const nlohmann::ordered_json* VideoLibrary::library(const std::string& id) const {
    for (const auto& lib : libraries)
        if (lib["id"] == id) return &lib;
    return nullptr;
}

// Keeps the order of items. The library test comes first, so actors is read only on catalogue
// items, where it must be an array.
std::vector<const nlohmann::ordered_json*> VideoLibrary::worksOf(const std::string& performer) const {
    std::vector<const Json*> out;
    for (const auto& item : items)
        if (item["libraryId"] == "lib-jp" && std::find(item["actors"].begin(), item["actors"].end(), performer) != item["actors"].end())
            out.push_back(&item);
    return out;
}

// The separators keep the parts apart: without them item "m1" with expiry 23 would hash the same
// text as "m12" with expiry 3. std::hash promises equal results only within one run of the
// program, so signatures shouldn't be stored for a later one.
std::string VideoLibrary::streamSignature(const std::string& itemId, std::int64_t expires) const {
    return std::to_string(std::hash<std::string>{}(streamKey + "|" + itemId + "|" + std::to_string(expires)));
}

std::vector<std::string> VideoLibrary::performers() const { return {std::begin(kPerformers), std::end(kPerformers)}; }

const std::string& videoStreamBytes() {
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid and each call gives the same bytes.
    static const std::string bytes = [] {
        std::string data = "VZV0 stand-in video stream\n";
        // The xorshift step below turns zero into zero, so the starting value must not be 0.
        unsigned x = 2463534242u;
        // The text line at the front counts towards the size, so the result is exactly 6144 bytes.
        while (data.size() < 6144) {
            x ^= x << 13, x ^= x >> 17, x ^= x << 5;
            data.push_back(char(x & 0xFF));
        }
        return data;
    }();
    return bytes;
}

}  // namespace testserver
