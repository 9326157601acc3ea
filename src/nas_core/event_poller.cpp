#include "nas_core/event_poller.h"

#include "nas_core/api/answer_reader.h"
#include "nas_core/api/api_error.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"

#include <QPointer>
#include <algorithm>
#include <utility>

namespace nas {

namespace {

// The feed's request as eventsRecent sends it, with the answer read strictly: the client reads a 2xx body that is
// not JSON (a web page from a proxy or a captive portal) as an empty answer, which here would pass for a quiet
// feed every 4 seconds instead of a failure that backs off.
QCoro::Task<Json> recentEvents(std::shared_ptr<const ApiClient> client, qint64 since) {
    const QUrl uri = client->_uri(QStringLiteral("/api/v1/events/recent"), {{"since", std::to_string(since)}, {"limit", "64"}});
    Headers headers = co_await client->_headers();
    ApiResponse response = co_await client->transport()->send(QStringLiteral("GET"), uri, std::move(headers));
    if (response.status() < 200 || response.status() >= 300) throw ApiError::from(response);
    Json object;
    // A body that is not JSON raises FormatError.
    co_await readAnswer(std::move(response), [&object](const ApiResponse& answer) { object = ApiClient::_asMap(answer.json()); });
    co_return object;
}

}  // namespace

EventPoller::EventPoller(std::shared_ptr<const ApiClient> client, Timing timing, QObject* parent)
    : QObject(parent), _client(std::move(client)), _timing(timing) {}

void EventPoller::start() {
    if (_timer) return;
    _stopped = false;
    _nextSeq = 0;
    _primed = false;
    _failures = 0;
    _unheard = false;
    schedule(std::chrono::milliseconds(0));
}

void EventPoller::stop() {
    _stopped = true;
    dropTimer();
}

void EventPoller::dropTimer() {
    // The timer may be the one whose signal is running right now: let Qt delete it afterwards.
    if (_timer) {
        _timer->stop();
        _timer.release()->deleteLater();
    }
}

EventPoller::ListenerId EventPoller::addListener(Listener listener) {
    for (const auto& [id, known] : _listeners) {
        if (known.isSameAs(listener)) return id;
    }
    _listeners.emplace_back(++_lastId, std::move(listener));
    // After a quiet stretch the new listener hears at once of what happened meanwhile, not a minute later.
    if (std::exchange(_unheard, false) && !_stopped && !_busy) schedule(std::chrono::milliseconds(0));
    return _lastId;
}

void EventPoller::removeListener(ListenerId id) {
    std::erase_if(_listeners, [id](const auto& entry) { return entry.first == id; });
}

void EventPoller::removeListener(const Listener& listener) {
    std::erase_if(_listeners, [&listener](const auto& entry) { return entry.second.isSameAs(listener); });
}

std::optional<std::chrono::milliseconds> EventPoller::pendingDelay() const {
    if (!_timer) return std::nullopt;
    return std::chrono::milliseconds(_timer->interval());
}

std::chrono::milliseconds EventPoller::delayAfter(int failures) const {
    return std::min<std::chrono::milliseconds>(_timing.interval * (1LL << std::clamp(failures, 0, kMaxFailures)), _timing.ceiling);
}

void EventPoller::schedule(std::chrono::milliseconds delay) {
    if (_stopped) return;
    dropTimer();
    _timer = std::make_unique<QTimer>();
    _timer->setSingleShot(true);
    _timer->setInterval(delay);
    connect(_timer.get(), &QTimer::timeout, this, [this] { runDetached(poll()); });
    _timer->start();
}

QCoro::Task<void> EventPoller::poll() {
    if (_busy || _stopped) co_return;
    _busy = true;
    QPointer<EventPoller> self(this);
    const auto client = _client;
    std::optional<Json> answer;
    std::optional<int> failedStatus;
    try {
        answer = co_await recentEvents(client, _nextSeq);
    } catch (const ApiError& e) {
        failedStatus = int(e.status());
    } catch (...) {
        failedStatus = 0;
    }
    if (!self) co_return;
    _busy = false;
    if (_stopped) co_return;
    if (failedStatus) {
        if (*failedStatus == 401 || *failedStatus == 403) {
            stop();
            co_return;
        }
        _failures = std::min(_failures + 1, kMaxFailures);
        schedule(delayAfter(_failures));
        co_return;
    }
    const auto next = answer->find("nextSeq");
    const std::optional<qint64> cursor = next != answer->end() && isJsonInt(*next) ? std::optional(next->get<qint64>()) : std::nullopt;
    if (_primed) {
        if (auto items = answer->find("items"); items != answer->end()) deliver(*items, _nextSeq);
        if (!self) co_return;
    }
    _primed = true;
    if (cursor) _nextSeq = *cursor;
    _failures = 0;
    _unheard = _listeners.empty();
    schedule(_unheard ? _timing.unheard : _timing.interval);
}

void EventPoller::deliver(const Json& items, qint64 cursor) {
    if (!items.is_array()) return;
    QPointer<EventPoller> self(this);
    for (const Json& item : items) {
        if (!item.is_object()) continue;
        const auto seq = item.find("seq");
        if (seq != item.end() && isJsonInt(*seq) && seq->get<qint64>() <= cursor) continue;
        const auto topic = item.find("topic");
        if (topic == item.end() || !topic->is_string()) continue;
        const auto data = item.find("data");
        const Json payload = data != item.end() && data->is_object() ? *data : Json::object();
        const QString topicText = jsonString(*topic);
        const auto listeners = _listeners;  // a listener may subscribe or unsubscribe while we call
        for (const auto& [id, listener] : listeners) {
            try {
                listener(topicText, payload);
            } catch (...) {
                // One failing listener must not starve the others.
            }
            if (!self) return;
        }
    }
}

}  // namespace nas

#include "moc_event_poller.cpp"
