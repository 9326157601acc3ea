#pragma once

#include "nas_core/api/json/json_value.h"

#include <QObject>
#include <QTimer>
#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

namespace nas {

class ApiClient;

// A listener of the event feed, with an identity the feed can compare (std::function has none): copies of one
// listener are the same listener, and so is one free function however often it is passed. Each lambda or other
// callable wrapped anew is a listener of its own.
class EventListener {
public:
    using FreeFunction = void (*)(const QString& topic, const Json& data);

    EventListener(FreeFunction function) : _function(function) {}  // NOLINT: free functions convert implicitly
    template <class F>
        requires(std::is_class_v<std::remove_cvref_t<F>> && !std::is_same_v<std::remove_cvref_t<F>, EventListener> &&
                 std::is_invocable_v<F&, const QString&, const Json&>)
    EventListener(F&& callable)  // NOLINT: lambdas convert implicitly
        : _callable(std::make_shared<const Callable>(std::forward<F>(callable))) {}

    void operator()(const QString& topic, const Json& data) const {
        if (_function) _function(topic, data);
        else if (_callable && *_callable) (*_callable)(topic, data);
    }
    bool isSameAs(const EventListener& other) const {
        return _function ? _function == other._function : _callable && _callable == other._callable;
    }

private:
    using Callable = std::function<void(const QString&, const Json&)>;
    FreeFunction _function = nullptr;
    std::shared_ptr<const Callable> _callable;
};

struct EventPollerTiming {
    std::chrono::milliseconds interval{4000};
    std::chrono::milliseconds ceiling{60000};
    // Between successful polls while no listener is registered: nothing is delivered then, and the poll still finds
    // a sign-in that the server no longer accepts.
    std::chrono::milliseconds unheard{60000};
};

// Polls the server's event feed while running and hands each new event to the listeners. The first answer after
// start() only sets the cursor (events from before the start are skipped). Failures back off exponentially up to
// a ceiling; a 401 or 403 answer ends polling until the next start(). While no one listens the feed polls seldom;
// the first listener after such a stretch brings a poll at once (it hears of the stretch's events as a listener
// added between two usual polls does) and the usual interval after it.
class EventPoller : public QObject {
    Q_OBJECT
public:
    using Listener = EventListener;
    using ListenerId = quint64;

    using Timing = EventPollerTiming;
    static constexpr int kMaxFailures = 4;

    explicit EventPoller(std::shared_ptr<const ApiClient> client, Timing timing = {}, QObject* parent = nullptr);

    void start();
    void stop();
    bool isRunning() const { return !_stopped; }

    // A listener already registered is not added again: its id comes back.
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);
    void removeListener(const Listener& listener);

    qint64 nextSequence() const { return _nextSeq; }
    int failures() const { return _failures; }
    // Delay of the pending poll; none when nothing is scheduled.
    std::optional<std::chrono::milliseconds> pendingDelay() const;
    // Delay after the given number of consecutive failures.
    std::chrono::milliseconds delayAfter(int failures) const;

private:
    void schedule(std::chrono::milliseconds delay);
    void dropTimer();
    QCoro::Task<void> poll();
    void deliver(const Json& items, qint64 cursor);

    std::shared_ptr<const ApiClient> _client;
    Timing _timing;
    std::vector<std::pair<ListenerId, Listener>> _listeners;
    ListenerId _lastId = 0;
    std::unique_ptr<QTimer> _timer;
    qint64 _nextSeq = 0;
    bool _primed = false;
    int _failures = 0;
    bool _busy = false;
    bool _stopped = true;
    // The pending poll was scheduled at the unheard interval.
    bool _unheard = false;
};

}  // namespace nas
