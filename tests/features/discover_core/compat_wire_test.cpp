// Every old request of the discover area reaches the one typed call that serves it.
#include "discover_typed_answers.h"
#include "nas_core/i18n.h"
#include "features/discover/core/compat/compat_api.h"
#include "nas_core/api/api_error.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using discover::CompatApi;

struct CompatWireCase {
    const char* method;
    const char* oldPath;
    const char* body;    // JSON, "" for none
    const char* sent;    // "METHOD /api/v1/..." of the typed call
};

// The 47 old requests of the table, in its order.
const CompatWireCase kWire[] = {
    {"POST", "/api/discover/catalogs/upcoming", R"({"force":false})", "GET /api/v1/discover/catalog"},
    {"GET", "/api/discover/genres/tv", "", "GET /api/v1/discover/genres/tv"},
    {"POST", "/api/discover/browse", R"({"media_type":"tv","page":2})", "GET /api/v1/discover/catalog"},
    {"POST", "/api/discover/media/search", R"({"keyword":"harbour"})", "GET /api/v1/discover/search"},
    {"GET", "/api/discover/media/tv/42", "", "GET /api/v1/discover/detail"},
    {"GET", "/api/discover/settings", "", "GET /api/v1/discover/settings"},
    {"POST", "/api/discover/settings", R"({"language":"en"})", "POST /api/v1/discover/settings"},
    {"POST", "/api/discover/settings/test", "{}", "POST /api/v1/discover/settings/test"},
    {"GET", "/api/discover/cache/stats", "", "GET /api/v1/discover/cache/stats"},
    {"POST", "/api/discover/douban/enrich", R"({"media_ids":[1,2],"media_type":"tv"})", "POST /api/v1/discover/douban/enrich"},
    {"POST", "/api/discover/douban/test", R"({"douban_cookie":"c"})", "POST /api/v1/discover/douban/test"},
    {"POST", "/api/discover/douban/catalogs/movie", R"({"code":"hot","count":20})", "POST /api/v1/discover/douban/catalogs/movie"},
    {"POST", "/api/pt/sites/list", "{}", "GET /api/v1/pt/sites"},
    {"POST", "/api/pt/sites/add", R"({"name":"Lantern","web_base_url":"https://lantern.test"})", "POST /api/v1/pt/sites/upsert"},
    {"POST", "/api/pt/sites/credentials", R"({"id":5,"token":"t","adapter_type":"nexusphp"})", "POST /api/v1/pt/sites/upsert"},
    {"POST", "/api/pt/sites/delete", R"({"id":5})", "POST /api/v1/pt/sites/delete"},
    {"POST", "/api/pt/sites/5/test", "{}", "POST /api/v1/pt/sites/5/test"},
    {"POST", "/api/pt/downloads/preview", R"({"media_id":42})", "POST /api/v1/pt/downloads/preview"},
    {"POST", "/api/pt/downloads/submit", R"({"candidate_id":9,"paused":false})", "POST /api/v1/pt/downloads/submit"},
    {"POST", "/api/pt/downloads/sync-status", "{}", "POST /api/v1/pt/downloads/sync-status"},
    {"GET", "/api/pt/downloads", "", "GET /api/v1/pt/downloads"},
    {"POST", "/api/pt/downloads/8/pause", "{}", "POST /api/v1/pt/downloads/action"},
    {"GET", "/api/pt/subscriptions", "", "GET /api/v1/pt/subscriptions"},
    {"POST", "/api/pt/subscriptions", R"({"media_id":42,"media_title":"Harbour Lights"})", "POST /api/v1/pt/subscriptions/upsert"},
    {"POST", "/api/pt/subscriptions/update", R"({"id":3,"enabled":false,"title":"Kept"})", "POST /api/v1/pt/subscriptions/upsert"},
    {"POST", "/api/pt/subscriptions/delete", R"({"id":3})", "POST /api/v1/pt/subscriptions/delete"},
    {"POST", "/api/pt/rules/list", "{}", "POST /api/v1/pt/rules/list"},
    {"POST", "/api/pt/rules/add", R"({"name":"r"})", "POST /api/v1/pt/rules/add"},
    {"POST", "/api/pt/rules/update", R"({"id":1})", "POST /api/v1/pt/rules/update"},
    {"POST", "/api/pt/rules/delete", R"({"id":1})", "POST /api/v1/pt/rules/delete"},
    {"GET", "/api/pt/favorites", "", "GET /api/v1/pt/favorites"},
    {"POST", "/api/pt/favorites/toggle", R"({"media_id":42,"media_type":"tv","on":true})", "POST /api/v1/discover/favorites/set"},
    {"POST", "/api/pt/favorites/scan", "{}", "POST /api/v1/pt/favorites/scan"},
    {"GET", "/api/pt/filter", "", "GET /api/v1/pt/download/settings"},
    {"POST", "/api/pt/filter", R"({"movie_library_id":"lib-m","tv_library_id":null})", "POST /api/v1/pt/download/settings"},
    {"POST", "/api/rss/feeds/list", "{}", "GET /api/v1/rss/feeds"},
    {"POST", "/api/rss/feeds/add", R"({"url":"http://127.0.0.1:9/feed"})", "POST /api/v1/rss/feeds"},
    {"POST", "/api/rss/feeds/delete", R"({"id":4})", "POST /api/v1/rss/feeds/remove"},
    {"POST", "/api/rss/feeds/4/refresh", "{}", "POST /api/v1/rss/feeds/refresh"},
    {"POST", "/api/rss/feeds/4/auto_download", R"({"enabled":true})", "POST /api/v1/rss/feeds/auto-download"},
    {"POST", "/api/rss/feeds/settings", R"({"id":4,"immediate":true})", "POST /api/v1/rss/feeds/settings"},
    {"GET", "/api/rss/entries", "", "GET /api/v1/rss/items"},
    {"POST", "/api/rss/entries/6/confirm", "{}", "POST /api/v1/rss/entries/action"},
    {"GET", "/api/rss/downloaded", "", "GET /api/v1/rss/downloaded"},
    {"POST", "/api/rss/downloaded/delete", R"({"id":2})", "POST /api/v1/rss/downloaded/delete"},
    {"POST", "/api/rss/downloaded/clear", "{}", "POST /api/v1/rss/downloaded/clear"},
    {"POST", "/api/video/source/list", "{}", "POST /api/v1/video/source/list"},
};

Json send(const char* method, const char* path, const char* body = "", Json query = Json()) {
    return runTask(CompatApi::send(QString::fromUtf8(method), QString::fromUtf8(path), *body ? Json::parse(body) : Json(),
                                   std::move(query)));
}

TEST(CompatWire, EveryOldRequestReachesItsTypedCall) {
    for (const CompatWireCase& c : kWire) {
        SCOPED_TRACE(std::string(c.method) + " " + c.oldPath);
        DiscoverFakeClient fake;
        answerTypedRoutes(*fake.server);
        send(c.method, c.oldPath, c.body);
        ASSERT_FALSE(fake.server->calls.empty());
        // The serving call comes first; a few routes read or write more afterwards.
        const auto& first = fake.server->calls.front();
        EXPECT_EQ((first.method + ' ' + first.path).toStdString(), c.sent);
    }
}

TEST(CompatWire, UnknownPathsAndWrongMethodsAnswerTheEmptyList) {
    DiscoverFakeClient fake;
    for (const auto& [method, path] : std::vector<std::pair<const char*, const char*>>{
             {"PUT", "/api/discover/settings"}, {"POST", "/api/pt/downloads"}, {"GET", "/api/unknown"},
             {"POST", "/api/pt/downloads/8/explode"}, {"GET", "/api/discover/media/tv"}, {"GET", "/api/discover/media/tv/"}}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(send(method, path), CompatApi::_empty());
    }
    EXPECT_TRUE(fake.server->calls.empty());
}

TEST(CompatWire, BodiesCarryTheTypedKeys) {
    DiscoverFakeClient fake;
    answerTypedRoutes(*fake.server);
    struct BodyCase {
        const char* method;
        const char* path;
        const char* body;
        const char* sent;
    } cases[] = {
        // country group cut at its first region, at most three languages
        {"POST", "/api/discover/browse", R"({"country":"CN|HK|TW","languages":["a","b","c","d"],"genre_ids":[1,2]})", ""},
        // clamped priority and time-out
        {"POST", "/api/pt/sites/add", R"({"name":"Lantern","priority":20000,"timeout_ms":500})",
         R"({"name":"Lantern","kind":"nexusphp","priority":9999,"timeoutMs":1000})"},
        // the tracker's domain wins over a wrong adapter type
        {"POST", "/api/pt/sites/add", R"({"adapter_type":"nexusphp","web_base_url":" https://kp.tracker-one.test "})",
         R"({"baseUrl":"https://kp.tracker-one.test","kind":"mteam"})"},
        {"POST", "/api/pt/downloads/8/delete", "{}", R"({"id":"8","action":"remove"})"},
        {"POST", "/api/pt/subscriptions", R"({"media_id":42,"media_type":"tv","poster_path":"/p.jpg","media_title":"Quiet Rivers","enabled":null})",
         R"({"mediaId":42,"mediaType":"tv","posterPath":"/p.jpg","mediaTitle":"Quiet Rivers","enabled":true})"},
        {"POST", "/api/pt/favorites/toggle", R"({"media_id":42,"media_type":"tv","on":true})",
         R"({"id":42,"mediaType":"tv","favorite":true,"state":"watching"})"},
        {"POST", "/api/pt/filter", R"({"movie_library_id":null})", R"({"movieLibraryId":""})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        send(c.method, c.path, c.body);
        const auto& last = fake.server->calls.back();
        if (*c.sent) {
            EXPECT_EQ(last.body, Json::parse(c.sent));
        }
    }
    const auto browse = fake.server->callsTo("GET /api/v1/discover/catalog").front().query;
    EXPECT_EQ(browse.queryItemValue("country"), "CN");
    EXPECT_EQ(browse.queryItemValue("language", QUrl::FullyDecoded), "a,b,c");
    EXPECT_EQ(browse.queryItemValue("genre", QUrl::FullyDecoded), "1|2");
}

TEST(CompatWire, CatalogueCodesAndGenreFallback) {
    DiscoverFakeClient fake;
    answerTypedRoutes(*fake.server);
    for (const auto& [code, kind, media] : std::vector<std::tuple<const char*, const char*, const char*>>{
             {"upcoming", "upcoming", "movie"}, {"on_the_air", "on_air", "tv"}, {"", "trending_day", "movie"}, {"nope", "trending_day", "movie"}}) {
        send("POST", (std::string("/api/discover/catalogs/") + code).c_str(), "{}");
        const auto q = fake.server->calls.back().query;
        EXPECT_EQ(q.queryItemValue("kind").toStdString(), kind) << code;
        EXPECT_EQ(q.queryItemValue("media").toStdString(), media) << code;
    }
    fake.server->on("GET /api/v1/discover/genres/tv", Json{{"items", Json::array()}});
    const Json genres = send("GET", "/api/discover/genres/tv");
    EXPECT_EQ(genres["items"].size(), 10u);
    // The built-in list names its genres in the interface's language.
    EXPECT_EQ(genres["items"][0]["id"], 10759);
    EXPECT_EQ(genres["items"][0]["name"], nas::tr(QStringLiteral("discover.genre.actionAdventure")).toStdString());
    fake.server->fail("GET /api/v1/discover/genres/movie", 500, "down");
    EXPECT_EQ(send("GET", "/api/discover/genres/movie")["items"].size(), 16u);
}

TEST(CompatWire, StoredValuesSurviveUpdates) {
    DiscoverFakeClient fake;
    fake.server->on("GET /api/v1/pt/sites", Json{{"items", {{{"id", "17"}, {"kind", "mteam"}}, {{"id", "other"}, {"kind", "nexusphp"}}}}});
    fake.server->on("GET /api/v1/pt/subscriptions", Json{{"items", {{{"id", "s-1"}, {"mediaTitle", "Quiet Rivers"}, {"mediaId", 42}}}}});
    const qint64 sub = CompatApi::_numId("s-1");
    send("POST", "/api/pt/sites/credentials", R"({"id":17,"token":"t"})");
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/sites/upsert").back().body["kind"], "mteam");
    send("POST", "/api/pt/subscriptions/update", (R"({"enabled":false,"id":)" + std::to_string(sub) + "}").c_str());
    const Json upsert = fake.server->callsTo("POST /api/v1/pt/subscriptions/upsert").back().body;
    EXPECT_EQ(upsert["id"], "s-1");
    EXPECT_EQ(upsert["mediaTitle"], "Quiet Rivers");
    EXPECT_EQ(upsert["enabled"], false);
}

TEST(CompatWire, FailedSecondaryWritesFailTheRequest) {
    DiscoverFakeClient fake;
    answerTypedRoutes(*fake.server);
    fake.server->fail("POST /api/v1/discover/douban/settings", 502, "cookie store down");
    EXPECT_THROW(send("POST", "/api/discover/settings", R"({"douban_cookie":"dbcl2=abc"})"), ApiError);
    // Without the cookie key only the settings are written.
    EXPECT_EQ(send("POST", "/api/discover/settings", R"({"language":"en"})"), Json({{"ok", true}}));

    fake.server->fail("POST /api/v1/video/source/list", 500, "sources unavailable");
    EXPECT_THROW(send("POST", "/api/pt/filter", R"({"movie_save_path":"/media/films"})"), ApiError);
    EXPECT_TRUE(fake.server->callsTo("POST /api/v1/pt/download/settings").empty());
}

TEST(CompatWire, LibraryLookupNormalisesFolders) {
    DiscoverFakeClient fake;
    answerTypedRoutes(*fake.server);
    fake.server->on("POST /api/v1/video/source/list",
                    Json{{"items", {"not a map", {{"path", "/media/other"}, {"libraryId", "lib-x"}}, {{"path", "/media/films"}, {"libraryId", "lib-films"}}}}});
    EXPECT_EQ(runTask(CompatApi::_libraryIdForPath("  \\Media\\Films\\\\ ")), std::optional<QString>("lib-films"));
    EXPECT_EQ(runTask(CompatApi::_libraryIdForPath("/media/none")), std::nullopt);
    EXPECT_EQ(runTask(CompatApi::_libraryIdForPath(Json())), std::nullopt);
    send("POST", "/api/pt/filter", R"({"movie_save_path":"/MEDIA/films/","tv_save_path":"/nowhere"})");
    const Json body = fake.server->callsTo("POST /api/v1/pt/download/settings").back().body;
    EXPECT_EQ(body["movieLibraryId"], "lib-films");
    EXPECT_FALSE(body.contains("tvLibraryId"));
}

}  // namespace
}  // namespace nas::test
