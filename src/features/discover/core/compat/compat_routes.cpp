// The route table of the discover adapter: one old request, one typed call.
#include "features/discover/core/compat/compat_api.h"

#include "core/api_session.h"
#include "nas_core/api/client.h"
#include "nas_core/i18n.h"
#include "nas_core/api/models/discover.h"
#include "nas_core/api/models/pt.h"

#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace nas::discover {

namespace {

// Translates a request of the old shape (method, path, JSON body, query) into a typed ApiClient
// call and maps the answer back to the old keys. CompatApi::send walks the routes() table in
// order, and the first Route that matches puts the variable part of the path into a RouteCall. The
// handler coroutine takes that call by value, so body, query and client stay alive in its frame
// across each co_await. Handlers read old keys through tolerant helpers, and what they or the
// client throw reaches the caller of send, except where genres and settingsGet catch it. A request
// without a route gets the empty list answer.
struct RouteCall {
    std::shared_ptr<const ApiClient> api;
    QString path;
    QString rest;          // the path after a prefix route's prefix
    QStringList groups;    // groups of a pattern route (group 1 first)
    Json body;
    Json query;
};

using Handler = QCoro::Task<Json> (*)(RouteCall);

// Exact and Prefix routes read only `paths`, Pattern routes only `pattern`. The helpers exact(),
// prefix() and pattern() fill the fields by position, so a change to the field order must be made
// there as well.
struct Route {
    enum Kind { Exact, Prefix, Pattern } kind;
    const char* method;  // nullptr: any method
    QStringList paths;   // exact paths, or the one prefix
    QRegularExpression pattern;
    Handler handler;

