#pragma once

// Every record of the video endpoints.

#include "nas_core/api/models/video_browse.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/models/video_collections.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_libraries.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_core/api/models/video_scrape.h"
#include "nas_core/api/models/video_series.h"
#include "nas_core/api/models/video_state.h"
