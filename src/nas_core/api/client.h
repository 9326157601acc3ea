/*
 * Turns typed calls to the server's REST interface into requests, and the answers into records or
 * plain JSON. callJson and callRecord pass the request, with a shared constant context, to static
 * coroutines: send fetches the answer, _decode and _asMap make a JSON object of it, and
 * R::fromJson reads the record out of that object. The coroutines hold the context and not the
 * client, so the client may go away while one is suspended. A result or a raised error reaches the
 * caller only when it awaits the task.
 */
#pragma once

#include "nas_core/api/api_error.h"
#include "nas_core/api/answer_reader.h"
#include "nas_core/api/api_request.h"
#include "nas_core/api/models/video_catalogue.h"
#include "nas_core/api/record.h"
#include "nas_core/api/transport.h"

#include <QUrl>
#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace nas {

// The records of the operations' answers and bodies, declared only: a caller includes the model headers of the
// families it uses (nas_core/api/models/<family>.h), so that no unit pays for records it does not touch.

// blog
struct BlogAudioUrlResponse; struct BlogEpisodeListResponse; struct BlogGenerateBody; struct BlogGenerateResponse;
// These declarations are enough to name a record in QCoro::Task<...> or behind a const reference,
// but not to create one, read its fields or await a task that yields it. A unit that does so
// without the family's header fails to compile on an incomplete type. The names must stay in
// namespace nas: declared outside it, they would be different types from the ones the operations
// use.
struct BlogMtModelResponse; struct BlogOkResponse; struct BlogPreviewBody; struct BlogPreviewResponse;
struct BlogRemoveBody; struct BlogResynthBody; struct BlogResynthResponse; struct BlogScriptResponse;
struct BlogSettingsBody; struct BlogSettingsResponse; struct BlogStatusResponse; struct BlogTtsModelResponse;
struct BlogVoiceListResponse; struct BlogVoiceUploadBody; struct BlogVoiceUploadResponse; struct BlogWarmupResponse;
// discover
struct DiscoverCatalogResponse; struct DiscoverDetailResponse; struct DiscoverFavoriteBody;
struct DiscoverFavoriteResponse; struct DiscoverSettings; struct DiscoverSettingsBody;
// files
struct FilesCheckBody; struct FilesCheckResponse; struct FilesChunkResponse; struct FilesDeleteBody;
struct FilesListResponse; struct FilesMergeBody; struct FilesMergeResponse; struct FilesMkdirResponse;
struct FilesOpLogListResponse; struct FilesOpPathBody; struct FilesOpResult; struct FilesRenameBody;
struct FilesRenameResponse; struct FilesRootsResponse;
// music
struct MusicFavoriteBody; struct MusicLibraryListResponse; struct MusicListResponse; struct MusicLyricsResponse;
struct MusicOkResponse; struct MusicPlaylistListResponse; struct MusicPlaylistMembersBody; struct MusicStateOk;
struct MusicStatsResponse; struct MusicStreamUrlResponse; struct MusicTrackRefBody;
// photo ai
struct PhotoAiConfig; struct PhotoAiConfigBody; struct PhotoAiOpResponse; struct PhotoAiPhotoRefList;
struct PhotoAiQueuePauseBody; struct PhotoAiResetBody; struct PhotoAiScanResponse; struct PhotoAiSettings;
// The tuning records stand in the photo AI group, yet the operation that uses them is
// photoFaceTuning, among the face operations. A caller that tunes faces therefore needs this
// family's header besides the one for faces.
struct PhotoAiTuningBody; struct PhotoAiTuningResponse; struct PhotoAskBody; struct PhotoAskResponse;
struct PhotoMcpConfigBody; struct PhotoMcpStatus; struct PhotoMcpTokenResponse; struct PhotoModelApi;
struct PhotoModelApiBody; struct PhotoModelApiTestBody; struct PhotoModelApiTestResult; struct PhotoModelList;
// photo albums
struct PhotoAlbum; struct PhotoAlbumCreateBody; struct PhotoAlbumDeleteBody; struct PhotoAlbumListResponse;
struct PhotoAlbumMembersBody; struct PhotoAlbumUpdateBody; struct PhotoDeleteBody; struct PhotoDeleteResponse;
// PhotoOkResponse is shared beyond albums: deleting an album, adding and removing its members,
// removing a library and deleting a smart rule all answer with it. A change to its reader reaches
// all five.
struct PhotoFavoriteBody; struct PhotoFavoriteResponse; struct PhotoOkResponse;
// photo backup
struct PhotoBackupCheckContentBody; struct PhotoBackupCheckContentResponse; struct PhotoBackupCommitBody;
struct PhotoBackupCommitResponse;
// photo cleanup
struct PhotoCleanupApplyBody; struct PhotoCleanupApplyResponse; struct PhotoCleanupBatchList; struct PhotoCleanupOk;
struct PhotoCleanupPreviewBody; struct PhotoCleanupPreviewResponse; struct PhotoCleanupUndoBody;
// PhotoCleanupUndoResponse also answers photoTrashRestore, and PhotoCleanupOk answers
// photoTrashEmpty, so code that works with the trash needs the cleanup records too.
struct PhotoCleanupUndoResponse; struct PhotoPhashScanResponse; struct PhotoPhashStatus;
// photo days
struct PhotoCalendarResponse; struct PhotoDayFrameList; struct PhotoTicketResponse; struct PhotoYearCoversResponse;
// photo faces
struct PhotoFaceBackfillResponse; struct PhotoFaceClusterList; struct PhotoFaceCoverBody;
struct PhotoFaceCoverResponse; struct PhotoFaceDissolveBody; struct PhotoFaceList; struct PhotoFaceMergeBody;
struct PhotoFaceMergeCandidateBody; struct PhotoFaceMergeCandidateList; struct PhotoFaceMergeResponse;
struct PhotoFaceMergeUndoResponse; struct PhotoFaceMoveBody; struct PhotoFaceMoveResponse; struct PhotoFaceNameBody;
struct PhotoFaceOk;
// photo geo
struct PhotoGeoReferenceList; struct PhotoGeoSetBody; struct PhotoGeoSetResponse; struct PhotoGeoVisionApplyBody;
struct PhotoGeoVisionList; struct PhotoGeoVisionRejectBody; struct PhotoGeoVisionStatus;
// photo home
struct PhotoHomeSummary;
// photo items
struct PhotoFilterBody; struct PhotoFilterResponse; struct PhotoHybridSearchResponse; struct PhotoSearchHotResponse;
// PhotoTimelineResponse is the page of photos for five operations: photoTimeline, photoSearch,
// photoAlbumItems, photoSmartRuleItems and photoGeoMissing. Its reader has to suit the answers of
// all five endpoints.
struct PhotoStatsResponse; struct PhotoTimelineResponse;
// photo libraries
struct PhotoFolderList; struct PhotoFolderRoots; struct PhotoFsList; struct PhotoLibraryCreateBody;
struct PhotoLibraryItem; struct PhotoLibraryListResponse; struct PhotoLibraryRemoveBody; struct PhotoScanBody;
struct PhotoScanPolicy; struct PhotoScanPolicyUpdateBody; struct PhotoScanResponse; struct PhotoScanTask;
// photo maps
struct PhotoMapBoundsResponse; struct PhotoMapCellsResponse; struct PhotoMapJourneyResponse;
struct PhotoMapPlaceResponse; struct PhotoMapTileServerList;
// photo memories
struct PhotoMemoryList; struct PhotoMemorySaveBody; struct PhotoMemoryTargetBody; struct PhotoOnThisDayResponse;
// photo report
struct PhotoChapterBook; struct PhotoYearReport;
// photo rules
struct PhotoSmartRule; struct PhotoSmartRuleCreateBody; struct PhotoSmartRuleDeleteBody;
struct PhotoSmartRuleListResponse; struct PhotoSmartRuleUpdateBody;
// photo semantic
struct PhotoSceneSummary; struct PhotoSceneTagList; struct PhotoSceneTagSummary; struct PhotoSemanticParse;
struct PhotoSemanticSearchResponse;
// pt
struct PtDownloadSettingsBody; struct PtDownloadSettingsResponse;
// system
struct SystemCacheClearResponse; struct SystemCacheInfoResponse; struct SystemDbCompactResponse;
// SystemRestartResponse answers systemTlsClear as well as systemRestart.
struct SystemLogsResponse; struct SystemRestartResponse; struct SystemSettingsBody; struct SystemSettingsResponse;
struct SystemTlsInfoResponse; struct SystemTlsUploadBody; struct SystemUpdateCheckResponse;
// transfer
struct TransferBeginBody; struct TransferBeginResponse; struct TransferIdBody; struct TransferOkResponse;
struct TransferSessionsResponse;
// video browse
struct VideoBrowseResponse; struct VideoImageFolderDeleteBody; struct VideoImageFolderDeleteResponse;
struct VideoImageFolderResponse;
// video collections
struct VideoCollection; struct VideoCollectionIdBody; struct VideoCollectionItemsBody;
struct VideoCollectionItemsResponse; struct VideoCollectionListResponse; struct VideoCollectionUpsertBody;
struct VideoSmartAlbumListResponse;
// video items
struct VideoFacetsResponse; struct VideoHomeResponse; struct VideoItem; struct VideoListCountResponse;
// VideoListResponse is read for videoList, videoFavorites and videoSmartAlbumItems, and
// VideoOkResponse for deleting a collection, removing a library and matching a scrape result.
// Check all of those callers before changing either record.
struct VideoListResponse; struct VideoOkResponse; struct VideoProgress; struct VideoStatsResponse;
// video libraries
struct VideoLibraryCreateBody; struct VideoLibraryFlagsBody; struct VideoLibraryItem;
struct VideoLibraryListResponse; struct VideoLibraryRemoveBody; struct VideoLibraryUpdateBody;
struct VideoSourceProbeBody; struct VideoSourceProbeResponse;
// video playback
struct PlayerSessionCreateBody; struct PlayerSessionCreated; struct PlayerSessionItem;
struct VideoAudioTracksResponse; struct VideoStreamUrlResponse; struct VideoSubtitleListResponse;
struct VideoSubtitleResponse;
// video scrape
struct VideoMatchNfoBody; struct VideoScrapeBatchBody; struct VideoScrapeBatchResponse; struct VideoScrapeBody;
struct VideoScrapeCleanupBody; struct VideoScrapeCleanupResponse; struct VideoScrapeResponse;
struct VideoTmdbSearchBody; struct VideoTmdbSearchResponse; struct VideoTmdbSettings; struct VideoTmdbSettingsBody;
// video series
struct VideoDeleteItemsBody; struct VideoDeleteItemsResponse; struct VideoDuplicatesResponse;
struct VideoSeriesFavoriteListResponse; struct VideoSeriesItemsResponse; struct VideoSeriesListResponse;
// video state
struct VideoFavoriteBody; struct VideoFavoriteResponse; struct VideoProgressBody; struct VideoProgressClearBody;
struct VideoProgressClearResponse; struct VideoProgressListResponse; struct VideoWatchBody;
struct VideoWatchResponse;

