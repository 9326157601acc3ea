/*
 * Expands the definition macros for the series, duplicate and deletion models;
 * VideoDeleteItemsBody alone takes the body macro, being the only struct here that is sent.
 */
#include "nas_core/api/models/video_series.h"

#include "nas_core/api/record_codec.h"

namespace nas {

NAS_DEFINE_RECORD(VideoSeriesItem)
NAS_DEFINE_RECORD(VideoSeriesListResponse)
NAS_DEFINE_RECORD(VideoSeasonGap)
NAS_DEFINE_RECORD(VideoSeriesItemsResponse)
NAS_DEFINE_RECORD(VideoSeriesFavoriteItem)
NAS_DEFINE_RECORD(VideoSeriesFavoriteListResponse)
NAS_DEFINE_RECORD(VideoDuplicateItem)
NAS_DEFINE_RECORD(VideoDuplicateGroup)
NAS_DEFINE_RECORD(VideoDuplicatesResponse)
NAS_DEFINE_BODY(VideoDeleteItemsBody)
NAS_DEFINE_RECORD(VideoDeleteItemsResponse)

}  // namespace nas
