#pragma once

#include "nas_core/api/api_error.h"
#include "nas_core/api/api_request.h"
#include "nas_core/api/models/files.h"
#include "nas_core/api/models/system.h"
#include "nas_core/api/models/transfer.h"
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
    // files and chunked upload
    QCoro::Task<FilesRootsResponse> filesRoots() const;
    QCoro::Task<FilesListResponse> filesList(const QString& path) const;
    QCoro::Task<Json> filesSearch(const QString& q) const;
    QCoro::Task<Json> filesIndex() const;
    QCoro::Task<FilesMkdirResponse> filesMkdir(const FilesOpPathBody& body) const;
    QCoro::Task<FilesRenameResponse> filesRename(const FilesRenameBody& body) const;
    QCoro::Task<FilesOpResult> filesDelete(const FilesDeleteBody& body) const;
    QCoro::Task<FilesOpLogListResponse> filesOpLogs(const QString& uid, std::optional<QString> action,
                                                    std::optional<QString> status, std::optional<QString> q,
                                                    qint64 offset) const;
    QCoro::Task<FilesCheckResponse> filesCheck(const FilesCheckBody& body) const;
    QCoro::Task<FilesChunkResponse> filesChunk(QByteArray bytes, qint64 index, const QString& path, qint64 total,
                                               std::optional<QString> sid = std::nullopt) const;
    QCoro::Task<FilesMergeResponse> filesMerge(const FilesMergeBody& body) const;
    // transfer sessions
    QCoro::Task<TransferSessionsResponse> transferSessions() const;
    QCoro::Task<Json> transferPrune() const;
    QCoro::Task<TransferBeginResponse> transferBegin(const TransferBeginBody& body) const;
    QCoro::Task<TransferOkResponse> transferPause(const TransferIdBody& body) const;
    QCoro::Task<TransferOkResponse> transferResume(const TransferIdBody& body) const;
    QCoro::Task<TransferOkResponse> transferFinish(const TransferIdBody& body) const;
    QCoro::Task<TransferOkResponse> transferCancel(const TransferIdBody& body) const;
    // folder sync
    QCoro::Task<Json> syncTaskList() const;
    QCoro::Task<Json> syncTaskUpsert(Json body) const;
    QCoro::Task<Json> syncTaskDelete(Json body) const;
    QCoro::Task<Json> syncRuns(const QString& taskId) const;
    QCoro::Task<Json> syncProbe(Json body) const;
    QCoro::Task<Json> syncPlan(Json body) const;
    QCoro::Task<Json> syncReport(Json body) const;
    QCoro::Task<Json> syncDeleteRemote(Json body) const;
    QCoro::Task<Json> syncClaimLegacy(Json body) const;
    // accounts and security
    QCoro::Task<Json> userList() const;
    QCoro::Task<Json> userCreate(Json body) const;
    QCoro::Task<Json> userUpdate(Json body) const;
    QCoro::Task<Json> userDisable(Json body) const;
    QCoro::Task<Json> userDelete(Json body) const;
    QCoro::Task<Json> userPolicyGet(const QString& uid) const;
    QCoro::Task<Json> userPolicySet(Json body) const;
    QCoro::Task<Json> userTotpSetup(Json body) const;
    QCoro::Task<Json> userTotpEnable(Json body) const;
    QCoro::Task<Json> userTotpDisable(Json body) const;
    QCoro::Task<Json> userLoginRecords(const QString& uid) const;
    QCoro::Task<Json> userAuditLogs(const QString& uid) const;
    QCoro::Task<Json> apiTokenList(const QString& uid) const;
    QCoro::Task<Json> apiTokenCreate(Json body) const;
    QCoro::Task<Json> apiTokenRevoke(Json body) const;
    QCoro::Task<Json> securityIpList() const;
    QCoro::Task<Json> securityIpAdd(Json body) const;
    QCoro::Task<Json> securityIpRemove(Json body) const;
    // system
    QCoro::Task<SystemSettingsResponse> systemSettingsGet() const;
    QCoro::Task<SystemSettingsResponse> systemSettingsSet(const SystemSettingsBody& body) const;
    QCoro::Task<SystemLogsResponse> systemLogs(const QString& level, qint64 limit, qint64 offset) const;
    QCoro::Task<Json> systemClientLog(Json entry) const;
    QCoro::Task<SystemTlsInfoResponse> systemTlsInfo() const;
    QCoro::Task<SystemTlsInfoResponse> systemTlsUpload(const SystemTlsUploadBody& body) const;
    QCoro::Task<SystemRestartResponse> systemTlsClear() const;
    QCoro::Task<SystemCacheInfoResponse> systemCacheInfo() const;
    QCoro::Task<SystemCacheClearResponse> systemCacheClear() const;
    QCoro::Task<SystemDbCompactResponse> systemDbCompact() const;
    QCoro::Task<SystemRestartResponse> systemRestart() const;
    QCoro::Task<SystemUpdateCheckResponse> systemUpdateCheck() const;
    QCoro::Task<Json> systemMonitor() const;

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