    // Writes into `call` only when the route matches, so send can hand the same RouteCall to one
    // route after another. The method is compared with case: "get" does not match a "GET" route.
    bool matches(const QString& m, const QString& path, RouteCall& call) const {
        if (method && m != QLatin1String(method)) return false;
        switch (kind) {
        case Exact:
            return paths.contains(path);
        case Prefix:
            if (!path.startsWith(paths.front())) return false;
            // For the prefix "/api/discover/genres/" the path "/api/discover/genres/tv" leaves
            // "tv". A path that ends at the prefix leaves an empty text, which the handler has to
            // cope with.
            call.rest = path.mid(paths.front().size());
            return true;
        case Pattern: {
            const auto match = pattern.match(path);
            if (!match.hasMatch()) return false;
            // The first captured text is the whole match, so it is dropped:
            // "/api/pt/downloads/12/pause" gives {"12", "pause"}, and index 0 is the regex's group
            // 1.
            call.groups = match.capturedTexts().mid(1);
            return true;
        }
        }
        return false;
    }
};

using C = CompatApi;

// Gives a missing key, a JSON null and a map that is no object the same result, a shared null. The
// reference points into `map` otherwise, so `map` must outlive it; do not keep the result of a
// call on a temporary.
const Json& at(const Json& map, const char* key) {
    static const Json null;
    if (!map.is_object()) return null;
    const auto it = map.find(key);
    return it == map.end() ? null : *it;
}

// Only null or missing becomes nullopt. An empty text stays a present, empty value, unlike with
// _nullableStr, so callers that must not send blanks test for that themselves.
std::optional<QString> opt(const Json& value) {
    if (value.is_null()) return std::nullopt;
    return C::_text(value);
}

// Keeps the length and order of the list: a null element becomes an empty text. Anything that is
// not a list gives an empty result without an error; requireList is the strict counterpart.
QStringList textsOf(const Json& list) {
    QStringList out;
    if (list.is_array())
        for (const auto& element : list) out << C::_text(element);
    return out;
}

Json jsonTexts(const QStringList& texts) {
    Json out = Json::array();
    for (const QString& t : texts) out.push_back(jsonOf(t));
    return out;
}

// A list the old body must carry as a list; anything else fails the request.
const Json& requireList(const Json& value, const char* key) {
    if (!value.is_array()) throw std::invalid_argument(std::string(key) + " must be a list");
    return value;
}

// Splits an old code into the kind and media type that discoverCatalog takes: "trending_tv_day"
// becomes "trending_day" for "tv". It returns the one static map, which lets catalogs() compare an
// iterator from one call with end() from another.
const std::map<QString, std::pair<QString, QString>>& catalogCodes() {
    static const std::map<QString, std::pair<QString, QString>> codes = {
        {"trending_day", {"trending_day", "movie"}},  {"trending_week", {"trending_week", "movie"}},
        {"trending_tv_day", {"trending_day", "tv"}},  {"trending_tv_week", {"trending_week", "tv"}},
        {"popular_movie", {"popular", "movie"}},      {"popular_tv", {"popular", "tv"}},
        {"top_rated_movie", {"top_rated", "movie"}},  {"top_rated_tv", {"top_rated", "tv"}},
        {"upcoming", {"upcoming", "movie"}},          {"on_the_air", {"on_air", "tv"}},
    };
    return codes;
}

// The film service's genre ids with their names in the interface's language, read at each call.
Json builtInGenres(const QString& media) {
    using Genre = std::pair<int, const char*>;
    // The second member is the tail of a translation key, not a display name: "comedy" is looked
    // up as "discover.genre.comedy". A new entry needs a text under that key.
    static const Genre tv[] = {{10759, "actionAdventure"}, {16, "animation"}, {35, "comedy"}, {80, "crime"}, {99, "documentary"},
                               {18, "drama"}, {10751, "family"}, {9648, "mystery"}, {10764, "reality"}, {10765, "scifiFantasy"}};
    static const Genre movie[] = {{28, "action"}, {12, "adventure"}, {16, "animation"}, {35, "comedy"}, {80, "crime"}, {99, "documentary"},
                                  {18, "drama"}, {10751, "family"}, {14, "fantasy"}, {27, "horror"}, {9648, "mystery"}, {10749, "romance"},
                                  {878, "scifi"}, {53, "thriller"}, {10752, "war"}, {37, "western"}};
    Json list = Json::array();
    const auto add = [&list](const Genre& g) {
        list.push_back(Json{{"id", g.first}, {"name", nas::tr(QStringLiteral("discover.genre.") + QLatin1String(g.second)).toStdString()}});
    };
    // Any media type other than exactly "tv", an empty one included, gets the film list.
    if (media == QLatin1String("tv")) {
        for (const Genre& g : tv) add(g);
    } else {
        for (const Genre& g : movie) add(g);
    }
    return list;
}

Json catalogTail(const DiscoverCatalogResponse& answer) {
    const Json json = answer.toJson();
    return C::_listResponse(json, answer.page, answer.totalPages);
}

// ---- /api/discover/ ----

QCoro::Task<Json> catalogs(RouteCall c) {
    // An unknown or empty code is not an error: it falls back to the day's trending films. The
    // pair is copied out of the map, and only page 1 is requested, since the old path carries no
    // page number.
    const auto it = catalogCodes().find(c.rest);
    const auto [kind, media] = it == catalogCodes().end() ? std::pair<QString, QString>("trending_day", "movie") : it->second;
    const DiscoverCatalogResponse answer = co_await c.api->discoverCatalog(kind, media, 1);
    co_return catalogTail(answer);
}

// Asks the server first and uses its list only if "items" is a non-empty array. A failed call, a
// missing list and an empty list all end at the built-in genres, so a failing server call does not
// fail this request.
QCoro::Task<Json> genres(RouteCall c) {
    const QString media = c.rest;
    try {
        const Json answer = co_await c.api->discoverGenres(media);
        const Json& items = at(answer, "items");
        if (items.is_array() && !items.empty()) co_return Json{{"media_type", media.toStdString()}, {"items", items}};
    } catch (...) {
        // The built-in genres below serve instead.
    }
    co_return Json{{"media_type", media.toStdString()}, {"items", builtInGenres(media)}};
}

// Each filter stays unset unless the body carries a usable value. Several keys are accepted in
// snake_case and camelCase, with the snake_case one winning when both are set.
QCoro::Task<Json> browse(RouteCall c) {
    const Json& b = c.body;
    const QString media = C::_str(C::_either(b, "media_type", "mediaType"), "movie");
    const qint64 page = C::_int(at(b, "page"), 1);
    std::optional<QString> genre;
    // Several genres travel as one text: [28, 12] becomes "28|12". _either returns a copy, so
    // `ids` is held by value here and dies with the if statement.
    if (const Json ids = C::_either(b, "genre_ids", "genreIds"); ids.is_array() && !ids.empty())
        genre = textsOf(ids).join(QLatin1Char('|'));
    std::optional<QString> language;
    // At most the first three languages are sent, joined by commas: ["zh", "en", "ja", "ko"]
    // becomes "zh,en,ja".
    if (const Json& langs = at(b, "languages"); langs.is_array() && !langs.empty())
        language = textsOf(langs).mid(0, 3).join(QLatin1Char(','));
    const QString sort = C::_str(C::_either(b, "sort_by", "sortBy"), "popularity.desc");
    std::optional<QString> country;
    // The country may come as a list or as a text with bars. _firstOf takes the first non-empty
    // element and section() cuts at the first bar, so both ["US", "GB"] and "US|GB" give "US".
    if (const QString first = C::_firstOf(C::_either(b, "country", "origin_country")).section(QLatin1Char('|'), 0, 0);
        !first.isEmpty())
        country = first;
    // A text that is no number throws here and fails the request, whereas the year fields below go
    // through _intOrNull and are simply left unset.
    const auto minVote = C::_doubleOrNull(C::_either(b, "min_vote", "minVote"));
    const QString kind = QStringLiteral("popular");
    // The optional filters are passed by position, and the three years share one type, so the
    // compiler would not notice a swap of year, year_from and year_to.
    const DiscoverCatalogResponse answer =
        co_await c.api->discoverCatalog(kind, media, page, genre, C::_intOrNull(at(b, "year")),
                                        C::_intOrNull(C::_either(b, "year_from", "yearFrom")),
                                        C::_intOrNull(C::_either(b, "year_to", "yearTo")), language, sort, country, minVote);
    co_return catalogTail(answer);
}

QCoro::Task<Json> mediaSearch(RouteCall c) {
    const DiscoverCatalogResponse answer = co_await c.api->discoverSearch(C::_str(at(c.body, "keyword")), opt(at(c.body, "media_type")));
    co_return catalogTail(answer);
}

QCoro::Task<Json> mediaDetail(RouteCall c) {
    // The rest has the form type/id: "movie/603" gives type "movie" and id 603, and further
    // segments are ignored. Without an id the empty list answer is returned and no request is
    // sent.
    const QStringList parts = c.rest.split(QLatin1Char('/'));
    if (parts.size() < 2 || parts[1].isEmpty()) co_return C::_empty();
    bool ok = false;
    const qint64 id = parts[1].toLongLong(&ok);
    // An id that does not parse as a whole number is sent as 0, which leaves the answer to the
    // server.
    const DiscoverDetailResponse answer = co_await c.api->discoverDetail(ok ? id : 0, parts[0]);
    co_return C::_detail(answer);
}

// Joins two reads into one old-style object. A failure of the main settings fails the request,
// while a failure of the cookie settings leaves `douban` null, which the is_object test below
// turns into an empty cookie.
QCoro::Task<Json> settingsGet(RouteCall c) {
    const DiscoverSettings settings = co_await c.api->discoverSettingsGet();
    Json douban;
    try {
        douban = co_await c.api->discoverDoubanSettingsGet();
    } catch (...) {
        // A server without these settings: their defaults below serve.
    }
    const Json s = settings.toJson();
    // Replaces only null or missing fields; a present value passes through with its own JSON type,
    // even if it is an empty text. The lambda refers to `s` and must not outlive it.
    auto textOf = [&s](const char* key, const char* fallback) {
        const Json& v = at(s, key);
        return v.is_null() ? Json(fallback) : v;
    };
    Json out = Json::object();
    out["token_configured"] = at(s, "apiKeyConfigured").is_null() ? Json(false) : at(s, "apiKeyConfigured");
    out["token"] = "";  // the key itself stays on the server
    out["api_url"] = textOf("baseUrl", "");
    out["language"] = textOf("language", "zh-CN");
    out["image_base_url"] = textOf("imageBase", "");
    out["proxy_effective"] = textOf("proxyUrl", "");
    out["rating_provider"] = textOf("ratingProvider", "tmdb");
    out["douban_cookie"] = douban.is_object() && !at(douban, "cookie").is_null() ? at(douban, "cookie") : Json("");
    co_return out;
}

// Blank and missing texts both become unset fields through _nullableStr. The general settings are
// saved before the cookie, so when the cookie call throws, the caller sees a failure although the
// first part was already sent and accepted.
QCoro::Task<Json> settingsSet(RouteCall c) {
    const Json& b = c.body;
    DiscoverSettingsBody body;
    body.apiKey = C::_nullableStr(at(b, "token"));
    body.baseUrl = C::_nullableStr(at(b, "api_url"));
    body.language = C::_nullableStr(at(b, "language"));
    body.imageBase = C::_nullableStr(at(b, "image_base_url"));
    body.ratingProvider = C::_nullableStr(at(b, "rating_provider"));
    co_await c.api->discoverSettingsSet(body);
    // A cookie that did not reach the server fails the save: the user would believe it stored.
    if (b.is_object() && b.contains("douban_cookie")) {
        // The test above uses contains, not _has, so a key that is present with null or an empty
        // text still leads to this call. Only a body without the key skips it.
        Json cookie{{"cookie", C::_str(at(b, "douban_cookie")).toStdString()}};
        co_await c.api->discoverDoubanSettings(std::move(cookie));
    }
    co_return Json{{"ok", true}};
}

QCoro::Task<Json> settingsTest(RouteCall c) { co_return co_await c.api->discoverSettingsTest(); }
QCoro::Task<Json> cacheStats(RouteCall c) { co_return co_await c.api->discoverCacheStats(); }

// No "media_ids" means an empty list, but a value that is not a list throws. Elements that are no
// whole numbers become 0, so the count is kept: ["12", 7, "x"] is sent as [12, 7, 0].
QCoro::Task<Json> doubanEnrich(RouteCall c) {
    Json ids = Json::array();
    if (const Json& list = at(c.body, "media_ids"); !list.is_null())
        for (const auto& id : requireList(list, "media_ids")) ids.push_back(C::_int(id, 0));
    Json body{{"mediaIds", std::move(ids)}, {"mediaType", C::_str(at(c.body, "media_type"), "movie").toStdString()}};
    co_return co_await c.api->discoverDoubanEnrich(std::move(body));
}

QCoro::Task<Json> doubanTest(RouteCall c) {
    Json body{{"cookie", C::_str(at(c.body, "douban_cookie")).toStdString()}};
    co_return co_await c.api->discoverDoubanTest(std::move(body));
}

QCoro::Task<Json> doubanCatalogs(RouteCall c) {
    // "fast" counts only as the JSON value true. The text "true" and the number 1 compare unequal
    // to it and are sent as false; the other on/off flags compared with Json(true) follow the same
    // rule.
    Json body{{"code", C::_str(at(c.body, "code"), "hot").toStdString()},
              {"count", C::_int(at(c.body, "count"), 20)},
              {"fast", at(c.body, "fast") == Json(true)}};
    const Json answer = co_await c.api->discoverDoubanCatalogs(c.rest, std::move(body));
    co_return C::_listResponse(answer);
}

// ---- /api/pt/ ----

QCoro::Task<Json> siteList(RouteCall c) { co_return C::reshapedList(co_await c.api->ptSiteList(), &C::siteRow); }

// The stored kind of a site, so that an update that names no kind keeps it.
QCoro::Task<std::optional<QString>> storedSiteKind(const ApiClient& api, QString rawId) {
    // Reads the whole site list and compares ids as text, so a numeric 5 and the text "5" are
    // equal. A row without a kind is passed over. `rawId` is taken by value because the coroutine
    // is suspended here before it is used; `api` stays alive through the caller's RouteCall.
    const Json sites = co_await api.ptSiteList();
    for (const auto& row : C::_itemsOf(sites))
        if (C::_text(at(row, "id")) == rawId && !at(row, "kind").is_null()) co_return C::_text(at(row, "kind"));
    co_return std::nullopt;
}

// Builds the body from the fields that carry a value, so blank name, address, cookie, token and
// user agent are left out instead of being sent as empty texts. "kind" is the exception and is
// sent each time.
QCoro::Task<Json> siteUpsert(RouteCall c) {
    const Json& b = c.body;
    Json body = Json::object();
    if (const QString name = C::_str(at(b, "name")); !name.isEmpty()) body["name"] = name.toStdString();
    QString baseUrl;
    // The first non-blank address wins, in the order written. If all are blank, the last
    // assignment leaves baseUrl empty and the key is omitted.
    for (const char* key : {"web_base_url", "api_base_url", "base_url"})
        if (baseUrl = C::_str(at(b, key)).trimmed(); !baseUrl.isEmpty()) break;
    if (!baseUrl.isEmpty()) body["baseUrl"] = baseUrl.toStdString();
    QString kind = C::_str(at(b, "adapter_type"));
    // The address outranks the named type: one that contains the marker makes the site "mteam"
    // even if the body says otherwise.
    if (kind != QLatin1String("mteam") && baseUrl.contains(C::kMteamDomainMarker)) kind = QStringLiteral("mteam");
    // The stored kind costs an extra request, so it is read only for an update that names no type
    // and whose address did not settle it. Without this step the next line would turn such a site
    // into "nexusphp".
    if (kind.isEmpty() && C::_has(b, "id")) kind = (co_await storedSiteKind(*c.api, C::_rawId(at(b, "id")))).value_or(QString());
    body["kind"] = kind == QLatin1String("mteam") ? "mteam" : "nexusphp";
    if (const auto cookie = opt(at(b, "cookie")); cookie && !cookie->isEmpty()) body["cookie"] = cookie->toStdString();
    if (const QString token = C::_str(at(b, "token")); !token.isEmpty()) body["apiKey"] = token.toStdString();
    if (const auto ua = opt(at(b, "user_agent")); ua && !ua->isEmpty()) body["userAgent"] = ua->toStdString();
    // Unreadable text takes the default and numbers are forced into the range: 12000 becomes 9999,
    // and "abc" becomes 100. The timeout below works alike, where 500 becomes 1000.
    if (C::_has(b, "priority")) body["priority"] = std::clamp<qint64>(C::_int(at(b, "priority"), 100), 0, 9999);
    if (C::_has(b, "timeout_ms")) body["timeoutMs"] = std::clamp<qint64>(C::_int(at(b, "timeout_ms"), 20000), 1000, 60000);
    if (C::_has(b, "id")) body["id"] = C::_rawId(at(b, "id")).toStdString();
    co_return co_await c.api->ptSiteUpsert(std::move(body));
}

// _rawId turns a number from the id table back into the server's own id before it leaves. A
// missing id is sent as an empty text, not left out.
Json idBody(const Json& b) { return Json{{"id", C::_rawId(at(b, "id")).toStdString()}}; }

QCoro::Task<Json> siteDelete(RouteCall c) { co_return co_await c.api->ptSiteDelete(idBody(c.body)); }
// value(0) gives an empty text instead of an out-of-range access should the route's pattern ever
// lose its group.
QCoro::Task<Json> siteTest(RouteCall c) { co_return co_await c.api->ptSiteTest(C::_pathId(c.groups.value(0))); }

QCoro::Task<Json> downloadPreview(RouteCall c) {
    const Json& b = c.body;
    Json body{{"keyword", C::_str(C::_either(b, "keyword", "title")).toStdString()}};
    // `b` is const, and operator[] on a const object requires that the key exists. Each use of
    // b["..."] in this and the later handlers must therefore stay behind its _has or at() test.
    if (C::_has(b, "original_title")) body["originalTitle"] = b["original_title"];
    if (C::_has(b, "year")) body["year"] = b["year"];
    if (C::_has(b, "season")) body["season"] = C::_int(b["season"], 0);
    if (C::_has(b, "media_id")) body["mediaId"] = C::_int(b["media_id"], 0);
    if (C::_has(b, "media_type")) body["mediaType"] = b["media_type"];
    const Json answer = co_await c.api->ptDownloadPreview(std::move(body));
    // Returns a copy, never a reference, because one branch is a temporary empty array. The loop
    // below can thus iterate over the returned value directly.
    auto listOf = [&answer](const char* key) { return at(answer, key).is_array() ? at(answer, key) : Json::array(); };
    // Candidates keep their own keys and gain the snake_case ones the result lists read ("candidate_id").
    Json candidates = Json::array();
    // Elements that are no objects have no keys to convert and are passed on as they are, so no
    // candidate is dropped.
    for (const auto& row : listOf("items")) candidates.push_back(row.is_object() ? C::_withSnakeKeys(row) : row);
    co_return Json{{"items", std::move(candidates)},
                   {"excluded", listOf("excluded")},
                   {"sites", listOf("sites")},
                   {"keyword", at(answer, "keyword").is_null() ? Json("") : at(answer, "keyword")},
                   {"selected", at(answer, "selected")},
                   {"reason", at(answer, "reason").is_null() ? Json("") : at(answer, "reason")}};
}

// "candidate_id" is a plain number, while "rss_entry_id" goes through the id table because the
// entry may be known to the pages by a number only. "paused" is sent each time and is false unless
// the body holds JSON true.
QCoro::Task<Json> downloadSubmit(RouteCall c) {
    const Json& b = c.body;
    Json body = Json::object();
    if (C::_has(b, "candidate_id")) body["candidateId"] = C::_int(b["candidate_id"], 0);
    if (C::_has(b, "rss_entry_id")) body["rssEntryId"] = C::_rawId(b["rss_entry_id"]).toStdString();
    if (C::_has(b, "save_path")) body["savePath"] = C::_text(b["save_path"]).toStdString();
    body["paused"] = at(b, "paused") == Json(true);
    co_return co_await c.api->ptDownloadSubmit(std::move(body));
}

QCoro::Task<Json> downloadSync(RouteCall c) { co_return co_await c.api->ptDownloadSyncStatus(); }
QCoro::Task<Json> downloads(RouteCall c) { co_return C::_ensureItems(co_await c.api->ptDownloads()); }

QCoro::Task<Json> downloadAction(RouteCall c) {
    // The old word "delete" is called "remove" in the new call, so both paths end in the same
    // action. The other words pass unchanged; the route's pattern admits only the five it lists.
    const QString action = c.groups.value(1) == QLatin1String("delete") ? QStringLiteral("remove") : c.groups.value(1);
    Json body{{"id", C::_pathId(c.groups.value(0)).toStdString()}, {"action", action.toStdString()}};
    co_return co_await c.api->ptDownloadAction(std::move(body));
}

QCoro::Task<Json> subscriptionList(RouteCall c) {
    co_return C::reshapedList(co_await c.api->ptSubscriptionList(), &C::subscriptionRow);
}

// The stored title of a subscription, so that an update that names none keeps it.
QCoro::Task<QString> storedSubscriptionTitle(const ApiClient& api, QString rawId) {
    // Compares ids as text over the whole list and reads the title under either spelling. If no
    // row has the id, the result is an empty text, not an error.
    const Json list = co_await api.ptSubscriptionList();
    for (const auto& row : C::_itemsOf(list))
        if (C::_text(at(row, "id")) == rawId) co_return C::_text(C::_either(row, "mediaTitle", "media_title"));
    co_return QString();
}

// Shared by create and update. "enabled" is true unless the body holds JSON false, so a missing
// key, null or the text "false" all send true, on an update as well.
void putTitleAndEnabled(Json& body, const Json& b, const QString& title) {
    body["mediaTitle"] = title.toStdString();
    body["enabled"] = at(b, "enabled") != Json(false);
}

// Create and update end in the same upsert call; what tells them apart is the "id", which is not
// set here.
QCoro::Task<Json> subscriptionCreate(RouteCall c) {
    const Json& b = c.body;
    Json body = Json::object();
    if (C::_has(b, "media_id")) body["mediaId"] = C::_int(b["media_id"], 0);
    if (C::_has(b, "media_type")) body["mediaType"] = b["media_type"];
    if (C::_has(b, "rule_id")) body["ruleId"] = C::_rawId(b["rule_id"]).toStdString();
    if (C::_has(b, "poster_path")) body["posterPath"] = b["poster_path"];
    putTitleAndEnabled(body, b, C::_str(C::_either(b, "media_title", "title")));
    co_return co_await c.api->ptSubscriptionUpsert(std::move(body));
}

QCoro::Task<Json> subscriptionUpdate(RouteCall c) {
    const Json& b = c.body;
    const QString rawId = C::_rawId(at(b, "id"));
    Json body{{"id", rawId.toStdString()}};
    if (C::_has(b, "media_id")) body["mediaId"] = C::_int(b["media_id"], 0);
    if (C::_has(b, "rule_id")) body["ruleId"] = C::_rawId(b["rule_id"]).toStdString();
    QString title = C::_str(C::_either(b, "media_title", "title"));
    // This extra read happens only if the request brings no title. It has to come before
    // putTitleAndEnabled, which writes "mediaTitle" even when the title is empty.
    if (title.isEmpty()) title = co_await storedSubscriptionTitle(*c.api, rawId);
    putTitleAndEnabled(body, b, title);
    co_return co_await c.api->ptSubscriptionUpsert(std::move(body));
}

QCoro::Task<Json> subscriptionDelete(RouteCall c) { co_return co_await c.api->ptSubscriptionDelete(idBody(c.body)); }
QCoro::Task<Json> ruleList(RouteCall c) { co_return C::_ensureItems(co_await c.api->ptRuleList()); }

// Serves both the add and the update path. Apart from the name, which has a default, a field is
// sent only if the body has it.
QCoro::Task<Json> ruleUpsert(RouteCall c) {
    const Json& b = c.body;
    Json body{{"name", C::_str(at(b, "name"), QStringLiteral("规则")).toStdString()}};
    if (C::_has(b, "id")) body["id"] = C::_rawId(b["id"]).toStdString();
    if (C::_has(b, "enabled")) body["enabled"] = b["enabled"] == Json(true);
    if (C::_has(b, "priority")) body["priority"] = C::_int(b["priority"], 100);
    for (const char* key : {"quality", "hdr"})
        if (C::_has(b, key)) body[key] = C::_text(b[key]).toStdString();
    // An empty array passes this test and is sent, so a caller can name an empty list; a missing
    // key or a value of another type sends nothing.
    if (at(b, "resolution_order").is_array()) body["resolutionOrder"] = jsonTexts(textsOf(b["resolution_order"]));
    if (at(b, "audio_langs").is_array()) body["audioLangs"] = jsonTexts(textsOf(b["audio_langs"]));
    if (C::_has(b, "min_seeders")) body["minSeeders"] = C::_int(b["min_seeders"], 0);
    if (C::_has(b, "max_size_bytes")) body["maxSizeBytes"] = C::_int(b["max_size_bytes"], 0);
    if (at(b, "excluded_keywords").is_array()) body["excludedKeywords"] = jsonTexts(textsOf(b["excluded_keywords"]));
    // The route accepts exactly two paths, so whatever does not end in "/add" is the update. A
    // third path added to that route would land in ptRuleUpdate.
    if (c.path.endsWith(QLatin1String("/add"))) co_return co_await c.api->ptRuleAdd(std::move(body));
    co_return co_await c.api->ptRuleUpdate(std::move(body));
}

QCoro::Task<Json> ruleDelete(RouteCall c) { co_return co_await c.api->ptRuleDelete(idBody(c.body)); }

QCoro::Task<Json> favoriteList(RouteCall c) {
    co_return C::reshapedList(co_await c.api->ptFavoriteList(opt(at(c.query, "state"))), &C::favoriteRow);
}

QCoro::Task<Json> favoriteToggle(RouteCall c) {
    DiscoverFavoriteBody body;
    body.id = C::_int(at(c.body, "media_id"), 0);
    // Anything but "tv" is treated as a film, a missing type included. The fixed answer below is
    // reached only if the call did not throw.
    body.mediaType = C::_str(at(c.body, "media_type"), "movie") == QLatin1String("tv") ? QStringLiteral("tv") : QStringLiteral("movie");
    body.favorite = at(c.body, "on") == Json(true);
    co_await c.api->discoverFavoriteSet(body);
    co_return Json{{"ok", true}};
}

QCoro::Task<Json> favoriteScan(RouteCall c) { co_return co_await c.api->ptFavoriteScan(); }

QCoro::Task<Json> filterGet(RouteCall c) {
    const PtDownloadSettingsResponse answer = co_await c.api->ptDownloadSettingsGet();
    co_return C::_filterOf(answer);
}

// Keeps "not named" apart from "named as empty": a missing or null key gives nullopt, [] gives a
// present empty vector. Any other type throws through requireList.
std::optional<std::vector<QString>> textVector(const Json& b, const char* key) {
    if (!C::_has(b, key)) return std::nullopt;
    const QStringList texts = textsOf(requireList(b.at(key), key));
    return std::vector<QString>(texts.begin(), texts.end());
}

// Accepts JSON numbers only, so the text "5" gives nullopt, unlike with _intOrNull. A fraction is
// cut toward zero: 12.9 becomes 12.
std::optional<qint64> wholeOf(const Json& value) {
    if (!value.is_number()) return std::nullopt;
    if (isJsonInt(value)) return value.get<qint64>();
    return qint64(value.get<double>());
}

// Library of a folder; a failed lookup fails the save instead of clearing the library silently.
QCoro::Task<std::optional<QString>> libraryOf(const Json& b, const char* idKey, const char* pathKey) {
    // The id key wins by being present, even with null, which gives a present empty text and skips
    // the lookup. `b` is a reference into the awaiting caller's frame, so the caller must await
    // this directly.
    if (b.is_object() && b.contains(idKey)) co_return C::_text(b.at(idKey));
    const Json path = at(b, pathKey);
    co_return co_await C::_libraryIdForPath(path);
}

QCoro::Task<Json> filterSet(RouteCall c) {
    const Json& b = c.body;
    PtDownloadSettingsBody body;
    // Both libraries are resolved before anything is saved, so a failed lookup leaves the stored
    // settings untouched. Each one given by a non-blank path reads the source list once.
    body.movieLibraryId = co_await libraryOf(b, "movie_library_id", "movie_save_path");
    body.tvLibraryId = co_await libraryOf(b, "tv_library_id", "tv_save_path");
    if (C::_has(b, "site_ids")) {
        std::vector<QString> ids;
        // Each id passes through the id table, so numbers handed to the pages become the server's
        // ids again. An empty list is sent as empty; a missing key leaves siteIds unset.
        for (const auto& id : requireList(b.at("site_ids"), "site_ids")) ids.push_back(C::_rawId(id));
        body.siteIds = std::move(ids);
    }
    body.quality = C::_nullableStr(at(b, "quality"));
    body.hdr = C::_nullableStr(at(b, "hdr"));
    body.audioLangs = textVector(b, "audio_langs");
    body.maxSizeBytes = wholeOf(at(b, "max_size_bytes"));
    body.minSeeders = wholeOf(at(b, "min_seeders"));
    body.excludedKeywords = textVector(b, "excluded_keywords");
    body.scanIntervalMin = wholeOf(C::_either(b, "scan_interval_minutes", "scan_interval_min"));
    // Only a real boolean sets the switch; a text or number leaves it unset instead of counting as
    // false.
    if (at(b, "auto_download").is_boolean()) body.autoDownload = at(b, "auto_download").get<bool>();
    const PtDownloadSettingsResponse answer = co_await c.api->ptDownloadSettingsSet(body);
    co_return C::_filterOf(answer);
}

// ---- /api/rss/ ----

QCoro::Task<Json> feedList(RouteCall c) { co_return C::_ensureItems(co_await c.api->rssListFeeds()); }

// The old "name" becomes "title" in the new call. Name and path are left out when blank, but the
// address is sent even if it is empty, which leaves its refusal to the server.
QCoro::Task<Json> feedAdd(RouteCall c) {
    const Json& b = c.body;
    Json body{{"url", C::_str(at(b, "url")).toStdString()}};
    if (const QString name = C::_str(at(b, "name")); !name.isEmpty()) body["title"] = name.toStdString();
    if (const QString path = C::_str(at(b, "save_path")); !path.isEmpty()) body["savePath"] = path.toStdString();
    if (at(b, "immediate").is_boolean()) body["immediate"] = at(b, "immediate");
    co_return co_await c.api->rssAddFeed(std::move(body));
}

QCoro::Task<Json> feedDelete(RouteCall c) { co_return co_await c.api->rssRemoveFeed(idBody(c.body)); }

QCoro::Task<Json> feedRefresh(RouteCall c) {
    // This call names the feed "feedId", whereas the other feed calls here use "id".
    Json body{{"feedId", C::_pathId(c.groups.value(0)).toStdString()}};
    co_return co_await c.api->rssRefresh(std::move(body));
}

QCoro::Task<Json> feedAutoDownload(RouteCall c) {
    Json body{{"id", C::_pathId(c.groups.value(0)).toStdString()}, {"enabled", at(c.body, "enabled") == Json(true)}};
    co_return co_await c.api->rssFeedAutoDownload(std::move(body));
}

QCoro::Task<Json> feedSettings(RouteCall c) {
    const Json& b = c.body;
    Json body = idBody(b);
    // A flag that is missing or null is not sent, so changing one does not also send a value for
    // the other.
    if (C::_has(b, "auto_download")) body["autoDownload"] = b["auto_download"] == Json(true);
    if (C::_has(b, "immediate")) body["immediate"] = b["immediate"] == Json(true);
    co_return co_await c.api->rssFeedSettings(std::move(body));
}

QCoro::Task<Json> feedEntries(RouteCall c) {
    // Query values may be texts: a limit of "50" is read as 50, and one that is no whole number is
    // left unset.
    const Json answer = co_await c.api->rssItems(opt(at(c.query, "feedId")), C::_intOrNull(at(c.query, "limit")), opt(at(c.query, "state")));
    co_return C::reshapedList(answer, &C::feedEntryRow);
}

QCoro::Task<Json> feedEntryAction(RouteCall c) {
    Json body{{"id", C::_pathId(c.groups.value(0)).toStdString()}, {"action", c.groups.value(1).toStdString()}};
    co_return co_await c.api->rssEntryAction(std::move(body));
}

QCoro::Task<Json> ledgerList(RouteCall c) {
    const Json answer = co_await c.api->rssDownloadedList(opt(at(c.query, "keyword")), C::_intOrNull(at(c.query, "limit")));
    co_return C::reshapedList(answer, &C::ledgerRow);
}

QCoro::Task<Json> ledgerDelete(RouteCall c) { co_return co_await c.api->rssDownloadedDelete(idBody(c.body)); }
QCoro::Task<Json> ledgerClear(RouteCall c) { co_return co_await c.api->rssDownloadedClear(); }

// Answers with a bare array, unlike the list handlers that return an object with "items". Rows
// that are no objects are dropped, and an answer without a list gives [].
QCoro::Task<Json> videoSources(RouteCall c) {
    const Json answer = co_await c.api->videoSourceList();
    Json out = Json::array();
    const Json& items = at(answer, "items");
    if (items.is_array())
        for (const auto& row : items)
            if (row.is_object()) out.push_back(C::videoSourceRow(row));
    co_return out;
}

// The only helper that takes a method; prefix and pattern routes accept any. Several paths may
// share one handler, which can tell them apart by RouteCall::path.
Route exact(const char* method, QStringList paths, Handler h) { return {Route::Exact, method, std::move(paths), {}, h}; }
Route prefix(const char* p, Handler h) { return {Route::Prefix, nullptr, {QString::fromUtf8(p)}, {}, h}; }
Route pattern(const char* re, Handler h) { return {Route::Pattern, nullptr, {}, QRegularExpression(QString::fromUtf8(re)), h}; }

// The order matters, because the first match wins. "/api/discover/media/search" must stay before
// the prefix "/api/discover/media/"; behind it, a search would reach mediaDetail with the rest
// "search" and return an empty list. Routes with the same path are told apart by method, so a PUT
// to the settings matches none. The table is built once, at the first call.
const std::vector<Route>& routes() {
    static const std::vector<Route> table = {
        prefix("/api/discover/catalogs/", &catalogs),                                        // 1
        prefix("/api/discover/genres/", &genres),                                            // 2
        exact(nullptr, {"/api/discover/browse"}, &browse),                                   // 3
        exact(nullptr, {"/api/discover/media/search"}, &mediaSearch),                        // 4
        prefix("/api/discover/media/", &mediaDetail),                                        // 5
        exact("GET", {"/api/discover/settings"}, &settingsGet),                              // 6
        exact("POST", {"/api/discover/settings"}, &settingsSet),                             // 7
        exact(nullptr, {"/api/discover/settings/test"}, &settingsTest),                      // 8
        exact(nullptr, {"/api/discover/cache/stats"}, &cacheStats),                          // 9
        exact(nullptr, {"/api/discover/douban/enrich"}, &doubanEnrich),                      // 10
        exact(nullptr, {"/api/discover/douban/test"}, &doubanTest),                          // 11
        prefix("/api/discover/douban/catalogs/", &doubanCatalogs),                           // 12
        exact(nullptr, {"/api/pt/sites/list"}, &siteList),                                   // 13
        exact(nullptr, {"/api/pt/sites/add", "/api/pt/sites/credentials"}, &siteUpsert),     // 14
        exact(nullptr, {"/api/pt/sites/delete"}, &siteDelete),                               // 15
        pattern("^/api/pt/sites/([^/]+)/test$", &siteTest),                                  // 16
        exact(nullptr, {"/api/pt/downloads/preview"}, &downloadPreview),                     // 17
        exact(nullptr, {"/api/pt/downloads/submit"}, &downloadSubmit),                       // 18
        exact(nullptr, {"/api/pt/downloads/sync-status"}, &downloadSync),                    // 19
        exact("GET", {"/api/pt/downloads"}, &downloads),                                     // 20
        pattern("^/api/pt/downloads/([^/]+)/(pause|resume|remove|retry|delete)$", &downloadAction),  // 21
        exact("GET", {"/api/pt/subscriptions"}, &subscriptionList),                          // 22
        exact("POST", {"/api/pt/subscriptions"}, &subscriptionCreate),                       // 23
        exact(nullptr, {"/api/pt/subscriptions/update"}, &subscriptionUpdate),               // 24
        exact(nullptr, {"/api/pt/subscriptions/delete"}, &subscriptionDelete),               // 25
        exact(nullptr, {"/api/pt/rules/list"}, &ruleList),                                   // 26
        exact(nullptr, {"/api/pt/rules/add", "/api/pt/rules/update"}, &ruleUpsert),          // 27
        exact(nullptr, {"/api/pt/rules/delete"}, &ruleDelete),                               // 28
        exact("GET", {"/api/pt/favorites"}, &favoriteList),                                  // 29
        exact(nullptr, {"/api/pt/favorites/toggle"}, &favoriteToggle),                       // 30
        exact(nullptr, {"/api/pt/favorites/scan"}, &favoriteScan),                           // 31
        exact("GET", {"/api/pt/filter"}, &filterGet),                                        // 32
        exact("POST", {"/api/pt/filter"}, &filterSet),                                       // 33
        exact(nullptr, {"/api/rss/feeds/list"}, &feedList),                                  // 34
        exact(nullptr, {"/api/rss/feeds/add"}, &feedAdd),                                    // 35
        exact(nullptr, {"/api/rss/feeds/delete"}, &feedDelete),                              // 36
        pattern("^/api/rss/feeds/([^/]+)/refresh$", &feedRefresh),                           // 37
        pattern("^/api/rss/feeds/([^/]+)/auto_download$", &feedAutoDownload),               // 38
        exact(nullptr, {"/api/rss/feeds/settings"}, &feedSettings),                          // 39
        exact(nullptr, {"/api/rss/entries"}, &feedEntries),                                  // 40
        pattern("^/api/rss/entries/([^/]+)/(confirm|reject)$", &feedEntryAction),            // 41
        exact("GET", {"/api/rss/downloaded"}, &ledgerList),                                  // 42
        exact(nullptr, {"/api/rss/downloaded/delete"}, &ledgerDelete),                       // 43
        exact(nullptr, {"/api/rss/downloaded/clear"}, &ledgerClear),                         // 44
        exact(nullptr, {"/api/video/source/list"}, &videoSources),                           // 45
    };
    return table;
}

// A function-local static, so it exists at first use whatever the order of static initialisation.
// It starts as an empty function, which _api reads as "no source set".
CompatApi::ClientSource& clientSourceSlot() {
    static CompatApi::ClientSource source;
    return source;
}

}  // namespace

