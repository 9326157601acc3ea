/*
 * Opens the detail page and the tracker results as coroutines. The detail opener waits for its
 * page to close, while the results opener waits only for the search and returns with its sheet
 * open.
 */
#include "features/discover/discover_openers.h"

#include "features/discover/detail/media_detail_page.h"
#include "features/discover/pt_results_sheet.h"
#include "shell/full_window_route.h"

#include <QPointer>

namespace nas::discover {

namespace {

MediaDetailFactory& detailFactory() {
    static MediaDetailFactory factory;
    return factory;
}

}  // namespace

void setMediaDetailFactory(MediaDetailFactory factory) { detailFactory() = std::move(factory); }

QCoro::Task<void> _showMediaDetail(QWidget* context, DiscoverController& controller, Json item) {
    const auto id = rowId(item);
    if (!id || !context) co_return;
    QWidget* page = detailFactory() ? detailFactory()(controller, rowMediaType(item), *id, item)
                                    : new MediaDetailPage(controller, rowMediaType(item), *id, item);
    // A factory that returns null opens nothing, and the coroutine ends at once.
    if (!page) co_return;
    QCoro::Task<void> shown = pushFullWindowPage(context, page);
    co_await std::move(shown);
}

QCoro::Task<void> _showPtResults(QWidget* context, DiscoverController& controller, qint64 mediaId) {
    // The search can outlast both the view and the controller, so both are watched and tested
    // again after the wait.
    QPointer<QWidget> view(context);
    QPointer<DiscoverController> owner(&controller);
    co_await controller.runSearch(std::nullopt, mediaId);
    // A view that still exists but is hidden by then gets no sheet either; the search has run all
    // the same.
    if (!view || !view->isVisible() || !owner) co_return;  // the view that asked is gone
    auto* sheet = new PtResultsSheet(*owner, view->window());
    sheet->open();
}

}  // namespace nas::discover
