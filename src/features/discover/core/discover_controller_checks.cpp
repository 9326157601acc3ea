// The controller's settings checks and the favourite scan.
#include "features/discover/core/discover_controller.h"

#include <QPointer>

namespace nas::discover {

namespace {

// A failed request gives none, while a success without a map (no data, or an array, say) gives an
// empty one, so callers can tell the two apart.
std::optional<Json> answerMap(const ApiResponse& answer) {
    if (!answer.success) return std::nullopt;
    return answer.data && answer.data->is_object() ? *answer.data : Json::object();
}

}  // namespace

QCoro::Task<std::optional<Json>> DiscoverController::testDiscoverSettings() {
    const ApiResponse answer = co_await service->testDiscoverSettings();
    co_return answerMap(answer);
}

QCoro::Task<std::optional<Json>> DiscoverController::testDouban(QString cookie) {
    const ApiResponse answer = co_await service->testDouban(std::move(cookie));
    co_return answerMap(answer);
}

QCoro::Task<ApiResponse> DiscoverController::scanFavorites() {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const ApiResponse answer = co_await service->favoriteScan();
    // The controller can go during any of these awaits, so `self` is checked again before each
    // further member call; the scan's own answer is returned either way, not the outcome of the
    // reloads.
    if (!self) co_return answer;
    co_await loadTasks();
    if (!self) co_return answer;
    co_await loadFavorites();
    if (!self) co_return answer;
    co_await loadBrowse(true);
    co_return answer;
}

}  // namespace nas::discover
