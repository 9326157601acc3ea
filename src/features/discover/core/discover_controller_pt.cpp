// The controller's operations on tracker sites, subscriptions, the download filter and download tasks.
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/core/discover_controller.h"

#include <QPointer>

namespace nas::discover {

// The sites are reloaded only after a successful deletion, as a failed one changes nothing to
// show. False also comes back when the controller went during the request, whatever the server
// answered.
QCoro::Task<bool> DiscoverController::deleteSite(qint64 siteId) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    const ApiResponse answer = co_await service->deleteSite(siteId);
    if (!self) co_return false;
    if (answer.success) co_await loadSites();
    co_return answer.success;
}

QCoro::Task<std::optional<Json>> DiscoverController::testSite(qint64 siteId) {
    QPointer<DiscoverController> self(this);
    const ApiResponse answer = co_await service->testSite(siteId);
    if (!self) co_return std::nullopt;
    co_await loadSites();
    if (!answer.success) co_return std::nullopt;
    // A success without data becomes an empty map, since none would read as a failed test.
    co_return answer.data.value_or(Json::object());
}

QCoro::Task<bool> DiscoverController::setSubscriptionEnabled(qint64 subscriptionId, bool enabled) {
    QPointer<DiscoverController> self(this);
    const ApiResponse answer = co_await service->updateSubscription(enabled, subscriptionId);
    if (!self) co_return false;
    if (answer.success) co_await loadSubscriptions();
    co_return answer.success;
}

QCoro::Task<bool> DiscoverController::saveFilter(Json filterMap) {
    QPointer<DiscoverController> self(this);
    const ApiResponse answer = co_await service->setFilter(std::move(filterMap));
    if (!self) co_return false;
    // The filter takes the map the server sent back, not the one submitted. A success without a
    // map leaves the shown filter as it was and still returns true.
    if (answer.success && answer.data && answer.data->is_object()) filter.set(*answer.data);
    co_return answer.success;
}

QCoro::Task<LiveText> DiscoverController::addSite(Json site) {
    QPointer<DiscoverController> self(this);
    const ApiResponse answer = co_await service->addSite(std::move(site));
    // With the controller gone there is nobody to show a text to, so the result is the empty one
    // that otherwise means success.
    if (!self) co_return LiveText();
    // A message of blanks only, such as "  ", counts as missing and gets the general save-failed
    // wording; any other failure words itself through failureText().
    if (!answer.success) co_return answer.message.trimmed().isEmpty() ? LiveText::wordedBy([] { return dtr("discover_save_failed"); }) : answer.failureText();
    co_await loadSites();
    co_return LiveText();
}

QCoro::Task<bool> DiscoverController::saveSiteToken(qint64 siteId, QString token) {
    QPointer<DiscoverController> self(this);
    const ApiResponse answer = co_await service->updateSiteCredentials(siteId, std::move(token));
    if (!self) co_return false;
    if (answer.success) co_await loadSites();
    co_return answer.success;
}

QCoro::Task<ApiResponse> DiscoverController::taskAction(qint64 taskId, QString action) {
    QPointer<DiscoverController> self(this);
    const ApiResponse answer = co_await service->taskAction(taskId, std::move(action));
    if (!self) co_return answer;
    // Reloading even after a refused action brings the list back in line with the server; the
    // caller still gets the action's answer, not that of the reload.
    co_await loadTasks();
    co_return answer;
}

QCoro::Task<void> DiscoverController::syncTasks() {
    QPointer<DiscoverController> self(this);
    // The answer is dropped on purpose of the flow: the tasks are reloaded whether or not the sync
    // succeeded.
    co_await service->syncTaskStatus();
    if (self) co_await loadTasks();
}

QCoro::Task<void> DiscoverController::unFavorite(MediaRef media) {
    QPointer<DiscoverController> self(this);
    // The last argument asks for the not-favourite state outright, so repeating the call does not
    // turn the mark back on. `media` is held by value and therefore still valid after both awaits.
    co_await service->favoriteToggle(media.id, media.mediaType, false);
    if (!self) co_return;
    co_await loadFavorites();
    // Despite its name this call clears the mark, as it hands false to patchFavorite.
    if (self) _setFavorited(media);
}

}  // namespace nas::discover
