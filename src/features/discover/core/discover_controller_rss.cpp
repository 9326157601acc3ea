// The controller's operations on RSS feeds and the downloaded ledger.
#include "features/discover/core/discover_controller.h"

#include <QPointer>

#include <cmath>

namespace nas::discover {

QCoro::Task<bool> DiscoverController::addFeed(bool immediate, QString name, QString savePath, QString url) {
    QPointer<DiscoverController> self(this);  // the controller may go while a request is out
    Json body{{"url", url.toStdString()}, {"immediate", immediate}};
    // Optional fields enter the body only when something is left after trimming: " News " is sent
    // as "News", while "  " leaves the key out altogether.
    if (const QString n = name.trimmed(); !n.isEmpty()) body["name"] = n.toStdString();
    if (const QString p = savePath.trimmed(); !p.isEmpty()) body["save_path"] = p.toStdString();
    const ApiResponse answer = co_await service->addFeed(std::move(body));
    if (!self) co_return false;
    if (answer.success) co_await loadFeeds();
    co_return answer.success;
}

QCoro::Task<void> DiscoverController::deleteFeed(qint64 feedId) {
    QPointer<DiscoverController> self(this);
    co_await service->deleteFeed(feedId);
    // The feeds are reloaded whatever the server answered, so a failed deletion shows the feed
    // still in place.
    if (self) co_await loadFeeds();
}

QCoro::Task<void> DiscoverController::refreshFeed(qint64 feedId) {
    QPointer<DiscoverController> self(this);
    co_await service->refreshFeed(feedId);
    if (self) co_await loadFeeds();
}

QCoro::Task<std::optional<qint64>> DiscoverController::setFeedSettings(qint64 feedId, std::optional<bool> autoDownload, std::optional<bool> immediate) {
    QPointer<DiscoverController> self(this);
    const ApiResponse answer = co_await service->setFeedSettings(feedId, autoDownload, immediate);
    if (!self) co_return std::nullopt;
    // This comes before the answer is judged, so the feeds are fresh by the time the caller gets
    // its count, and a failed change reloads them too.
    co_await loadFeeds();
    if (!answer.success) co_return std::nullopt;
    // value() may only be called on a map, hence the check first; anything else leaves `applied`
    // null.
    const Json applied = answer.data && answer.data->is_object() ? answer.data->value("applied", Json()) : Json();
    // Fractions are cut off, so 3.7 gives 3; a missing, null or text value gives 0, which stays
    // distinct from the none of a failed request.
    co_return applied.is_number() ? qint64(std::trunc(applied.get<double>())) : qint64(0);
}

QCoro::Task<void> DiscoverController::deleteLedgerItem(qint64 id) {
    QPointer<DiscoverController> self(this);
    co_await service->deleteLedgerItem(id);
    if (self) co_await loadLedger();
}

QCoro::Task<void> DiscoverController::clearLedger() {
    QPointer<DiscoverController> self(this);
    co_await service->clearLedger();
    // Clearing does not empty the shown ledger itself; the reload does that with what the server
    // still holds.
    if (self) co_await loadLedger();
}

}  // namespace nas::discover
