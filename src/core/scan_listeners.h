#pragma once

#include "nas_core/event_poller.h"

#include <chrono>
#include <functional>
#include <memory>

namespace nas {

using Unsubscribe = std::function<void()>;

// Calls `callback` once after a burst of "scan.done" events for `domain` has been quiet for `debounce`.
// The subscription stays with the given feed; the returned function ends it.
Unsubscribe listenScanDone(const std::shared_ptr<EventPoller>& feed, const QString& domain, std::function<void()> callback,
                           std::chrono::milliseconds debounce = std::chrono::milliseconds(400));
// The same for "video.smb.online" (no data test).
Unsubscribe listenSmbOnline(const std::shared_ptr<EventPoller>& feed, std::function<void()> callback,
                            std::chrono::milliseconds debounce = std::chrono::milliseconds(300));

// Subscriptions on the session's current feed.
Unsubscribe listenScanDone(const QString& domain, std::function<void()> callback);
Unsubscribe listenSmbOnline(std::function<void()> callback);

}  // namespace nas
