#pragma once

// The questions of the collections page: the name and description of a new or edited collection, whether to
// delete one, and which collection another merges into.

#include "nas_core/api/models/video_collections.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QWidget;

namespace nas {

// What the edit dialog hands back, trimmed; the name may be empty (the caller then sends nothing).
struct VideoCollectionDraft {
    QString name;
    QString description;
};

inline constexpr int kCollectionDescriptionLimit = 200;

// The name and description of a collection: of `editing` when given (title "edit"), else empty (title "new").
// None unless the dialog closed with "save".
QCoro::Task<std::optional<VideoCollectionDraft>> askCollectionDraft(QWidget* context, std::optional<VideoCollection> editing);

// Whether to delete a collection; true only when the user confirmed.
QCoro::Task<bool> confirmCollectionDelete(QWidget* context);

// Asks which collection `source` goes into (the first of `candidates` chosen at first); none when cancelled.
QCoro::Task<std::optional<QString>> askMergeTarget(QWidget* context, VideoCollection source, std::vector<VideoCollection> candidates);

}  // namespace nas
