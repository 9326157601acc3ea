#pragma once

// Every record of the photo intelligence operations: AI centre, faces, semantic search, geotagging, memories,
// home summary, maps, day views and the year report.

#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_days.h"
#include "nas_core/api/models/photo_faces.h"
#include "nas_core/api/models/photo_geo.h"
#include "nas_core/api/models/photo_home.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_maps.h"
#include "nas_core/api/models/photo_memories.h"
#include "nas_core/api/models/photo_report.h"
#include "nas_core/api/models/photo_semantic.h"
