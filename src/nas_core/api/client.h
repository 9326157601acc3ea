#pragma once

#include "nas_core/api/api_error.h"
#include "nas_core/api/api_request.h"
#include "nas_core/api/models/blog.h"
#include "nas_core/api/models/discover.h"
#include "nas_core/api/models/music.h"
#include "nas_core/api/models/pt.h"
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

    // music library (client_music.cpp)
    QCoro::Task<MusicListResponse> musicList(const QString& order, const QString& sort, std::optional<QString> libraryId = {},
                                             std::optional<QString> q = {}, std::optional<QString> cursor = {}) const;
    QCoro::Task<MusicLibraryListResponse> musicLibraryList() const;
    QCoro::Task<MusicStatsResponse> musicStats() const;
    QCoro::Task<Json> musicFavoriteIds() const;
    QCoro::Task<MusicStateOk> musicFavorite(const MusicFavoriteBody& body) const;
    QCoro::Task<MusicStateOk> musicPlay(const MusicTrackRefBody& body) const;
    QCoro::Task<MusicPlaylistListResponse> musicPlaylistList() const;
    QCoro::Task<MusicOkResponse> musicPlaylistAdd(const MusicPlaylistMembersBody& body) const;
    QCoro::Task<MusicLyricsResponse> musicLyrics(const QString& id, std::optional<QString> lang = {}) const;
    QCoro::Task<MusicStreamUrlResponse> musicStreamUrl(const QString& id) const;

    // AI news podcast episodes (client_blog.cpp)
    QCoro::Task<BlogEpisodeListResponse> blogEpisodes(qint64 offset) const;
    QCoro::Task<BlogGenerateResponse> blogGenerate(const BlogGenerateBody& body) const;
    QCoro::Task<BlogStatusResponse> blogStatus(const QString& id) const;
    QCoro::Task<BlogScriptResponse> blogScript(const QString& id) const;
    QCoro::Task<BlogOkResponse> blogRemove(const BlogRemoveBody& body) const;
    QCoro::Task<BlogResynthResponse> blogResynth(const BlogResynthBody& body) const;
    QCoro::Task<BlogAudioUrlResponse> blogAudioUrl(const QString& id) const;

    // AI news podcast settings, voices and models (client_blog_settings.cpp)
    QCoro::Task<BlogSettingsResponse> blogSettings() const;
    QCoro::Task<BlogSettingsResponse> blogSaveSettings(const BlogSettingsBody& body) const;
    QCoro::Task<BlogVoiceListResponse> blogVoices() const;
    QCoro::Task<BlogVoiceUploadResponse> blogVoiceUpload(const BlogVoiceUploadBody& body) const;
    QCoro::Task<BlogPreviewResponse> blogPreview(const BlogPreviewBody& body) const;
    QCoro::Task<BlogTtsModelResponse> blogTtsModel() const;
    QCoro::Task<BlogTtsModelResponse> blogTtsModelDownload() const;
    QCoro::Task<BlogTtsModelResponse> blogTtsModelCancel() const;
    QCoro::Task<BlogMtModelResponse> blogMtModel() const;
    QCoro::Task<BlogMtModelResponse> blogMtModelDownload() const;
    QCoro::Task<BlogMtModelResponse> blogMtModelCancel() const;
    QCoro::Task<BlogWarmupResponse> blogWarmup() const;

    // discover catalogue, detail and settings (client_discover.cpp)
    QCoro::Task<DiscoverCatalogResponse> discoverCatalog(const QString& kind, const QString& media, qint64 page,
                                                         std::optional<QString> genre = {}, std::optional<qint64> year = {},
                                                         std::optional<qint64> yearFrom = {}, std::optional<qint64> yearTo = {},
                                                         std::optional<QString> language = {}, std::optional<QString> sort = {},
                                                         std::optional<QString> country = {}, std::optional<double> minVote = {}) const;
    QCoro::Task<DiscoverCatalogResponse> discoverSearch(const QString& q, std::optional<QString> media = {}) const;
    QCoro::Task<Json> discoverGenres(const QString& media) const;
    QCoro::Task<DiscoverDetailResponse> discoverDetail(qint64 id, const QString& media) const;
    QCoro::Task<DiscoverSettings> discoverSettingsGet() const;
    QCoro::Task<DiscoverSettings> discoverSettingsSet(const DiscoverSettingsBody& body) const;
    QCoro::Task<Json> discoverSettingsTest() const;
    QCoro::Task<Json> discoverCacheStats() const;
    QCoro::Task<Json> discoverDoubanSettingsGet() const;
    QCoro::Task<Json> discoverDoubanSettings(Json body) const;
    QCoro::Task<Json> discoverDoubanTest(Json body) const;
    QCoro::Task<Json> discoverDoubanEnrich(Json body) const;
    QCoro::Task<Json> discoverDoubanCatalogs(const QString& media, Json body) const;
    QCoro::Task<DiscoverFavoriteResponse> discoverFavoriteSet(const DiscoverFavoriteBody& body) const;

    // private trackers (client_pt.cpp)
    QCoro::Task<Json> ptSiteList() const;
    QCoro::Task<Json> ptSiteUpsert(Json body) const;
    QCoro::Task<Json> ptSiteDelete(Json body) const;
    QCoro::Task<Json> ptSiteTest(const QString& siteId) const;
    QCoro::Task<Json> ptDownloads() const;
    QCoro::Task<Json> ptDownloadPreview(Json body) const;
    QCoro::Task<Json> ptDownloadSubmit(Json body) const;
    QCoro::Task<Json> ptDownloadSyncStatus() const;
    QCoro::Task<Json> ptDownloadAction(Json body) const;
    QCoro::Task<Json> ptSubscriptionList() const;
    QCoro::Task<Json> ptSubscriptionUpsert(Json body) const;
    QCoro::Task<Json> ptSubscriptionDelete(Json body) const;
    QCoro::Task<Json> ptRuleList() const;
    QCoro::Task<Json> ptRuleAdd(Json body) const;
    QCoro::Task<Json> ptRuleUpdate(Json body) const;
    QCoro::Task<Json> ptRuleDelete(Json body) const;
    QCoro::Task<Json> ptFavoriteList(std::optional<QString> state = {}) const;
    QCoro::Task<Json> ptFavoriteScan() const;
    QCoro::Task<PtDownloadSettingsResponse> ptDownloadSettingsGet() const;
    QCoro::Task<PtDownloadSettingsResponse> ptDownloadSettingsSet(const PtDownloadSettingsBody& body) const;
    QCoro::Task<Json> ptTorrents() const;
    QCoro::Task<Json> ptTorrentAction(Json body) const;

    // feeds (client_rss.cpp)
    QCoro::Task<Json> rssListFeeds() const;
    QCoro::Task<Json> rssAddFeed(Json body) const;
    QCoro::Task<Json> rssRemoveFeed(Json body) const;
    QCoro::Task<Json> rssRefresh(Json body) const;
    QCoro::Task<Json> rssFeedAutoDownload(Json body) const;
    QCoro::Task<Json> rssFeedSettings(Json body) const;
    QCoro::Task<Json> rssItems(std::optional<QString> feedId = {}, std::optional<qint64> limit = {},
                               std::optional<QString> state = {}) const;
    QCoro::Task<Json> rssEntryAction(Json body) const;
    QCoro::Task<Json> rssDownloadedList(std::optional<QString> keyword = {}, std::optional<qint64> limit = {}) const;
    QCoro::Task<Json> rssDownloadedDelete(Json body) const;
    QCoro::Task<Json> rssDownloadedClear() const;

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
