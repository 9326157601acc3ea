#pragma once

#include "nas_core/api/models/photo_items.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace nas {

class ApiSession;

// Views of the photo area that shared pages (the viewer, the filter sheet) open without building them: the page
// that provides one fills its slot when the area registers its pages. An empty slot opens the pending pane
// (similar photos) or completes with nothing (place picker).
struct PhotoLinks {
    using SimilarPage = std::function<QWidget*(ApiSession& session, const QString& photoId, const QString& title)>;
    using PlacePicker =
        std::function<QCoro::Task<std::optional<PhotoSmartRulePlace>>(QWidget* context, std::optional<PhotoSmartRulePlace> present)>;

    static SimilarPage& similarPage();
    static PlacePicker& placePicker();
};

// Opens the similar-photos page of one photo (its file name as the title) over the window of `context`.
void openPhotoSimilarPage(QWidget* context, ApiSession& session, const QString& photoId, const QString& title);

// A place and a radius picked on a map, starting from `present`; none when the user cancels.
QCoro::Task<std::optional<PhotoSmartRulePlace>> showPhotoPlacePicker(QWidget* context, std::optional<PhotoSmartRulePlace> present);

}  // namespace nas
