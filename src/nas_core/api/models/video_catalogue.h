#pragma once

// Filters of the video list and of the performer catalogue of "jp_movie" libraries (whose answers are raw JSON
// objects). Plain structs, light enough for the client's declarations.

#include <QString>

#include <optional>

namespace nas {

// The filters of videoList; each one is sent only when given, an empty text included.
struct VideoListOptions {
    std::optional<QString> q;
    std::optional<QString> mediaType;
    std::optional<QString> cursor;
    std::optional<QString> sortBy;
    std::optional<QString> sortOrder;
    std::optional<QString> years;
    std::optional<QString> genres;
    std::optional<QString> regions;
    std::optional<QString> actor;
    std::optional<QString> director;
    std::optional<QString> watched;
    std::optional<QString> scraped;
    std::optional<QString> folderPath;
    std::optional<QString> folderMode;
    std::optional<QString> letter;
    std::optional<QString> resolution;
    std::optional<QString> jpTag;
    std::optional<QString> sourceId;
};

struct VideoJpActorFilter {
    std::optional<QString> genre;
    std::optional<QString> jpTag;
    std::optional<QString> libraryId;
    std::optional<QString> resolution;
    std::optional<QString> sourceId;
};

}  // namespace nas