// The typed client of the server's REST interface: one asynchronous operation per endpoint. It keeps no state but
// its base address, its transport and its token source; it never retries, catches or logs.
//
// Operations copy what they need before their first suspension, so a request already under way completes even
// when the session replaces (and destroys) this client meanwhile.
class ApiClient {
public:
    using TokenProvider = std::function<QCoro::Task<std::optional<QString>>()>;

    // The arguments are taken by value, so a caller can move them in. No setter is declared for
    // them: a new address, transport or token source means a new client, while requests already
    // running go on with the old context. The token source is a function that returns a task, so a
    // token can be looked up asynchronously for a request instead of being fixed here.
    ApiClient(QString baseUrl, TransportPtr transport, TokenProvider tokenProvider);

    // The reference points into the shared context, not into a copy. Take a copy before a
    // suspension during which this client may be destroyed, or the reference may dangle. _ctx is
    // dereferenced without a check, so neither accessor may be called on a client that has been
    // moved from: the move leaves its pointer null.
    const QString& baseUrl() const { return _ctx->baseUrl; }
    // This too is a reference into the context. Copying the TransportPtr instead gives the caller
    // a pointer of its own, which no longer depends on the client being there.
    const TransportPtr& transport() const { return _ctx->transport; }

    // The request URI for a path (which begins with "/") and query. Raises FormatError when it does not parse.
    QUrl _uri(const QString& path, const Query& query = {}) const;
    // "content-type" (binary wins over JSON) and "authorization" when the token source yields a token.
    QCoro::Task<Headers> _headers(bool jsonBody = false, bool binaryBody = false) const;
    // Raises ApiError outside 200..299; null for an empty body; the JSON value, or the text when it is not JSON.
    static Json _decode(const ApiResponse& response);
    // The value when it is a JSON object, else an empty object. Taken by value: a decoded answer is moved, not copied.
    static Json _asMap(Json value);

