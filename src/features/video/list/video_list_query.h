#pragma once

// What a video list asks the server for: the list's scope (library, person), the search text, the sort and the
// filter chosen in the filter sheet, turned into the list request's parameters.

#include "nas_core/api/models/video_catalogue.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>
#include <span>
#include <vector>

namespace nas {

struct VideoProgressItem;

// The filter the performer page of a movie-code library presets: empty texts filter nothing.
struct VideoJpFilter {
    QString resolution;
    QString jpTag;
    QString sourceId;
    QString genre;
};

// The filter of the sheet. The lists keep the order in which values were chosen and hold each value once.
struct VideoListFilter {
    QStringList years;  // decimal years, "0" for items without a year
    QStringList genres;
    QStringList regions;
    std::optional<bool> watched;
    std::optional<bool> scraped;
    QString resolution;
    QString jpTag;
    QString sourceId;

    // Whether anything is filtered (the filter button is shown active).
    bool active() const;
    bool operator==(const VideoListFilter&) const = default;
};

// Which items a list holds at all; fixed for the life of the list.
struct VideoListScope {
    std::optional<QString> libraryId;  // none: every library
    std::optional<QString> actor;
    std::optional<QString> director;
};

// What the user steers: search text (trimmed), sort and filter.
struct VideoListQuery {
    QString text;
    QString sortBy = QStringLiteral("name");
    QString sortOrder = QStringLiteral("asc");
    VideoListFilter filter;
};

// The parameters of one page: empty values are left out, the sort is always sent, the cursor only for a further page.
VideoListOptions videoListOptions(const VideoListScope& scope, const VideoListQuery& query,
                                  const std::optional<QString>& cursor);

// One choice of the sort sheet.
struct VideoSortChoice {
    const char* sortBy;
    const char* sortOrder;
    const char* labelKey;
};
std::span<const VideoSortChoice> videoSortChoices();

// Watch progress by item id as a fraction 0..1; entries at 0 % or below are left out.
QHash<QString, double> videoWatchFractions(const std::vector<VideoProgressItem>& entries);

}  // namespace nas
