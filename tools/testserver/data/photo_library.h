#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace testserver {

// One generated photo or video of the stand-in library. The first members are those of the client's photo item;
// the rest is what the intelligence, memory and map routes build on.
struct PhotoEntry {
    std::string id;
    std::string libraryId;
    std::string path;
    std::int64_t takenAt = 0;  // epoch seconds
    std::int64_t size = 0;
    int width = 0;
    int height = 0;
    std::string mime;
    bool favorite = false;
    std::string mediaKind;  // "image" or "video"
    std::int64_t durationMs = 0;  // videos only
    std::string liveKind;         // non-empty for live photos
    // Place (when hasPlace).
    bool hasPlace = false;
    double latitude = 0;
    double longitude = 0;
    std::string city;
    std::string country;
    // Content.
    std::vector<std::string> scenes;      // scene keys
    std::vector<std::string> faceIds;     // face cluster ids of people in it
    std::string camera;
    bool trashed = false;
    std::vector<std::string> albumIds;

    // The scene the photo shows most, or empty for a photo the analysis has not labelled (an upload).
    const std::string& mainScene() const;
    // Whether both photos have a main scene and it is the same one.
    bool sharesMainScene(const PhotoEntry& other) const;
};

struct PhotoLibraryInfo {
    std::string id;
    std::string name;
    std::string root;
};

// A deterministic library: a few hundred items over several years, with videos, live photos, places, scenes and
// people. Routes keep it in ServerState::slot<PhotoLibrary>().
class PhotoLibrary {
public:
    PhotoLibrary();  // generates with a fixed seed
    static PhotoLibrary generate(unsigned seed, int count);

    std::vector<PhotoLibraryInfo> libraries;
    std::vector<PhotoEntry> items;  // newest first
    std::vector<std::string> people;  // face cluster ids "face-1".. with names in `personNames`
    std::vector<std::string> personNames;

    // Adds `count` photos directly inside `folder` (a folder below the library's root), newest first, with ids
    // "<folder name>-1".. : a large folder for the folder view.
    void addFolderOfFiles(const std::string& libraryId, const std::string& folder, int count);

    const PhotoEntry* find(const std::string& id) const;
    PhotoEntry* find(const std::string& id);
    const PhotoEntry* findByPath(const std::string& path) const;
    // The client's photo item JSON (keys in the client's order).
    static nlohmann::ordered_json itemJson(const PhotoEntry& e);

private:
    // Positions by id and by path, so that large generated libraries answer quickly. Routes and tests edit
    // `items` directly: the index is rebuilt when the list moved or changed size, and every hit is checked
    // (a miss falls back to a scan).
    struct Index {
        const PhotoEntry* data = nullptr;
        std::size_t size = 0;
        std::unordered_map<std::string, std::size_t> byId, byPath;
    };
    const Index& index() const;
    mutable Index _index;
};

}  // namespace testserver