    // Runs one request and returns the answer undecoded; raises ApiError outside 200..299.
    QCoro::Task<ApiResponse> _send(ApiRequest request) const { return send(_ctx, std::move(request)); }
    // Runs one request and returns the decoded JSON object (empty when the answer is not an object).
    QCoro::Task<Json> callJson(ApiRequest request) const { return execute(_ctx, std::move(request)); }
    // Runs one request and reads the answer with the record's reader, off the caller's thread when it is long
    // (readAnswer); what the reader raises comes back to the caller.
    template <RecordType R>
    QCoro::Task<R> callRecord(ApiRequest request) const { return executeRecord<R>(_ctx, std::move(request)); }

    // ---- sign-in, health, events, tasks ----
    QCoro::Task<Json> authLogin(Json body) const;
    // Json bodies are taken by value throughout, so the operation has its own copy whatever the
    // caller does next. Pass a body that is no longer needed with std::move to spare copying the
    // whole tree. The compiler can't check its keys, unlike the fields of a typed body.
    QCoro::Task<Json> authBootstrap(Json body) const;
    QCoro::Task<Json> authBootstrapStatus() const;
    QCoro::Task<Json> healthCheck() const;
    // The starting point has no default. The client remembers nothing between calls, so the caller
    // keeps its own mark of how far it has read and hands it in each time.
    QCoro::Task<Json> eventsRecent(qint64 since) const;
    // Strings and typed bodies come in as const references, and a reference parameter of a
    // coroutine does not prolong the life of what it refers to. An implementation that read taskId
    // after its first co_await could find a temporary argument already destroyed, when the caller
    // kept the task and awaited it in a later statement. A new operation must copy such arguments,
    // or build its request from them, before it suspends.
    QCoro::Task<Json> tasksGet(const QString& taskId) const;
    QCoro::Task<Json> tasksList() const;

    // ---- files, chunked upload, transfers, folder sync, accounts, security, system ----
    // files and chunked upload
    QCoro::Task<FilesRootsResponse> filesRoots() const;
    QCoro::Task<FilesListResponse> filesList(const QString& path) const;
    // Operations that yield Json have no record behind them: the caller picks the fields out
    // itself and has to cope with one that is absent or of another type, since nothing checks the
    // answer's shape at compile time.
    QCoro::Task<Json> filesSearch(const QString& q) const;
    QCoro::Task<Json> filesIndex() const;
    QCoro::Task<FilesMkdirResponse> filesMkdir(const FilesOpPathBody& body) const;
    QCoro::Task<FilesRenameResponse> filesRename(const FilesRenameBody& body) const;
    QCoro::Task<FilesOpResult> filesDelete(const FilesDeleteBody& body) const;
    // The three filters stand next to each other, have the same type and have no defaults, so each
    // call spells them all out, with std::nullopt for one that is not wanted. Swapping two of them
    // still compiles. For a filter on status alone the call is filesOpLogs(uid, std::nullopt,
    // status, std::nullopt, 0).
    QCoro::Task<FilesOpLogListResponse> filesOpLogs(const QString& uid, std::optional<QString> action,
                                                    std::optional<QString> status, std::optional<QString> q,
                                                    qint64 offset) const;
    QCoro::Task<FilesCheckResponse> filesCheck(const FilesCheckBody& body) const;
    // The bytes are taken by value. QByteArray shares its data and copies it only on a write, so
    // handing a chunk over is cheap. An array made with QByteArray::fromRawData does not own its
    // memory, though: that buffer must then stay in place until the request is done. The index and
    // the total have the same type with the path between them, so mixing them up is not caught by
    // the compiler.
    QCoro::Task<FilesChunkResponse> filesChunk(QByteArray bytes, qint64 index, const QString& path, qint64 total,
                                               std::optional<QString> sid = std::nullopt) const;
    QCoro::Task<FilesMergeResponse> filesMerge(const FilesMergeBody& body) const;
    // transfer sessions
    QCoro::Task<TransferSessionsResponse> transferSessions() const;
    QCoro::Task<Json> transferPrune() const;
    QCoro::Task<TransferBeginResponse> transferBegin(const TransferBeginBody& body) const;
    // Pause, resume, finish and cancel take the same body and answer with the same record, so only
    // the method name tells them apart. As the client never retries, a caller whose request failed
    // on the way decides for itself whether to send it again; the failure alone does not tell
    // whether the server had already acted.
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
    // Reading and writing the settings yield the same record, so one handler can take either
    // answer. What is sent is another type, SystemSettingsBody, and has to be filled in
    // separately.
    QCoro::Task<SystemSettingsResponse> systemSettingsSet(const SystemSettingsBody& body) const;
    // The limit comes before the offset and both are plain integers: the first 50 entries are
    // systemLogs(level, 50, 0), and the next 50 are systemLogs(level, 50, 50).
    QCoro::Task<SystemLogsResponse> systemLogs(const QString& level, qint64 limit, qint64 offset) const;
    QCoro::Task<Json> systemClientLog(Json entry) const;
    QCoro::Task<SystemTlsInfoResponse> systemTlsInfo() const;
    QCoro::Task<SystemTlsInfoResponse> systemTlsUpload(const SystemTlsUploadBody& body) const;
    // This answers with the record of a restart, not with the TLS details that systemTlsInfo and
    // systemTlsUpload yield, so a view of the TLS state can't be filled from it.
    QCoro::Task<SystemRestartResponse> systemTlsClear() const;
    QCoro::Task<SystemCacheInfoResponse> systemCacheInfo() const;
    QCoro::Task<SystemCacheClearResponse> systemCacheClear() const;
    QCoro::Task<SystemDbCompactResponse> systemDbCompact() const;
    QCoro::Task<SystemRestartResponse> systemRestart() const;
    QCoro::Task<SystemUpdateCheckResponse> systemUpdateCheck() const;
    QCoro::Task<Json> systemMonitor() const;

