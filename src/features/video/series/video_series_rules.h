#pragma once

#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_series.h"

#include <QString>

#include <map>
#include <vector>

namespace nas {

// The episodes of a series by season (an item without a season counts as season 1), each season in episode order
// (a missing number counts as 0).
std::map<qint64, std::vector<VideoItem>> videoSeasonsOf(std::vector<VideoItem> items);

// "S2E3,4 / S3E1": the first three gap records of a series.
QString videoGapSummary(const std::vector<VideoSeasonGap>& gaps);

// "3、4": the missing episodes of one season.
QString videoSeasonGapEpisodes(const VideoSeasonGap& gap);

// "S1E2 · Title": an episode row's first line.
QString videoEpisodeLabel(const VideoItem& item);

}  // namespace nas
