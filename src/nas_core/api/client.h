#pragma once

#include "nas_core/api/api_error.h"
#include "nas_core/api/api_request.h"
#include "nas_core/api/models/video.h"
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

    // video items and library lists
    QCoro::Task<VideoListResponse> videoList(std::optional<QString> libraryId, qint64 limit, const VideoListOptions& options = {}) const;
    QCoro::Task<VideoListCountResponse> videoListCount(std::optional<QString> libraryId = std::nullopt) const;
    QCoro::Task<VideoFacetsResponse> videoFacets(std::optional<QString> libraryId = std::nullopt) const;
    QCoro::Task<VideoItem> videoItem(const QString& id) const;
    QCoro::Task<VideoHomeResponse> videoHome() const;
    QCoro::Task<VideoStatsResponse> videoStats() const;
    // video favourites, progress and watch state
    QCoro::Task<VideoFavoriteResponse> videoFavoriteSet(const VideoFavoriteBody& body) const;
    QCoro::Task<VideoListResponse> videoFavorites() const;
    QCoro::Task<VideoProgress> videoProgress(const QString& id) const;
    QCoro::Task<VideoProgress> videoProgressSave(const VideoProgressBody& body) const;
    QCoro::Task<VideoProgressListResponse> videoProgressList(qint64 limit, std::optional<QString> libraryId = std::nullopt,
                                                             std::optional<QString> state = std::nullopt) const;
    QCoro::Task<VideoProgressClearResponse> videoProgressClear(const VideoProgressClearBody& body) const;
    QCoro::Task<VideoWatchResponse> videoWatchMark(const VideoWatchBody& body) const;
    // video collections and smart albums
    QCoro::Task<VideoCollectionListResponse> videoCollectionList() const;
    QCoro::Task<VideoCollection> videoCollectionUpsert(const VideoCollectionUpsertBody& body) const;
    QCoro::Task<VideoOkResponse> videoCollectionDelete(const VideoCollectionIdBody& body) const;
    QCoro::Task<VideoCollection> videoCollectionMerge(Json body) const;
    QCoro::Task<VideoCollectionItemsResponse> videoCollectionItems(const QString& id) const;
    QCoro::Task<VideoCollectionItemsResponse> videoCollectionItemsSet(const VideoCollectionItemsBody& body) const;
    QCoro::Task<VideoSmartAlbumListResponse> videoSmartAlbums() const;
    QCoro::Task<VideoListResponse> videoSmartAlbumItems(const QString& key) const;
    // video series, actors, duplicates and deletion
    QCoro::Task<VideoSeriesListResponse> videoSeriesList() const;
    QCoro::Task<VideoSeriesItemsResponse> videoSeriesItems(const QString& name, std::optional<QString> libraryId = std::nullopt,
                                                           std::optional<qint64> limit = std::nullopt) const;
    QCoro::Task<VideoSeriesFavoriteListResponse> videoSeriesFavorites() const;
    QCoro::Task<Json> videoActors(std::optional<QString> q = std::nullopt) const;
    QCoro::Task<Json> videoActorAvatars(Json body) const;
    QCoro::Task<VideoDuplicatesResponse> videoDuplicates(std::optional<QString> libraryId = std::nullopt,
                                                         std::optional<QString> excludeActors = std::nullopt) const;
    QCoro::Task<VideoDeleteItemsResponse> videoItemsDelete(const VideoDeleteItemsBody& body) const;
    QCoro::Task<Json> videoItemsDeleteTask(const VideoDeleteItemsBody& body) const;
    // video libraries and sources
    QCoro::Task<VideoLibraryListResponse> videoLibraryList() const;
    QCoro::Task<VideoLibraryItem> videoLibraryCreate(const VideoLibraryCreateBody& body) const;
    QCoro::Task<VideoLibraryItem> videoLibraryUpdate(const VideoLibraryUpdateBody& body) const;
    QCoro::Task<VideoLibraryItem> videoLibraryFlags(const VideoLibraryFlagsBody& body) const;
    QCoro::Task<VideoOkResponse> videoLibraryRemove(const VideoLibraryRemoveBody& body) const;
    QCoro::Task<VideoSourceProbeResponse> videoSourceProbe(const VideoSourceProbeBody& body) const;
    QCoro::Task<Json> videoScanEnqueue(Json body) const;
    QCoro::Task<Json> videoSourceList() const;
    // video scraping, metadata and server settings
    QCoro::Task<VideoScrapeResponse> videoScrapeStart(const VideoScrapeBody& body) const;
    QCoro::Task<VideoScrapeBatchResponse> videoScrapeBatch(const VideoScrapeBatchBody& body) const;
    QCoro::Task<VideoOkResponse> videoScrapeMatch(const VideoMatchNfoBody& body) const;
    QCoro::Task<VideoScrapeCleanupResponse> videoScrapeCleanup(const VideoScrapeCleanupBody& body) const;
    QCoro::Task<Json> videoScrapeProgress() const;
    QCoro::Task<Json> videoScrapeProgressRefresh() const;
    QCoro::Task<VideoTmdbSearchResponse> videoTmdbSearch(const VideoTmdbSearchBody& body) const;
    QCoro::Task<VideoTmdbSettings> videoTmdbSettingsGet() const;
    QCoro::Task<VideoTmdbSettings> videoTmdbSettingsSet(const VideoTmdbSettingsBody& body) const;
    QCoro::Task<Json> videoTmdbTest(Json body) const;
    QCoro::Task<Json> videoSettingsGet() const;
    QCoro::Task<Json> videoSettingsSet(Json body) const;
    QCoro::Task<Json> videoSubtitleSourcesTest(Json body) const;
    QCoro::Task<Json> videoSubtitleFetchLibrary(Json body) const;
    // playback sessions, streams, audio tracks and subtitles
    QCoro::Task<VideoStreamUrlResponse> videoStreamUrl(const QString& id) const;
    QCoro::Task<PlayerSessionCreated> playerSessionCreate(const PlayerSessionCreateBody& body) const;
    QCoro::Task<PlayerSessionItem> playerSessionGet(const QString& id, std::optional<double> pos = std::nullopt) const;
    QCoro::Task<VideoAudioTracksResponse> videoAudioTracks(const QString& id) const;
    QCoro::Task<VideoSubtitleListResponse> videoSubtitles(const QString& id) const;
    QCoro::Task<VideoSubtitleResponse> videoSubtitle(const QString& id, const QString& name) const;
    // video browse and image folders
    QCoro::Task<VideoBrowseResponse> videoBrowse(const QString& libraryId, std::optional<QString> path = std::nullopt) const;
    QCoro::Task<VideoImageFolderResponse> videoImageFolders(const QString& libraryId,
                                                           std::optional<QString> folderPath = std::nullopt) const;
    QCoro::Task<VideoImageFolderDeleteResponse> videoImageFolderDelete(const VideoImageFolderDeleteBody& body) const;
    // movie catalogue
    QCoro::Task<Json> videoJpActorList(const VideoJpActorFilter& filter = {}) const;
    QCoro::Task<Json> videoJpActorWorks(const QString& name, const VideoJpActorFilter& filter = {},
                                        std::optional<QString> key = std::nullopt) const;
    QCoro::Task<Json> videoJpActorFavorite(Json body) const;
    QCoro::Task<Json> videoJpActorProfile(Json body) const;
    QCoro::Task<Json> videoJpActorRebuild() const;
    QCoro::Task<Json> videoJpRankMovie(Json body) const;
    QCoro::Task<Json> videoJpRankActor(Json body) const;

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