    // ==== section boundary ====

    // ---- photo items, albums, libraries, smart rules, backup, cleanup ----
    // Items, timeline and search (client_photo_items.cpp). The favourite flag goes out only when true.
    QCoro::Task<PhotoTimelineResponse> photoTimeline(qint64 limit, std::optional<bool> favorite = {},
                                                     std::optional<QString> order = {},
                                                     std::optional<QString> cursor = {}) const;
    // The cursor comes first here and has no default, while photoTimeline takes it last. A first
    // page therefore starts with std::nullopt, as in photoSearch(std::nullopt, 100, order, q). The
    // two time bounds are separate optionals, so a range may be open at either end; they have the
    // same type, and a swapped pair compiles.
    QCoro::Task<PhotoTimelineResponse> photoSearch(std::optional<QString> cursor, qint64 limit, const QString& order,
                                                   std::optional<QString> q = {}, std::optional<qint64> from = {},
                                                   std::optional<qint64> to = {}) const;
    QCoro::Task<PhotoFilterResponse> photoFilter(const PhotoFilterBody& body) const;
    // This search pages by offset and not by cursor, with the limit as the first argument: page
    // three of 40 results each is photoSearchHybrid(40, 80, q).
    QCoro::Task<PhotoHybridSearchResponse> photoSearchHybrid(qint64 limit, qint64 offset, const QString& q) const;
    QCoro::Task<Json> photoSearchSuggest(Json body) const;
    QCoro::Task<PhotoSearchHotResponse> photoSearchHot() const;
    QCoro::Task<PhotoStatsResponse> photoStats() const;
    QCoro::Task<Json> photoExif(const QString& id) const;
    // Albums, favourites and deletion (client_photo_albums.cpp).
    QCoro::Task<PhotoAlbumListResponse> photoAlbumList() const;
    QCoro::Task<PhotoAlbum> photoAlbumCreate(const PhotoAlbumCreateBody& body) const;
    QCoro::Task<PhotoAlbum> photoAlbumUpdate(const PhotoAlbumUpdateBody& body) const;
    QCoro::Task<PhotoOkResponse> photoAlbumDelete(const PhotoAlbumDeleteBody& body) const;
    QCoro::Task<PhotoOkResponse> photoAlbumAdd(const PhotoAlbumMembersBody& body) const;
    QCoro::Task<PhotoOkResponse> photoAlbumRemove(const PhotoAlbumMembersBody& body) const;
    // The album's photos come as a timeline page, so code that shows the timeline can show an
    // album too. There is a limit but no cursor parameter, so a caller can't ask for a following
    // page through this operation.
    QCoro::Task<PhotoTimelineResponse> photoAlbumItems(const QString& albumId, qint64 limit) const;
    QCoro::Task<PhotoFavoriteResponse> photoFavoriteSet(const PhotoFavoriteBody& body) const;
    QCoro::Task<PhotoDeleteResponse> photoDelete(const PhotoDeleteBody& body) const;
    // Libraries, scanning and the scan policy (client_photo_libraries.cpp).
    QCoro::Task<PhotoLibraryListResponse> photoLibraryList() const;
    QCoro::Task<PhotoLibraryItem> photoLibraryCreate(const PhotoLibraryCreateBody& body) const;
    QCoro::Task<PhotoOkResponse> photoLibraryRemove(const PhotoLibraryRemoveBody& body) const;
    QCoro::Task<PhotoScanResponse> photoScan(const PhotoScanBody& body) const;
    // It takes the same body as photoScan but yields another record, PhotoScanTask in place of
    // PhotoScanResponse. The two calls can't stand in for each other without changing the code
    // that reads the answer.
    QCoro::Task<PhotoScanTask> photoScanTask(const PhotoScanBody& body) const;
    QCoro::Task<PhotoScanPolicy> photoScanPolicy() const;
    QCoro::Task<PhotoScanPolicy> photoScanPolicySet(const PhotoScanPolicyUpdateBody& body) const;
    // Folders, the folder picker and the trash (client_photo_folders.cpp).
    QCoro::Task<PhotoFolderRoots> photoFolderRoots() const;
    QCoro::Task<PhotoFolderList> photoFolders(const QString& path) const;
    QCoro::Task<PhotoFsList> photoFsList(std::optional<QString> path = {}) const;
    // The batch is optional: std::nullopt gives none, while an empty QString is still a value and
    // a different argument. Code that reads the id from a text field should turn an empty text
    // into std::nullopt if it means no batch.
    QCoro::Task<Json> photoTrashList(qint64 limit, std::optional<QString> batchId = {}) const;
    QCoro::Task<Json> photoTrashBatches() const;
    // The body is loose JSON while the answer is typed, so only the answer's record, declared
    // among the cleanup ones, has to be complete in the caller's unit. The keys of the body are
    // not checked by the compiler.
    QCoro::Task<PhotoCleanupUndoResponse> photoTrashRestore(Json body) const;
    QCoro::Task<PhotoCleanupOk> photoTrashEmpty(Json body) const;
    // Smart rules (client_photo_rules.cpp).
    QCoro::Task<PhotoSmartRuleListResponse> photoSmartRuleList() const;
    QCoro::Task<PhotoSmartRule> photoSmartRuleCreate(const PhotoSmartRuleCreateBody& body) const;
    QCoro::Task<PhotoSmartRule> photoSmartRuleUpdate(const PhotoSmartRuleUpdateBody& body) const;
    QCoro::Task<PhotoOkResponse> photoSmartRuleDelete(const PhotoSmartRuleDeleteBody& body) const;
    QCoro::Task<PhotoTimelineResponse> photoSmartRuleItems(const QString& id) const;
    // Backup content check and run report (client_photo_backup.cpp).
    QCoro::Task<PhotoBackupCheckContentResponse> photoBackupCheckContent(const PhotoBackupCheckContentBody& body) const;
    QCoro::Task<PhotoBackupCommitResponse> photoBackupCommit(const PhotoBackupCommitBody& body) const;
    // Cleanup of duplicates and look-alikes (client_photo_cleanup.cpp).
    QCoro::Task<PhotoCleanupPreviewResponse> photoCleanupPreview(const PhotoCleanupPreviewBody& body) const;
    QCoro::Task<PhotoCleanupApplyResponse> photoCleanupApply(const PhotoCleanupApplyBody& body) const;
    QCoro::Task<PhotoCleanupUndoResponse> photoCleanupUndo(const PhotoCleanupUndoBody& body) const;
    QCoro::Task<PhotoCleanupBatchList> photoCleanupBatches() const;
    QCoro::Task<PhotoPhashScanResponse> photoPhashScan() const;
    QCoro::Task<PhotoPhashStatus> photoPhashStatus() const;
    // A minimum score of 0.0 is not the same as leaving it out: the optional then holds a value.
    // Leave the argument off when no threshold is meant.
    QCoro::Task<PhotoAiPhotoRefList> photoSimilar(const QString& id, qint64 limit, std::optional<double> minScore = std::nullopt) const;

