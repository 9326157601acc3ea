#pragma once

// What the video home decides from its answers and the window width: card widths, the source covers, the watch
// progress of the continue row, the libraries behind the chips and which chip shows.

#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_libraries.h"

#include <QHash>
#include <QString>

#include <optional>
#include <vector>

namespace nas {

// Poster cards of the rows: 104 below 480, 120 below 900, else 136.
int videoHomePosterWidth(double windowWidth);
// Recommendation cards (16:9): 270 below 900, 320 below 1200, else 360.
int videoHomeHeroWidth(double windowWidth);

// The cover of a source tile: a thumbnail of its cover file, else the art of its cover item; none when it has neither.
std::optional<QString> videoHomeSourceCoverUrl(const QString& baseUrl, const VideoHomeSource& source);

// Item id -> watched fraction (percent / 100); a later entry for an item replaces an earlier one.
QHash<QString, double> videoHomeProgressOf(const std::vector<VideoProgress>& progress);

// The libraries when the server listed none: one per home source, in order.
std::vector<VideoLibraryItem> videoLibrariesFromSources(const std::vector<VideoHomeSource>& sources);

// Whether the home has anything to list (else it shows its empty state).
bool videoHomeHasContent(const VideoHomeResponse& home, const std::vector<VideoLibraryItem>& libraries);

// The chip that shows on a narrow window: 0 is the home, i >= 1 is library i - 1. The choice follows its library
// by id when the libraries reload; when that library has gone, the index stays where it was, clamped to the last chip.
struct VideoHomeChipChoice {
    int index = 0;
    QString libraryId;  // empty for the home

    void select(int chip, const std::vector<VideoLibraryItem>& libraries);
    void follow(const std::vector<VideoLibraryItem>& libraries);
};

}  // namespace nas
