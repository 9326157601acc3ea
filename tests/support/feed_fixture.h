#pragma once

#include "nas_core/api/client.h"
#include "nas_core/event_poller.h"
#include "support/fake_transport.h"
#include "support/run_task.h"

#include <chrono>

namespace nas::test {

using namespace std::chrono_literals;

// A feed over a scripted transport, with the real back-off shape scaled from seconds down to milliseconds.
struct FeedFixture {
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<const ApiClient> client = std::make_shared<ApiClient>(
        "http://127.0.0.1:7788", transport, []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; });
    std::shared_ptr<EventPoller> feed =
        std::make_shared<EventPoller>(client, EventPollerTiming{.interval = 4ms, .ceiling = 60ms});
    std::vector<std::pair<QString, Json>> delivered;

    FeedFixture() {
        feed->addListener([this](const QString& topic, const Json& data) { delivered.emplace_back(topic, data); });
    }
    void answer(const Json& body) { transport->respond(200, QByteArray::fromStdString(body.dump())); }
    // Answers the priming poll so that the events of later answers are delivered.
    void primed() { answer({{"nextSeq", 0}}); }
    bool polled(size_t calls) { return spinUntil([&] { return transport->calls.size() >= calls; }, 2s); }
};

}  // namespace nas::test
