#pragma once

#include "nas_core/api/api_error.h"
#include "nas_core/api/api_request.h"
#include "nas_core/api/record.h"
#include "nas_core/api/transport.h"

#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace nas {

// The typed client of the server's REST interface: one asynchronous operation per endpoint. It keeps no state but
// its base address, its transport and its token source; it never retries, catches or logs.
//
// Operations copy what they need before their first suspension, so a request already under way completes even
// when the session replaces (and destroys) this client meanwhile.
class ApiClient {
public:
    using TokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;

    ApiClient(QString baseUrl, TransportPtr transport, TokenProvider tokenProvider);

    const QString& baseUrl() const { return _ctx->baseUrl; }
    const TransportPtr& transport() const { return _ctx->transport; }

    // The request URI for a path (which begins with "/") and query. Raises FormatError when it does not parse.
    QUrl _uri(const QString& path, const Query& query = {}) const;
    // "content-type" (binary wins over JSON) and "authorization" when the token source yields a token.
    QCoro::Task<Headers> _headers(bool jsonBody = false, bool binaryBody = false) const;
    // Raises ApiError outside 200..299; null for an empty body; the JSON value, or the text when it is not JSON.
    static Json _decode(const ApiResponse& response);
    // The value when it is a JSON object, else an empty object.
    static Json _asMap(const Json& value);

    // Runs one request and returns the decoded JSON object (empty when the answer is not an object).
    QCoro::Task<Json> callJson(ApiRequest request) const { return execute(_ctx, std::move(request)); }
    // Runs one request and reads the answer with the record's reader.
    template <RecordType R>
    QCoro::Task<R> callRecord(ApiRequest request) const { return executeRecord<R>(_ctx, std::move(request)); }

    // ---- sign-in, health, events, tasks ----
    QCoro::Task<Json> authLogin(Json body) const;
    QCoro::Task<Json> authBootstrap(Json body) const;
    QCoro::Task<Json> authBootstrapStatus() const;
    QCoro::Task<Json> healthCheck() const;
    QCoro::Task<Json> eventsRecent(qint64 since) const;
    QCoro::Task<Json> tasksGet(const QString& taskId) const;
    QCoro::Task<Json> tasksList() const;

    // ---- files, chunked upload, transfers, folder sync, accounts, security, system ----
    // (declarations of client_files.cpp ... client_system.cpp)
    QCoro::Task<Json> systemClientLog(Json entry) const;

    // ==== section boundary ====

    // ---- photo items, albums, libraries, smart rules, backup, cleanup ----
    // (declarations of client_photo_*.cpp)

    // ==== section boundary ====

    // ---- photo intelligence: AI centre, faces, semantic search, geotagging, memories, home, maps, report ----
    // (declarations of client_photo_ai*.cpp and neighbours)

    // ==== section boundary ====

    // ---- music, video items and libraries ----
    // (declarations of client_music.cpp, client_video_*.cpp)

    // ==== section boundary ====

    // ---- podcasts, discover, private trackers, feeds ----
    // (declarations of client_blog.cpp, client_discover.cpp, client_pt.cpp)

    // ==== section boundary ====

private:
    struct Context {
        QString baseUrl;
        TransportPtr transport;
        TokenProvider tokenProvider;
    };
    using ContextPtr = std::shared_ptr<const Context>;

    static QUrl buildUri(const Context& ctx, const QString& path, const Query& query);
    static QCoro::Task<Headers> buildHeaders(ContextPtr ctx, bool jsonBody, bool binaryBody);
    static QCoro::Task<Json> execute(ContextPtr ctx, ApiRequest request);
    template <RecordType R>
    static QCoro::Task<R> executeRecord(ContextPtr ctx, ApiRequest request) {
        const Json object = co_await execute(std::move(ctx), std::move(request));
        co_return readRecord<R>(object);
    }

    ContextPtr _ctx;
};

}  // namespace nas
