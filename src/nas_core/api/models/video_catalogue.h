#pragma once

// Filters of the performer catalogue of "jp_movie" libraries; its answers are raw JSON objects.

#include <QString>

#include <optional>

namespace nas {

struct VideoJpActorFilter {
    std::optional<QString> genre;
    std::optional<QString> jpTag;
    std::optional<QString> libraryId;
    std::optional<QString> resolution;
    std::optional<QString> sourceId;
};

}  // namespace nas
