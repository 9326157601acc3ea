#pragma once

// The small poster (54 x 80, rounded) of a subscription, task or favourite row: cropped to cover, a broken-image
// icon when it cannot be loaded, a movie icon when the row has no poster.

#include "features/discover/discover_image_box.h"
#include "nas_core/api/json/json_value.h"

namespace nas::discover {

DiscoverImageBox* coverThumb(const Json& row, QWidget* parent = nullptr);

}  // namespace nas::discover
