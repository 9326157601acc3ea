#pragma once

// Every record of the photo library operations of ApiClient.

#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/models/photo_backup.h"
#include "nas_core/api/models/photo_cleanup.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_libraries.h"
#include "nas_core/api/models/photo_rules.h"
