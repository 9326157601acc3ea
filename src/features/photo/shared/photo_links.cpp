/*
 * Holds two process-wide slots for callables that build photo views, and opens a view through its
 * slot or falls back when the slot is empty.
 */
#include "features/photo/shared/photo_links.h"

#include "features/photo/shared/photo_pending_pane.h"
#include "shell/full_window_route.h"

namespace nas {

PhotoLinks::SimilarPage& PhotoLinks::similarPage() {
    static SimilarPage page;
    return page;
}

PhotoLinks::PlacePicker& PhotoLinks::placePicker() {
    static PlacePicker picker;
    return picker;
}

void openPhotoSimilarPage(QWidget* context, ApiSession& session, const QString& photoId, const QString& title) {
    const PhotoLinks::SimilarPage& build = PhotoLinks::similarPage();
    openFullWindowPage(context, build ? build(session, photoId, title) : new PhotoPendingPane);
}

QCoro::Task<std::optional<PhotoSmartRulePlace>> showPhotoPlacePicker(QWidget* context, std::optional<PhotoSmartRulePlace> present) {
    // A copy, not a reference: the callable must stay alive across the co_await even if the slot
    // is assigned again meanwhile.
    const PhotoLinks::PlacePicker picker = PhotoLinks::placePicker();
    if (!picker) co_return std::nullopt;
    co_return co_await picker(context, std::move(present));
}

}  // namespace nas