    // ==== section boundary ====

    // ---- photo intelligence: AI centre, faces, semantic search, geotagging, memories, home, maps, report ----
    // AI centre (client_photo_ai.cpp)
    QCoro::Task<PhotoAiSettings> photoAiConfig() const;
    QCoro::Task<PhotoAiConfig> photoAiConfigSet(const PhotoAiConfigBody& body) const;
    // Pausing the queue yields a PhotoAiConfig, as photoAiConfigSet does, whereas photoAiConfig
    // reads a PhotoAiSettings. An answer to either write can't be assigned directly to a variable
    // meant for the read.
    QCoro::Task<PhotoAiConfig> photoAiQueuePause(const PhotoAiQueuePauseBody& body) const;
    QCoro::Task<PhotoAiScanResponse> photoAiScan() const;
    QCoro::Task<PhotoAiOpResponse> photoAiReset(const PhotoAiResetBody& body) const;
    QCoro::Task<PhotoModelList> photoModels() const;
    QCoro::Task<PhotoModelApi> photoAiModelApi() const;
    QCoro::Task<PhotoModelApi> photoAiModelApiSet(const PhotoModelApiBody& body) const;
    QCoro::Task<PhotoModelApiTestResult> photoAiModelApiTest(const PhotoModelApiTestBody& body) const;
    QCoro::Task<PhotoMcpStatus> photoMcpStatus() const;
    QCoro::Task<PhotoMcpStatus> photoMcpConfigSet(const PhotoMcpConfigBody& body) const;
    QCoro::Task<PhotoMcpTokenResponse> photoMcpTokenRotate() const;
    QCoro::Task<PhotoAskResponse> photoAiAsk(const PhotoAskBody& body) const;
    // Faces and people (client_photo_faces.cpp; paging over all pages in face_paging.h)
    QCoro::Task<PhotoFaceClusterList> photoFaceClusters(qint64 limit, std::optional<qint64> cursor = std::nullopt) const;
    // The cursor is a required number here and an optional number in photoFaceClusters, while the
    // timeline's cursor is a string. Cursors belong to the listing they came from, so keep each
    // beside its own list and don't pass it to another.
    QCoro::Task<PhotoFaceList> photoFaces(const QString& id, qint64 cursor) const;
    QCoro::Task<PhotoFaceOk> photoFaceName(const PhotoFaceNameBody& body) const;
    QCoro::Task<PhotoFaceCoverResponse> photoFaceCover(const PhotoFaceCoverBody& body) const;
    QCoro::Task<PhotoFaceMoveResponse> photoFaceMove(const PhotoFaceMoveBody& body) const;
    QCoro::Task<PhotoFaceMergeResponse> photoFaceMerge(const PhotoFaceMergeBody& body) const;
    QCoro::Task<PhotoFaceOk> photoFaceDissolve(const PhotoFaceDissolveBody& body) const;
    QCoro::Task<PhotoFaceMergeCandidateList> photoFaceMergeCandidates(const PhotoFaceMergeCandidateBody& body) const;
    // It takes no argument, so the caller can't say which merge to undo; the choice is not made on
    // this side. The neighbouring calls without parameters are alike in this: they name no photo
    // or person, so ask the user for any confirmation before calling them.
    QCoro::Task<PhotoFaceMergeUndoResponse> photoFaceMergeUndo() const;
    QCoro::Task<PhotoAiOpResponse> photoFaceMergeSimilar() const;
    QCoro::Task<PhotoAiOpResponse> photoFaceRescanMissing() const;
    QCoro::Task<PhotoFaceBackfillResponse> photoFaceBackfill() const;
    QCoro::Task<PhotoAiOpResponse> photoFacePurge() const;
    QCoro::Task<PhotoAiOpResponse> photoFaceResetAll() const;
    // The body and the answer are declared among the photo AI records, not the face ones.
    QCoro::Task<PhotoAiTuningResponse> photoFaceTuning(const PhotoAiTuningBody& body) const;
    QCoro::Task<Json> photoFaceRelations() const;
    // Semantic search, scenes, activities (client_photo_semantic.cpp)
    QCoro::Task<PhotoSemanticParse> photoSemanticParse(const QString& q) const;
    QCoro::Task<PhotoSemanticSearchResponse> photoSemanticSearch(const QString& q) const;
    QCoro::Task<PhotoSceneTagSummary> photoSceneTagSummary() const;
    QCoro::Task<PhotoSceneTagList> photoSceneTags(const QString& label) const;
    QCoro::Task<PhotoSceneSummary> photoActivitySummary() const;
    QCoro::Task<PhotoAiPhotoRefList> photoActivities(const QString& label) const;
    // Geotagging (client_photo_geo.cpp)
    QCoro::Task<PhotoTimelineResponse> photoGeoMissing() const;
    QCoro::Task<PhotoGeoReferenceList> photoGeoReferences() const;
    QCoro::Task<PhotoGeoSetResponse> photoGeoSet(const PhotoGeoSetBody& body) const;
    QCoro::Task<PhotoGeoVisionStatus> photoGeoVisionStatus() const;
    // Starting a scan yields the same status record as photoGeoVisionStatus, so a poller can take
    // the answer of this call as its first reading and go on with the status call from there.
    QCoro::Task<PhotoGeoVisionStatus> photoGeoVisionScan() const;
    QCoro::Task<PhotoGeoVisionList> photoGeoVisionCandidates() const;
    // Setting a position, applying a candidate and rejecting one all yield PhotoGeoSetResponse, so
    // the code that handles the outcome can be shared, although the three bodies are different
    // types.
    QCoro::Task<PhotoGeoSetResponse> photoGeoVisionApply(const PhotoGeoVisionApplyBody& body) const;
    QCoro::Task<PhotoGeoSetResponse> photoGeoVisionReject(const PhotoGeoVisionRejectBody& body) const;
    // Memories and on-this-day (client_photo_memories.cpp)
    QCoro::Task<PhotoMemoryList> photoMemories(qint64 offset) const;
    QCoro::Task<PhotoAiOpResponse> photoMemorySave(const PhotoMemorySaveBody& body) const;
    QCoro::Task<PhotoAiOpResponse> photoMemoryIgnore(const PhotoMemoryTargetBody& body) const;
    QCoro::Task<PhotoAiOpResponse> photoMemoryRemove(const PhotoMemoryTargetBody& body) const;
    QCoro::Task<PhotoAiOpResponse> photoMemoryRestore(const PhotoMemoryTargetBody& body) const;
    // Month and day are independent optionals, so the signature lets a caller give one without the
    // other. Pass both or neither when a particular date is meant: photoOnThisDay(2, 29) has the
    // month first.
    QCoro::Task<PhotoOnThisDayResponse> photoOnThisDay(std::optional<qint64> month = std::nullopt, std::optional<qint64> day = std::nullopt) const;
    // Home summary (client_photo_home.cpp)
    QCoro::Task<PhotoHomeSummary> photoHomeSummary() const;
    // Maps and journeys (client_photo_maps.cpp)
    QCoro::Task<PhotoMapBoundsResponse> photoMapBounds(double minLat, double minLng, double maxLat, double maxLng, double zoom, qint64 limit) const;
    // The precision is a number and the keys are one string, not a list, so the caller joins them
    // beforehand. The optional cursor asks for a further page; keep the other arguments the same
    // when it is passed, as it belongs to that request.
    QCoro::Task<PhotoMapCellsResponse> photoMapCells(const QString& keys, qint64 precision, std::optional<QString> cursor = std::nullopt) const;
    // Latitude comes before longitude, here and in photoMapBounds, where the lower corner also
    // comes before the upper one. All are plain doubles, so a swapped pair compiles. Many map
    // libraries put x, the longitude, first: the point x = 13.4, y = 52.5 has to go in as lat
    // 52.5, lng 13.4.
    QCoro::Task<PhotoMapPlaceResponse> photoMapPlace(const QString& geohash, double lat, double lng) const;
    QCoro::Task<PhotoMapJourneyResponse> photoMapJourney() const;
    QCoro::Task<PhotoMapTileServerList> photoMapTileServers() const;
    // Day frames, tickets, calendar, year covers (client_photo_days.cpp)
    QCoro::Task<PhotoDayFrameList> photoDayFrames(qint64 days) const;
    QCoro::Task<PhotoTicketResponse> photoTickets() const;
    QCoro::Task<PhotoCalendarResponse> photoCalendar(qint64 year) const;
    QCoro::Task<PhotoYearCoversResponse> photoYearCovers() const;
    // Year report and chapter book (client_photo_report.cpp)
    QCoro::Task<PhotoYearReport> photoYearReport(qint64 year) const;
    QCoro::Task<PhotoChapterBook> photoChapterBook(qint64 year) const;

