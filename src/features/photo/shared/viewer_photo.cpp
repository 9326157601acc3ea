/*
 * Copies a photo item into the viewer's own value type and derives the poster time and file name
 * from that copy when asked.
 */
#include "features/photo/shared/viewer_photo.h"

#include "features/photo/shared/photo_media.h"
#include "nas_core/api/models/photo_items.h"

namespace nas {

ViewerPhoto ViewerPhoto::of(const PhotoItem& item) {
    // The values are matched by position, so their order must follow the fields of ViewerPhoto.
    return {item.id, item.path, item.takenAt, item.width, item.height, item.mediaKind, item.durationMs, item.liveKind};
}

std::optional<double> ViewerPhoto::posterAt() const { return posterSeekFor(mediaKind, durationMs); }

// "/a/b.jpg" gives "b.jpg"; a path without a slash comes back whole.
QString ViewerPhoto::fileName() const { return path.section(u'/', -1); }

}  // namespace nas
