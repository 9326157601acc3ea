#pragma once

#include "features/photo/shared/photo_context.h"
#include "nas_core/api/models/photo_faces.h"
#include "nas_core/api/models/photo_semantic.h"

#include <QString>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

// The people worth offering: a name that is not blank and a cover face, largest first.
std::vector<PhotoFaceClusterItem> photoFacePicks(std::vector<PhotoFaceClusterItem> clusters);
// The 30 scene tags with the most photos, most first.
std::vector<PhotoSceneTagSummaryItem> photoScenePicks(std::vector<PhotoSceneTagSummaryItem> tags);
// The address of a face's picture on the server at `base`.
QString photoFaceImageUrl(const QString& base, const QString& faceId, int size = 200);

// Pick dialogs of one person or one scene tag, as grids of picture tiles; nothing when cancelled or dismissed.
// Pictures come from the session of `photos`.
QCoro::Task<std::optional<PhotoFaceClusterItem>> showFacePickDialog(QWidget* context, PhotoContext photos, std::vector<PhotoFaceClusterItem> clusters);
QCoro::Task<std::optional<PhotoSceneTagSummaryItem>> showScenePickDialog(QWidget* context, PhotoContext photos, std::vector<PhotoSceneTagSummaryItem> tags);

}  // namespace nas
