/*
 * Gives each discover operation its request: a path, a JSON body or query, and the choice between
 * GET and POST. The operations end in the base class's apiGet or apiPost, nearly all by way of the
 * private get() and post(), and hand back its ApiResponse. Reading does not imply GET, as several
 * lists are fetched by POST, so the verb belongs to each path. The one shared state is the
 * registered service, which must be set before instance() is called to have an effect there.
 */
#include "features/discover/core/service/discover_api_service.h"

namespace nas::discover {

namespace {

// A static inside a function is built at first use, so registering works whatever the order in
// which other static objects are set up. It starts out null, and the reference lets
// registerInstance() replace it.
std::shared_ptr<DiscoverApiService>& registeredServiceSlot() {
    static std::shared_ptr<DiscoverApiService> service;
    return service;
}

Json idBody(qint64 id) { return Json{{"id", id}}; }

// idPath("/api/pt/sites/", 7, "/test") gives "/api/pt/sites/7/test".
QString idPath(const char* prefix, qint64 id, const char* suffix) {
    return QString::fromUtf8(prefix) + QString::number(id) + QString::fromUtf8(suffix);
}

}  // namespace

std::optional<MediaRef> MediaRef::of(const Json& item) {
    // The id is the one required entry; every other field falls back to its default when missing
    // or of the wrong type.
    if (!item.is_object() || !item.contains("id") || !isJsonInt(item.at("id"))) return std::nullopt;
    MediaRef ref;
    ref.id = item.at("id").get<qint64>();
    // An empty type is treated like a missing one and leaves "movie" in place.
    if (const auto t = item.find("media_type"); t != item.end() && t->is_string() && !t->get_ref<const std::string&>().empty())
        ref.mediaType = jsonString(*t);
    // "name" is used just when "title" gave no text: an empty title with the name "Dark" gives
    // "Dark".
    for (const char* key : {"title", "name"})
        if (const auto t = item.find(key); t != item.end() && t->is_string() && ref.title.isEmpty()) ref.title = jsonString(*t);
    // An empty string is still a value here; without a string the path stays unset, and
    // createSubscription() leaves its key out.
    if (const auto p = item.find("poster_path"); p != item.end() && p->is_string()) ref.posterPath = jsonString(*p);
    return ref;
}

// With nothing registered, each call makes a separate object owned by the caller alone. The
// request coroutines hold a plain this pointer and do not prolong its life.
std::shared_ptr<DiscoverApiService> DiscoverApiService::instance() {
    if (const auto& registered = registeredServiceSlot()) return registered;
    return std::make_shared<DiscoverApiService>();
}

// Registering null returns instance() to making new objects; a service handed out earlier lives on
// with its holders.
void DiscoverApiService::registerInstance(std::shared_ptr<DiscoverApiService> service) { registeredServiceSlot() = std::move(service); }

// Path and body are taken by value so that the coroutine frame owns them; a reference to a
// caller's temporary could dangle once the request is suspended.
QCoro::Task<ApiResponse> DiscoverApiService::post(QString path, Json body) {
    co_return co_await apiPost(std::move(path), std::move(body));
}

QCoro::Task<ApiResponse> DiscoverApiService::get(QString path, Json query) {
    // The parser is named because the query is the argument after it.
    co_return co_await apiGet(std::move(path), identityParser, std::move(query));
}

// Not a coroutine itself: it returns the task of post() and moves the body into that call, so
// nothing local has to outlive the return. Most operations below work the same way.
QCoro::Task<ApiResponse> DiscoverApiService::browse(Json body) { return post("/api/discover/browse", std::move(body)); }

QCoro::Task<ApiResponse> DiscoverApiService::getCatalogs(QString code) {
    return post("/api/discover/catalogs/" + code, Json{{"force", false}});
}

// The type goes into the path and the code into the body. The "fast" key is left out unless asked
// for, not sent as false.
QCoro::Task<ApiResponse> DiscoverApiService::getDoubanCatalog(QString mediaType, QString code, bool fast) {
    Json body{{"code", code.toStdString()}, {"count", 20}};
    if (fast) body["fast"] = true;
    return post("/api/discover/douban/catalogs/" + mediaType, std::move(body));
}

QCoro::Task<ApiResponse> DiscoverApiService::enrichDouban(QList<qint64> mediaIds, QString mediaType) {
    // Starts as an array so that an empty id list is sent as [] and not as null.
    Json ids = Json::array();
    for (const qint64 id : mediaIds) ids.push_back(id);
    return post("/api/discover/douban/enrich", Json{{"media_ids", std::move(ids)}, {"media_type", mediaType.toStdString()}});
}

QCoro::Task<ApiResponse> DiscoverApiService::getDiscoverCacheStats() { return get("/api/discover/cache/stats"); }
QCoro::Task<ApiResponse> DiscoverApiService::getDiscoverSettings() { return get("/api/discover/settings"); }
QCoro::Task<ApiResponse> DiscoverApiService::getFilter() { return get("/api/pt/filter"); }
QCoro::Task<ApiResponse> DiscoverApiService::listSites() { return post("/api/pt/sites/list"); }

QCoro::Task<ApiResponse> DiscoverApiService::listVideoSources() {
    // Calls apiPost directly because post() has no way to ask for list data.
    co_return co_await apiPost(QStringLiteral("/api/video/source/list"), Json::object(), DataParser(), DataKind::List);
}

QCoro::Task<ApiResponse> DiscoverApiService::listFavorites(QString state) {
    return get("/api/pt/favorites", Json{{"state", state.toStdString()}});
}

// Sends the wanted state itself, so the caller must know which one it wants and not rely on a
// flip.
QCoro::Task<ApiResponse> DiscoverApiService::favoriteToggle(qint64 mediaId, QString mediaType, bool on) {
    return post("/api/pt/favorites/toggle", Json{{"media_id", mediaId}, {"media_type", mediaType.toStdString()}, {"on", on}});
}

QCoro::Task<ApiResponse> DiscoverApiService::ptPreview(Json body) { return post("/api/pt/downloads/preview", std::move(body)); }

QCoro::Task<ApiResponse> DiscoverApiService::ptSubmit(qint64 candidateId) {
    return post("/api/pt/downloads/submit", Json{{"candidate_id", candidateId}, {"paused", false}});
}

QCoro::Task<ApiResponse> DiscoverApiService::listTasks() { return get("/api/pt/downloads"); }
QCoro::Task<ApiResponse> DiscoverApiService::listSubscriptions() { return get("/api/pt/subscriptions"); }

QCoro::Task<ApiResponse> DiscoverApiService::createSubscription(MediaRef media) {
    Json body{{"media_id", media.id}, {"media_type", media.mediaType.toStdString()}, {"media_title", media.title.toStdString()}};
    // Added only when known, so an unset poster never appears as an empty or null entry.
    if (media.posterPath) body["poster_path"] = media.posterPath->toStdString();
    body["enabled"] = true;
    return post("/api/pt/subscriptions", std::move(body));
}

QCoro::Task<ApiResponse> DiscoverApiService::deleteSubscription(qint64 id) { return post("/api/pt/subscriptions/delete", idBody(id)); }
QCoro::Task<ApiResponse> DiscoverApiService::getGenres(QString mediaType) { return get("/api/discover/genres/" + mediaType); }

// The path puts the type before the id, the reverse of the arguments: 42 and "tv" give
// "/api/discover/media/tv/42".
QCoro::Task<ApiResponse> DiscoverApiService::getMediaDetail(qint64 id, QString mediaType) {
    return get("/api/discover/media/" + mediaType + "/" + QString::number(id));
}

QCoro::Task<ApiResponse> DiscoverApiService::searchMedia(QString keyword) {
    return post("/api/discover/media/search", Json{{"keyword", keyword.toStdString()}});
}

QCoro::Task<ApiResponse> DiscoverApiService::setDiscoverSettings(Json body) { return post("/api/discover/settings", std::move(body)); }
// Sends an empty body, so values typed in a form do not travel with this test, whereas
// testDouban() brings its cookie along.
QCoro::Task<ApiResponse> DiscoverApiService::testDiscoverSettings() { return post("/api/discover/settings/test"); }

// The cookie's key is sent even when the text is empty, unlike in settingsMapOf.
QCoro::Task<ApiResponse> DiscoverApiService::testDouban(QString cookie) {
    return post("/api/discover/douban/test", Json{{"douban_cookie", cookie.toStdString()}});
}

QCoro::Task<ApiResponse> DiscoverApiService::setFilter(Json body) { return post("/api/pt/filter", std::move(body)); }
QCoro::Task<ApiResponse> DiscoverApiService::addSite(Json body) { return post("/api/pt/sites/add", std::move(body)); }

QCoro::Task<ApiResponse> DiscoverApiService::updateSiteCredentials(qint64 siteId, QString token) {
    return post("/api/pt/sites/credentials", Json{{"id", siteId}, {"token", token.toStdString()}});
}

QCoro::Task<ApiResponse> DiscoverApiService::deleteSite(qint64 siteId) { return post("/api/pt/sites/delete", idBody(siteId)); }
// The id travels in the path with an empty body, while deleteSite() puts it in the body.
QCoro::Task<ApiResponse> DiscoverApiService::testSite(qint64 siteId) { return post(idPath("/api/pt/sites/", siteId, "/test")); }

QCoro::Task<ApiResponse> DiscoverApiService::taskAction(qint64 taskId, QString action, Json body) {
    // The default body is a null value, and passing it on would bypass post()'s own default of an
    // empty object, so anything that is not an object is replaced here. Task 42 with the action
    // "pause" goes to "/api/pt/downloads/42/pause".
    return post(idPath("/api/pt/downloads/", taskId, "/") + action, body.is_object() ? std::move(body) : Json::object());
}

QCoro::Task<ApiResponse> DiscoverApiService::syncTaskStatus() { return post("/api/pt/downloads/sync-status"); }
QCoro::Task<ApiResponse> DiscoverApiService::favoriteScan() { return post("/api/pt/favorites/scan"); }

// The flag comes before the id. Both types convert to each other silently, so swapped arguments
// would still compile.
QCoro::Task<ApiResponse> DiscoverApiService::updateSubscription(bool enabled, qint64 id) {
    return post("/api/pt/subscriptions/update", Json{{"id", id}, {"enabled", enabled}});
}

QCoro::Task<ApiResponse> DiscoverApiService::listFeeds() { return post("/api/rss/feeds/list"); }
QCoro::Task<ApiResponse> DiscoverApiService::addFeed(Json body) { return post("/api/rss/feeds/add", std::move(body)); }
QCoro::Task<ApiResponse> DiscoverApiService::deleteFeed(qint64 feedId) { return post("/api/rss/feeds/delete", idBody(feedId)); }
QCoro::Task<ApiResponse> DiscoverApiService::refreshFeed(qint64 feedId) { return post(idPath("/api/rss/feeds/", feedId, "/refresh")); }

QCoro::Task<ApiResponse> DiscoverApiService::setFeedSettings(qint64 feedId, std::optional<bool> autoDownload,
                                                             std::optional<bool> immediate) {
    Json body = idBody(feedId);
    // Tests whether a choice was given, not its value: false is sent, an unset one is left out.
    // Feed 5 with just immediate set to true sends {"id": 5, "immediate": true}.
    if (autoDownload) body["auto_download"] = *autoDownload;
    if (immediate) body["immediate"] = *immediate;
    return post("/api/rss/feeds/settings", std::move(body));
}

// Passes an empty object as the query, where the calls without one pass null.
QCoro::Task<ApiResponse> DiscoverApiService::listDownloadedLedger() { return get("/api/rss/downloaded", Json::object()); }
QCoro::Task<ApiResponse> DiscoverApiService::deleteLedgerItem(qint64 id) { return post("/api/rss/downloaded/delete", idBody(id)); }
// Names no item, in contrast to deleteLedgerItem(), which sends a single id.
QCoro::Task<ApiResponse> DiscoverApiService::clearLedger() { return post("/api/rss/downloaded/clear"); }

}  // namespace nas::discover