    // ==== section boundary ====

    // ---- music, video items and libraries ----
    // (declarations of client_music.cpp, client_video_*.cpp)

    // video items and library lists
    QCoro::Task<VideoListResponse> videoList(std::optional<QString> libraryId, qint64 limit, const VideoListOptions& options = {}) const;
    // The library may be left out here, whereas videoList makes its caller write std::nullopt for
    // it, because the required limit follows it. Pass the same library to both when the count is
    // to describe the list shown.
    QCoro::Task<VideoListCountResponse> videoListCount(std::optional<QString> libraryId = std::nullopt) const;
    QCoro::Task<VideoFacetsResponse> videoFacets(std::optional<QString> libraryId = std::nullopt) const;
    QCoro::Task<VideoItem> videoItem(const QString& id) const;
    QCoro::Task<VideoHomeResponse> videoHome() const;
    QCoro::Task<VideoStatsResponse> videoStats() const;
    // video favourites, progress and watch state
    QCoro::Task<VideoFavoriteResponse> videoFavoriteSet(const VideoFavoriteBody& body) const;
    QCoro::Task<VideoListResponse> videoFavorites() const;
    QCoro::Task<VideoProgress> videoProgress(const QString& id) const;
    // Saving yields the same VideoProgress record as reading, so both answers can update a
    // player's state through one path.
    QCoro::Task<VideoProgress> videoProgressSave(const VideoProgressBody& body) const;
    // The limit comes first and the two filters after it have the same type. To filter by state
    // alone, fill the place of the library: videoProgressList(20, std::nullopt, state). Without
    // that placeholder the state would be taken for a library id.
    QCoro::Task<VideoProgressListResponse> videoProgressList(qint64 limit, std::optional<QString> libraryId = std::nullopt,
                                                             std::optional<QString> state = std::nullopt) const;
    QCoro::Task<VideoProgressClearResponse> videoProgressClear(const VideoProgressClearBody& body) const;
    QCoro::Task<VideoWatchResponse> videoWatchMark(const VideoWatchBody& body) const;
    // video collections and smart albums
    QCoro::Task<VideoCollectionListResponse> videoCollectionList() const;
    QCoro::Task<VideoCollection> videoCollectionUpsert(const VideoCollectionUpsertBody& body) const;
    QCoro::Task<VideoOkResponse> videoCollectionDelete(const VideoCollectionIdBody& body) const;
    // The only collection operation with an untyped body. Its answer is still a VideoCollection,
    // like that of videoCollectionUpsert, so the header of that record is needed all the same.
    QCoro::Task<VideoCollection> videoCollectionMerge(Json body) const;
    QCoro::Task<VideoCollectionItemsResponse> videoCollectionItems(const QString& id) const;
    QCoro::Task<VideoCollectionItemsResponse> videoCollectionItemsSet(const VideoCollectionItemsBody& body) const;
    QCoro::Task<VideoSmartAlbumListResponse> videoSmartAlbums() const;
    QCoro::Task<VideoListResponse> videoSmartAlbumItems(const QString& key) const;
    // video series, actors, duplicates and deletion
    QCoro::Task<VideoSeriesListResponse> videoSeriesList() const;
    // Series are addressed by name and not by id, so a caller holding an old name after a rename
    // asks for something else. A limit without a library needs the placeholder:
    // videoSeriesItems(name, std::nullopt, 30).
    QCoro::Task<VideoSeriesItemsResponse> videoSeriesItems(const QString& name, std::optional<QString> libraryId = std::nullopt,
                                                           std::optional<qint64> limit = std::nullopt) const;
    QCoro::Task<VideoSeriesFavoriteListResponse> videoSeriesFavorites() const;
    QCoro::Task<Json> videoActors(std::optional<QString> q = std::nullopt) const;
    QCoro::Task<Json> videoActorAvatars(Json body) const;
    // Both filters are optional strings. The second is one string even where several actors are
    // meant, so a lone argument goes to the library: excluding actors in every library takes
    // videoDuplicates(std::nullopt, actors).
    QCoro::Task<VideoDuplicatesResponse> videoDuplicates(std::optional<QString> libraryId = std::nullopt,
                                                         std::optional<QString> excludeActors = std::nullopt) const;
    QCoro::Task<VideoDeleteItemsResponse> videoItemsDelete(const VideoDeleteItemsBody& body) const;
    // The body is the same as for videoItemsDelete, so a caller can build it once and choose
    // between the two. The answer is plain Json here and a record there, so the handling after the
    // call differs.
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
    // The position is optional, and 0.0 counts as given: playerSessionGet(id, 0.0) passes a
    // position at the very start, playerSessionGet(id) passes none. Testing a position for being
    // non-zero before handing it over would lose that difference.
    QCoro::Task<PlayerSessionItem> playerSessionGet(const QString& id, std::optional<double> pos = std::nullopt) const;
    QCoro::Task<VideoAudioTracksResponse> videoAudioTracks(const QString& id) const;
    QCoro::Task<VideoSubtitleListResponse> videoSubtitles(const QString& id) const;
    // Two strings side by side: the video's id first, then the subtitle's name. The compiler can't
    // notice when they are swapped.
    QCoro::Task<VideoSubtitleResponse> videoSubtitle(const QString& id, const QString& name) const;
    // video browse and image folders
    QCoro::Task<VideoBrowseResponse> videoBrowse(const QString& libraryId, std::optional<QString> path = std::nullopt) const;
    QCoro::Task<VideoImageFolderResponse> videoImageFolders(const QString& libraryId,
                                                           std::optional<QString> folderPath = std::nullopt) const;
    QCoro::Task<VideoImageFolderDeleteResponse> videoImageFolderDelete(const VideoImageFolderDeleteBody& body) const;
    // movie catalogue
    QCoro::Task<Json> videoJpActorList(const VideoJpActorFilter& filter = {}) const;
    // The key stands behind the filter, so a call with a key and no filter writes an empty one:
    // videoJpActorWorks(name, {}, key). VideoJpActorFilter is not among the records declared
    // above, because the default argument builds one and needs the complete type; VideoListOptions
    // in videoList is the same case.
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
    // The language is optional; leave it out instead of passing an empty string, which would still
    // count as a value.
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
    // Asking for the state, starting the download and cancelling it all yield
    // BlogTtsModelResponse, so one handler can follow the model through all three calls. The
    // BlogMtModelResponse trio below works the same way, with a record of its own.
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
    // Here the medium is optional and comes second; in discoverCatalog it is required and also
    // second, after the kind. Both yield the same catalogue record, so one list view can show a
    // search or a browse.
    QCoro::Task<DiscoverCatalogResponse> discoverSearch(const QString& q, std::optional<QString> media = {}) const;
    QCoro::Task<Json> discoverGenres(const QString& media) const;
    QCoro::Task<DiscoverDetailResponse> discoverDetail(qint64 id, const QString& media) const;
    QCoro::Task<DiscoverSettings> discoverSettingsGet() const;
    // The settings read and the settings sent are two types: DiscoverSettings comes back from both
    // calls, and DiscoverSettingsBody goes out. Build the body from the fields to be saved instead
    // of sending back what was read.
    QCoro::Task<DiscoverSettings> discoverSettingsSet(const DiscoverSettingsBody& body) const;
    QCoro::Task<Json> discoverSettingsTest() const;
    QCoro::Task<Json> discoverCacheStats() const;
    QCoro::Task<Json> discoverDoubanSettingsGet() const;
    QCoro::Task<Json> discoverDoubanSettings(Json body) const;
    QCoro::Task<Json> discoverDoubanTest(Json body) const;
    QCoro::Task<Json> discoverDoubanEnrich(Json body) const;
    // The medium travels as an argument of its own beside the JSON body, so putting it into the
    // body alone does not satisfy this call.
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
    // The download settings are the only typed pair among the private tracker operations; the
    // others exchange plain Json, whose keys the caller has to get right by itself.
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
    // Three optionals of two types. The first and the last are both strings, so items in one state
    // over all feeds are rssItems({}, {}, state). A limit of 0 is a value like any other and not
    // the same as leaving the limit out.
    QCoro::Task<Json> rssItems(std::optional<QString> feedId = {}, std::optional<qint64> limit = {},
                               std::optional<QString> state = {}) const;
    QCoro::Task<Json> rssEntryAction(Json body) const;
    QCoro::Task<Json> rssDownloadedList(std::optional<QString> keyword = {}, std::optional<qint64> limit = {}) const;
    QCoro::Task<Json> rssDownloadedDelete(Json body) const;
    QCoro::Task<Json> rssDownloadedClear() const;

