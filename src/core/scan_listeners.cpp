/*
 * Subscribes to event topics and turns bursts of matching events into single callbacks. The public
 * functions supply a test for topic and data, and one shared helper adds the timer, the listener
 * and the function that undoes both.
 */
#include "core/scan_listeners.h"

#include "core/api_session.h"

#include <QTimer>

namespace nas {

namespace {

Unsubscribe listenDebounced(const std::shared_ptr<EventPoller>& feed, std::function<bool(const QString&, const Json&)> matches,
                            std::function<void()> callback, std::chrono::milliseconds debounce) {
    // The listener and the returned function share the timer, so it lives as long as either does.
    // A QTimer can't be started from another thread, so events must arrive on the thread that
    // subscribed.
    auto timer = std::make_shared<QTimer>();
    timer->setSingleShot(true);
    timer->setInterval(debounce);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), std::move(callback));
    const auto id = feed->addListener([timer, matches = std::move(matches)](const QString& topic, const Json& data) {
        // With 400 ms, events at 0, 300 and 600 ms lead to one callback at about 1000 ms.
        if (matches(topic, data)) timer->start();  // restarts a pending timer
    });
    // Held weakly so that an unsubscribe function someone keeps does not keep the feed alive.
    std::weak_ptr<EventPoller> kept = feed;
    return [kept, id, timer] {
        // Stopping the timer drops a callback that is still pending; removing the listener alone
        // would let it fire.
        timer->stop();
        if (auto f = kept.lock()) f->removeListener(id);
    };
}

}  // namespace

Unsubscribe listenScanDone(const std::shared_ptr<EventPoller>& feed, const QString& domain, std::function<void()> callback,
                           std::chrono::milliseconds debounce) {
    auto matches = [domain](const QString& topic, const Json& data) {
        if (topic != QLatin1String("scan.done")) return false;
        const auto it = data.find("domain");
        // A missing or non-text domain is read as empty, so it does not match a listener for a
        // named domain.
        return (it != data.end() && it->is_string() ? jsonString(*it) : QString()) == domain;
    };
    return listenDebounced(feed, std::move(matches), std::move(callback), debounce);
}

Unsubscribe listenSmbOnline(const std::shared_ptr<EventPoller>& feed, std::function<void()> callback,
                            std::chrono::milliseconds debounce) {
    auto matches = [](const QString& topic, const Json&) { return topic == QLatin1String("video.smb.online"); };
    return listenDebounced(feed, std::move(matches), std::move(callback), debounce);
}

Unsubscribe listenScanDone(const QString& domain, std::function<void()> callback) {
    // The feed is looked up once, at this call.
    return listenScanDone(ApiSession::instance().events(), domain, std::move(callback));
}

Unsubscribe listenSmbOnline(std::function<void()> callback) {
    return listenSmbOnline(ApiSession::instance().events(), std::move(callback));
}

}  // namespace nas
