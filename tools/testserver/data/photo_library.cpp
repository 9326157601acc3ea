/*
 * Generates the photo library that the other photo data builds on, and answers lookups in it. A
 * seeded generator fills the list newest first, mixing random draws with patterns based on
 * position. Lookups go through a lazily built index of positions; since callers may edit the
 * public list at will, the index is only a hint, and each hit is compared with the item before it
 * is returned.
 */
#include "testserver/data/photo_library.h"

#include <algorithm>
#include <cstdio>
#include <random>

namespace testserver {
namespace {

struct City {
    const char* name;
    const char* country;
    double lat;
    double lon;
};

constexpr City kCities[] = {
    {"Hangzhou", "China", 30.2741, 120.1551}, {"Beijing", "China", 39.9042, 116.4074}, {"Shanghai", "China", 31.2304, 121.4737},
    {"Chengdu", "China", 30.5728, 104.0668},  {"Kyoto", "Japan", 35.0116, 135.7681},   {"Paris", "France", 48.8566, 2.3522},
    {"Reykjavik", "Iceland", 64.1466, -21.9426},
};
constexpr const char* kScenes[] = {"beach", "mountain", "food", "cat", "dog", "sunset", "city", "snow", "flower", "document"};
constexpr const char* kCameras[] = {"Phone 12", "Phone 15 Pro", "Mirrorless A7", "Compact G7"};
constexpr const char* kNames[] = {"Ada", "Bo", "Chen", "Dana", "Eli", "Fang"};

// Fills every member afresh (the default constructor generates too, so it must not construct a library itself).
void fill(PhotoLibrary& lib, unsigned seed, int count) {
    // Clearing first matters because generate() runs this on a library its constructor has already
    // filled.
    lib.items.clear();
    lib.people.clear();
    lib.personNames.clear();
    lib.libraries = {{"lib-1", "Family", "/photos/family"}, {"lib-2", "Phone", "/photos/phone"}};
    for (int i = 0; i < 6; ++i) {
        lib.people.push_back("face-" + std::to_string(i + 1));
        lib.personNames.push_back(i < 4 ? kNames[i] : "");  // two people are still unnamed
    }
    // All random values come from this one sequence, so adding, removing or reordering a pick call
    // changes every later photo for the same seed.
    std::mt19937 rng(seed);
    auto pick = [&rng](int n) { return int(rng() % unsigned(n)); };
    // Newest a few days before the fixed "now" of the data set, oldest about five years earlier.
    std::int64_t t = 1765600000;  // 2025-12-13
    for (int i = 0; i < count; ++i) {
        // Each photo is 1 to 140 hours older than the one before, which keeps the list newest
        // first without sorting.
        t -= 3600 * (1 + pick(140));
        PhotoEntry e;
        e.id = "p" + std::to_string(i + 1);
        const auto& library = lib.libraries[std::size_t(i % 3 == 0 ? 1 : 0)];
        e.libraryId = library.id;
        // Kinds follow from the position, so they are the same for every seed. Videos fall on 5,
        // 22, 39 and so on; of these 22 is a live video and 39 has no known length. Position 3 is
        // a live photo, 7 a panorama and 13 a GIF.
        const bool video = i % 17 == 5;
        const bool live = !video && i % 11 == 3;
        // A few of each rarer kind: live videos, videos of unknown length, panoramas and GIFs.
        const bool liveVideo = video && i % 34 == 22;
        // The remainders for the rarer videos must stay within the video pattern: 39 % 17 is 5, so
        // position 39 is a video to begin with.
        const bool unknownLength = video && i % 51 == 39;
        const bool panorama = !video && i % 23 == 7;
        const bool gif = !video && !live && !panorama && i % 29 == 13;
        e.mediaKind = video ? "video" : "image";
        e.liveKind = live ? "apple" : liveVideo ? "motion" : "";
        e.mime = video ? "video/mp4" : gif ? "image/gif" : (i % 5 == 0 ? "image/png" : "image/jpeg");
        const bool portrait = i % 4 == 1;
        // Panorama wins over portrait: position 53 matches both and becomes 9000 by 2400.
        e.width = panorama ? 9000 : portrait ? 3024 : 4032;
        e.height = panorama ? 2400 : portrait ? 4032 : 3024;
        e.size = video ? 20'000'000 + pick(50'000'000) : 1'500'000 + pick(4'000'000);
        e.durationMs = video ? 3000 + pick(120'000) : 0;
        // The length is zeroed after the draw, so the random sequence does not depend on this
        // case; itemJson turns the zero into null.
        if (unknownLength) e.durationMs = 0;
        e.takenAt = t;
        // Divides by the mean length of a year, which is close enough for a folder name:
        // 1765600000 / 31556952 is 55 whole years, so 2025. Near New Year it can differ from the
        // calendar.
        const int year = int(1970 + t / 31556952);
        const char* extension = video ? ".mp4" : gif ? ".gif" : e.mime == "image/png" ? ".png" : ".jpg";
        e.path = library.root + "/" + std::to_string(year) + "/IMG_" + std::to_string(1000 + i) + extension;
        e.favorite = i % 9 == 0;
        e.camera = kCameras[pick(4)];
        if (i % 3 != 2) {
            const City& c = kCities[pick(int(std::size(kCities)))];
            e.hasPlace = true;
            // Shifts the photo by up to 0.025 degrees, so photos of one city spread out around its
            // centre.
            e.latitude = c.lat + (pick(1000) - 500) / 20000.0;
            e.longitude = c.lon + (pick(1000) - 500) / 20000.0;
            e.city = c.name;
            e.country = c.country;
        }
        e.scenes.push_back(kScenes[pick(int(std::size(kScenes)))]);
        // The second scene may repeat the first. The first one pushed counts as the main scene.
        if (i % 2 == 0) e.scenes.push_back(kScenes[pick(int(std::size(kScenes)))]);
        if (i % 3 == 0) e.faceIds.push_back(lib.people[std::size_t(pick(6))]);
        if (i % 7 == 0) e.faceIds.push_back(lib.people[std::size_t(pick(6))]);
        // Positions divisible by 21 draw two people, who may be the same one. Sorting brings equal
        // ids together, as std::unique drops only neighbours.
        std::sort(e.faceIds.begin(), e.faceIds.end());
        e.faceIds.erase(std::unique(e.faceIds.begin(), e.faceIds.end()), e.faceIds.end());
        lib.items.push_back(std::move(e));
    }
}

}  // namespace

PhotoLibrary::PhotoLibrary() { fill(*this, 20261214u, 360); }

// The local library is first filled with the default set by its constructor, then filled again
// with the requested one.
PhotoLibrary PhotoLibrary::generate(unsigned seed, int count) {
    PhotoLibrary lib;
    fill(lib, seed, count);
    return lib;
}

void PhotoLibrary::addFolderOfFiles(const std::string& libraryId, const std::string& folder, int count) {
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole text becomes the
    // name. "/photos/family/big" gives ids "big-1", "big-2" and so on.
    const std::string name = folder.substr(folder.rfind('/') + 1);
    std::int64_t t = 1765000000;
    for (int i = 0; i < count; ++i) {
        PhotoEntry e;
        e.id = name + "-" + std::to_string(i + 1);
        e.libraryId = libraryId;
        char file[32];
        std::snprintf(file, sizeof file, "/IMG_%05d.jpg", i + 1);
        e.path = folder + file;
        // Ten minutes apart, newest first among themselves; they are appended after the existing
        // items without a new sort.
        e.takenAt = t - 600 * i;
        e.size = 2'000'000 + i;
        e.width = 4032;
        e.height = 3024;
        e.mime = "image/jpeg";
        e.mediaKind = "image";
        e.camera = kCameras[i % 4];
        // The divisors here and for the camera equal the table sizes and must change with them.
        e.scenes.push_back(kScenes[i % 10]);
        items.push_back(std::move(e));
    }
}

const PhotoLibrary::Index& PhotoLibrary::index() const {
    // Address and size together reveal a reallocated, copied or resized list. Edits or reordering
    // in place go unnoticed here, which is why the lookups check what they find.
    if (_index.data != items.data() || _index.size != items.size()) {
        _index = Index{items.data(), items.size(), {}, {}};
        _index.byId.reserve(items.size());
        _index.byPath.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) {
            // emplace keeps the first of several equal ids or paths, the same item a scan from the
            // front would return.
            _index.byId.emplace(items[i].id, i);
            _index.byPath.emplace(items[i].path, i);
        }
    }
    return _index;
}

const PhotoEntry* PhotoLibrary::find(const std::string& id) const {
    const Index& idx = index();
    // The stored position is within range because index() has just matched the size. Comparing the
    // id catches items changed or reordered in place; the scan below then finds the right one, so
    // an unknown id costs a pass over the whole list.
    if (const auto it = idx.byId.find(id); it != idx.byId.end() && items[it->second].id == id) return &items[it->second];
    for (const auto& e : items)
        if (e.id == id) return &e;
    return nullptr;
}

const PhotoEntry* PhotoLibrary::findByPath(const std::string& path) const {
    const Index& idx = index();
    if (const auto it = idx.byPath.find(path); it != idx.byPath.end() && items[it->second].path == path) return &items[it->second];
    for (const auto& e : items)
        if (e.path == path) return &e;
    return nullptr;
}

// as_const selects the const overload; without it this would call itself forever. Casting const
// away is allowed as the object is not const here. The pointer holds until the list reallocates or
// its items move.
PhotoEntry* PhotoLibrary::find(const std::string& id) { return const_cast<PhotoEntry*>(std::as_const(*this).find(id)); }

nlohmann::ordered_json PhotoLibrary::itemJson(const PhotoEntry& e) {
    nlohmann::ordered_json j;
    j["id"] = e.id;
    j["libraryId"] = e.libraryId;
    j["path"] = e.path;
    j["takenAt"] = e.takenAt;
    j["size"] = e.size;
    j["width"] = e.width;
    j["height"] = e.height;
    j["mime"] = e.mime;
    j["favorite"] = e.favorite;
    j["mediaKind"] = e.mediaKind;
    // Images and videos of unknown length both report null rather than 0.
    j["durationMs"] = e.mediaKind == "video" && e.durationMs > 0 ? nlohmann::ordered_json(e.durationMs) : nlohmann::ordered_json(nullptr);
    j["liveKind"] = e.liveKind;
    return j;
}

const std::string& PhotoEntry::mainScene() const {
    // Static, so that the returned reference outlives the call.
    static const std::string kNone;
    return scenes.empty() ? kNone : scenes.front();
}

// Without the check for empty, two unlabelled photos would count as sharing a scene.
bool PhotoEntry::sharesMainScene(const PhotoEntry& other) const { return !scenes.empty() && mainScene() == other.mainScene(); }

}  // namespace testserver