    // ==== section boundary ====

private:
    // What a running request needs from the client, kept apart from it so that it can outlive it.
    // Each coroutine below that takes a ContextPtr owns a share, and the last one to finish
    // releases the context. It is reached only through a pointer to const, so requests in flight
    // can read it side by side without seeing it change. Anything new that a request needs after a
    // suspension belongs here and not in ApiClient.
    struct Context {
        QString baseUrl;
        TransportPtr transport;
        TokenProvider tokenProvider;
    };
    using ContextPtr = std::shared_ptr<const Context>;

    // A plain function and not a coroutine: it can't suspend, so a reference to the context is
    // enough as long as the caller holds its share during the call.
    static QUrl buildUri(const Context& ctx, const QString& path, const Query& query);
    // Asking the token source may suspend, so this coroutine takes a share of the context by
    // value. With a reference in its place, the context could be gone by the time the token
    // arrives. The public _headers is the way in for callers outside the class.
    static QCoro::Task<Headers> buildHeaders(ContextPtr ctx, bool jsonBody, bool binaryBody);
    // Static on purpose: a member coroutine would keep a bare this pointer in its frame and would
    // read freed memory if the client were destroyed during a suspension. The context and the
    // request are both values and live in the frame until the answer is there. The record path
    // below relies on this step to raise ApiError for a failed status.
    static QCoro::Task<ApiResponse> send(ContextPtr ctx, ApiRequest request);
    // The counterpart of executeRecord for answers without a record; callJson is its way in. It
    // stays a static coroutine with its own share of the context for the same reason as send.
    static QCoro::Task<Json> execute(ContextPtr ctx, ApiRequest request);
    // Defined in the header because it is a template that each calling unit instantiates for its
    // own record. R must be complete there: the optional needs its size, and R::fromJson is called
    // on it.
    template <RecordType R>
    static QCoro::Task<R> executeRecord(ContextPtr ctx, ApiRequest request) {
        // Both parameters are moved from here and must not be used further down. That is possible
        // because decoding needs neither the address nor the token, _decode and _asMap being
        // static. If send raises, the coroutine ends at this line and the error goes on to whoever
        // awaits the task.
        ApiResponse response = co_await send(std::move(ctx), std::move(request));
        std::optional<R> record;
        // The lambda may run on another thread, so it touches only its argument and the record.
        // The record lives in this coroutine's frame, which stays in place while the await is
        // pending, so the captured reference holds. An empty body with status 204 decodes to null,
        // which _asMap makes an empty object, so R::fromJson is given an object without fields; an
        // answer such as [1, 2] ends up the same way.
        co_await readAnswer(std::move(response), [&record](const ApiResponse& answer) { record.emplace(R::fromJson(_asMap(_decode(answer)))); });
        // The optional lets R do without a default constructor. It is filled by now, as a failed
        // read leaves the coroutine at the await above; reading it empty would be undefined
        // behaviour. std::move is needed because *record is not the name of a local variable, so a
        // plain co_return would copy the record.
        co_return std::move(*record);
    }

    // The client's only data member. Copying a client copies this pointer, so both copies share
    // one context. Pass it on by value to anything that may suspend, never as a reference or
    // through this.
    ContextPtr _ctx;
};

}  // namespace nas
