/*
 * Translates what the user chose into the server's request parameters, and the server's progress
 * entries into fractions for the cards. Small helpers turn empty texts, empty lists and unset
 * switches into absent parameters, so that no filter is sent for them. The library id is not among
 * the options; the caller passes it beside them.
 */
#include "features/video/list/video_list_query.h"

#include "nas_core/api/models/video_state.h"

#include <algorithm>
#include <array>

namespace nas {
namespace {

std::optional<QString> unlessEmpty(const QString& text) { return text.isEmpty() ? std::nullopt : std::optional<QString>(text); }

// The values 2020 and 0 become "2020,0"; an empty list joins to an empty text and so becomes
// absent.
std::optional<QString> joined(const QStringList& values) { return unlessEmpty(values.join(QLatin1Char(','))); }

// Three states: unset sends nothing, while false is sent as "false" and filters for the opposite.
std::optional<QString> flag(const std::optional<bool>& value) {
    if (!value) return std::nullopt;
    return *value ? QStringLiteral("true") : QStringLiteral("false");
}

// The order here is the order of the sort sheet. The first entry equals the default sort of
// VideoListQuery, so a fresh list shows it ticked.
constexpr std::array<VideoSortChoice, 9> kSortChoices{{
    {"name", "asc", "video.list.sort.nameAsc"},
    {"name", "desc", "video.list.sort.nameDesc"},
    {"createTime", "desc", "video.list.sort.createDesc"},
    {"createTime", "asc", "video.list.sort.createAsc"},
    {"viewTime", "desc", "video.list.sort.viewDesc"},
    {"year", "desc", "video.list.sort.yearDesc"},
    {"year", "asc", "video.list.sort.yearAsc"},
    {"score", "desc", "video.list.sort.scoreDesc"},
    {"score", "asc", "video.list.sort.scoreAsc"},
}};

}  // namespace

bool VideoListFilter::active() const {
    // `watched` and `scraped` are tested for presence, not value: filtering for unwatched items
    // (false) counts as active too.
    return !years.isEmpty() || !genres.isEmpty() || !regions.isEmpty() || watched || scraped || !resolution.isEmpty() ||
           !jpTag.isEmpty() || !sourceId.isEmpty();
}

VideoListOptions videoListOptions(const VideoListScope& scope, const VideoListQuery& query,
                                  const std::optional<QString>& cursor) {
    VideoListOptions options;
    options.q = unlessEmpty(query.text);
    options.sortBy = query.sortBy;
    options.sortOrder = query.sortOrder;
    options.years = joined(query.filter.years);
    options.genres = joined(query.filter.genres);
    options.regions = joined(query.filter.regions);
    options.actor = scope.actor;
    options.director = scope.director;
    options.watched = flag(query.filter.watched);
    options.scraped = flag(query.filter.scraped);
    options.resolution = unlessEmpty(query.filter.resolution);
    options.jpTag = unlessEmpty(query.filter.jpTag);
    options.sourceId = unlessEmpty(query.filter.sourceId);
    options.cursor = cursor;
    return options;
}

std::span<const VideoSortChoice> videoSortChoices() { return kSortChoices; }

// A percent of 45 gives 0.45 and one of 150 is held at 1.0. When an item id comes twice, the later
// entry above 0 replaces the earlier.
QHash<QString, double> videoWatchFractions(const std::vector<VideoProgressItem>& entries) {
    QHash<QString, double> fractions;
    for (const VideoProgressItem& entry : entries)
        if (entry.percent > 0) fractions.insert(entry.itemId, std::clamp(double(entry.percent) / 100.0, 0.0, 1.0));
    return fractions;
}

}  // namespace nas