// Asked anew for each request, so a changed session or source takes effect with the next one. A
// running handler keeps its client alive through the shared pointer in its RouteCall.
std::shared_ptr<const ApiClient> CompatApi::_api() {
    if (const auto& source = clientSourceSlot()) return source();
    return ApiSession::instance().clientPtr();
}

// Passing an empty function returns _api to the session's client.
void CompatApi::setClientSource(ClientSource source) { clientSourceSlot() = std::move(source); }

// The parameters are values because a coroutine may outlive the caller's arguments. Moving body
// and query inside the loop is sound, as the first match ends it with co_return.
QCoro::Task<Json> CompatApi::send(QString method, QString path, Json body, Json query) {
    RouteCall call;
    for (const Route& route : routes()) {
        if (!route.matches(method, path, call)) continue;
        call.api = _api();
        call.path = path;
        // Handlers may rely on body and query being objects; null, a list or a plain value is
        // replaced by {}.
        call.body = body.is_object() ? std::move(body) : Json::object();
        call.query = query.is_object() ? std::move(query) : Json::object();
        co_return co_await route.handler(std::move(call));
    }
    // An unknown path or method is answered like an empty list with "ok" true, not with an
    // exception.
    co_return _empty();
}

// Finds the library whose folder equals `path`, with both sides normalised by _normPath. A blank
// path returns nullopt without a request; a failed request throws, which filterSet relies on to
// stop the save.
QCoro::Task<std::optional<QString>> CompatApi::_libraryIdForPath(Json path) {
    const QString wanted = _text(path).trimmed();
    if (wanted.isEmpty()) co_return std::nullopt;
    const QString normalized = _normPath(wanted);
    const Json answer = co_await _api()->videoSourceList();
    const Json& items = at(answer, "items");
    if (!items.is_array()) co_return std::nullopt;
    for (const auto& raw : items) {
        const Json row = _asMap(raw);
        if (_normPath(_text(at(row, "path"))) != normalized) continue;
        // A row with the right folder but no library id does not end the search; a later row with
        // the same folder may still supply one.
        if (const QString id = _text(at(row, "libraryId")); !id.isEmpty()) co_return id;
    }
    co_return std::nullopt;
}

}  // namespace nas::discover
