/*
 * Plays the API server for tests as the client's Transport. Each request becomes a DiscoverCall,
 * is recorded, and is matched by method and full URL path, such as "GET /api/v1/discover/detail",
 * to a handler that returns status, JSON and delay. Handlers are looked up on arrival, so routes
 * must be registered before the request is sent. DiscoverFakeClient puts such a server behind
 * CompatApi.
 */
#pragma once

// A scripted server for the discover chain: answers by "METHOD /path" (the path without the API prefix and query),
// records every request, and can hold answers back for a while to overlap requests.

#include "features/discover/core/compat/compat_api.h"
#include "nas_core/api/client.h"
#include "nas_core/api/transport.h"

#include <QUrl>
#include <QUrlQuery>
#include <qcoro/qcorotimer.h>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace nas::test {

struct DiscoverCall {
    QString method;
    QString path;   // e.g. "/api/v1/pt/sites/delete"
    QUrlQuery query;
    Json body;      // null without a body
};

struct DiscoverAnswer {
    int status = 200;
    Json body = Json::object();
    int delayMs = 0;
};

class DiscoverFakeServer final : public Transport {
public:
    using Handler = std::function<DiscoverAnswer(const DiscoverCall&)>;

    std::vector<DiscoverCall> calls;
    std::map<QString, Handler> routes;  // key: "POST /api/v1/pt/sites/delete"

    // Registering a key again replaces its handler, so a test can set a default first and override
    // it later.
    void on(const QString& key, Json body, int delayMs = 0) {
        routes[key] = [body, delayMs](const DiscoverCall&) { return DiscoverAnswer{200, body, delayMs}; };
    }
    void on(const QString& key, Handler handler) { routes[key] = std::move(handler); }
    void fail(const QString& key, int status, const QString& message) {
        routes[key] = [status, message](const DiscoverCall&) {
            return DiscoverAnswer{status, Json{{"code", "failed"}, {"message", message.toStdString()}}, 0};
        };
    }
    // Compares the whole key and returns copies in order of arrival; calls that differ only in
    // their query all match.
    std::vector<DiscoverCall> callsTo(const QString& key) const {
        std::vector<DiscoverCall> out;
        for (const auto& c : calls)
            if (c.method + ' ' + c.path == key) out.push_back(c);
        return out;
    }

    QCoro::Task<nas::ApiResponse> send(QString method, QUrl uri, Headers, std::optional<QByteArray> body, SendLimits) override {
        // An absent body and an empty one both become null; other text must be valid JSON, or the
        // parse throws before the call is recorded.
        DiscoverCall call{method, uri.path(), QUrlQuery(uri), body && !body->isEmpty() ? Json::parse(body->toStdString()) : Json()};
        calls.push_back(call);
        const auto it = routes.find(method + ' ' + call.path);
        // An unknown route answers 200 with {}, so a forgotten script does not show as an HTTP
        // error.
        DiscoverAnswer answer = it == routes.end() ? DiscoverAnswer{} : it->second(call);
        // Only this request waits: with 400 ms here and 0 on a later one, the later answer arrives
        // first. The answer was picked before the wait, so changing the route meanwhile has no
        // effect on it.
        if (answer.delayMs > 0) co_await QCoro::sleepFor(std::chrono::milliseconds(answer.delayMs));
        co_return nas::ApiResponse(answer.status, QByteArray::fromStdString(answer.body.dump()));
    }
};

// Installs a client over a DiscoverFakeServer as the adapter's client, with a fresh id table.
struct DiscoverFakeClient {
    std::shared_ptr<DiscoverFakeServer> server = std::make_shared<DiscoverFakeServer>();
    std::shared_ptr<const ApiClient> client;

    explicit DiscoverFakeClient(discover::CompatIdTable::Hash hash = {}) {
        client = std::make_shared<const ApiClient>(QStringLiteral("http://127.0.0.1:7788"), server,
                                                   []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("tok"); });
        auto held = client;
        discover::CompatApi::setClientSource([held] { return held; });
        discover::CompatApi::resetIdTable(std::move(hash));
    }
    ~DiscoverFakeClient() { discover::CompatApi::setClientSource({}); }
};

// A catalogue page of `count` cards with ids from `firstId`.
inline Json cataloguePage(qint64 firstId, int count, qint64 page, qint64 totalPages, const char* media = "movie") {
    // Starts as an array so that a count of 0 gives [] and not null.
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back(Json{{"id", firstId + i}, {"mediaType", media}, {"title", "Title " + std::to_string(firstId + i)},
                             {"originalTitle", ""}, {"overview", ""}, {"posterPath", nullptr}, {"backdropPath", nullptr},
                             {"year", 2020}, {"rating", 7.5}});
    return Json{{"items", items}, {"page", page}, {"totalPages", totalPages}, {"degraded", false}, {"reason", ""}};
}

}  // namespace nas::test
