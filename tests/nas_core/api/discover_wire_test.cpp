/*
 * Pins the exact request behind the discover calls: method, target with its query order and
 * escaping, and body bytes. The first test walks a table that pairs a call with the request it
 * must produce. The second covers arguments that have to be refused on the client, and proves it
 * by finding the fake transport's call list still empty.
 */
#include "nas_core/api/models/discover.h"
#include "support/wire_check.h"

namespace nas::test {
namespace {

// Query keys keep one fixed order, and an unset filter drops out together with its key: minimum
// score 6.0 with only a year set gives "&year=2024&minVote=6.0". The score keeps its fraction. In
// a query a space becomes "+" and "|" becomes %7C; in a path segment a space becomes %20 and "/"
// becomes %2F, so "a b/c" stays one segment.
TEST(DiscoverWire, EveryOperationSendsItsRequest) {
    // A nullptr in the last column stands for no body, which differs from "{}": the settings test
    // posts nothing, while a save with no member set posts an empty object. A save carries only
    // the members that were set, so other settings are not overwritten. The favourite body is
    // different: its state has a default and goes out as "watching" even when favorite is false.
    const WireCase cases[] = {
        {"catalogue, required only", WIRE_CALL(discoverCatalog("popular", "movie", 1)), "GET",
         "/api/v1/discover/catalog?kind=popular&media=movie&page=1", nullptr},
        {"catalogue, year and minimum score", WIRE_CALL(discoverCatalog("popular", "movie", 2, std::nullopt, 2024, std::nullopt,
                                                                         std::nullopt, std::nullopt, std::nullopt, std::nullopt, 6.0)),
         "GET", "/api/v1/discover/catalog?kind=popular&media=movie&page=2&year=2024&minVote=6.0", nullptr},
        {"catalogue, every filter",
         WIRE_CALL(discoverCatalog("popular", "tv", 3, QStringLiteral("18|35"), 2020, 2010, 2022, QStringLiteral("en,zh"),
                                   QStringLiteral("popularity.desc"), QStringLiteral("CN"), 7.5)),
         "GET",
         "/api/v1/discover/catalog?kind=popular&media=tv&page=3&genre=18%7C35&year=2020&yearFrom=2010&yearTo=2022&language=en%2Czh"
         "&sort=popularity.desc&country=CN&minVote=7.5",
         nullptr},
        {"search without media", WIRE_CALL(discoverSearch("星际 穿越")), "GET",
         "/api/v1/discover/search?q=%E6%98%9F%E9%99%85+%E7%A9%BF%E8%B6%8A&page=1", nullptr},
        {"search with media", WIRE_CALL(discoverSearch("x", QStringLiteral("tv"))),
         "GET", "/api/v1/discover/search?q=x&media=tv&page=1",
         nullptr},
        {"genres", WIRE_CALL(discoverGenres("movie")), "GET", "/api/v1/discover/genres/movie", nullptr},
        {"genres, hostile segment", WIRE_CALL(discoverGenres("a b/c")),
         "GET", "/api/v1/discover/genres/a%20b%2Fc", nullptr},
        {"detail", WIRE_CALL(discoverDetail(603, "movie")),
         "GET", "/api/v1/discover/detail?id=603&media=movie", nullptr},
        {"settings", WIRE_CALL(discoverSettingsGet()), "GET", "/api/v1/discover/settings", nullptr},
        {"settings save, one key", WIRE_CALL(discoverSettingsSet({.ratingProvider = "douban"})),
         "POST", "/api/v1/discover/settings",
         R"({"ratingProvider":"douban"})"},
        {"settings save, nothing set", WIRE_CALL(discoverSettingsSet({})), "POST", "/api/v1/discover/settings", "{}"},
        {"settings test", WIRE_CALL(discoverSettingsTest()), "POST", "/api/v1/discover/settings/test", nullptr},
        {"cache stats", WIRE_CALL(discoverCacheStats()), "GET", "/api/v1/discover/cache/stats", nullptr},
        {"rating source settings", WIRE_CALL(discoverDoubanSettingsGet()),
         "GET", "/api/v1/discover/douban/settings", nullptr},
        {"rating source save", WIRE_CALL(discoverDoubanSettings(DiscoverDoubanCookie{.cookie = "bid=1"}.toJson())),
         "POST",
         "/api/v1/discover/douban/settings", R"({"cookie":"bid=1"})"},
        {"rating source test", WIRE_CALL(discoverDoubanTest(Json{{"cookie", ""}})),
         "POST", "/api/v1/discover/douban/test",
         R"({"cookie":""})"},
        {"enrich", WIRE_CALL(discoverDoubanEnrich(Json{{"mediaIds", {1, 2}}, {"mediaType", "movie"}})), "POST",
         "/api/v1/discover/douban/enrich", R"({"mediaIds":[1,2],"mediaType":"movie"})"},
        {"rating source catalogues", WIRE_CALL(discoverDoubanCatalogs("tv", Json{{"code", "hot"}, {"count", 20}, {"fast", true}})),
         "POST", "/api/v1/discover/douban/catalogs/tv", R"({"code":"hot","count":20,"fast":true})"},
        {"favourite off still watching", WIRE_CALL(discoverFavoriteSet({.id = 7, .mediaType = "tv", .favorite = false})),
         "POST",
         "/api/v1/discover/favorites/set", R"({"id":7,"mediaType":"tv","favorite":false,"state":"watching"})"},
    };
    // A further operation needs only a row in the table above.
    for (const auto& wc : cases) expectWire(wc);
}

// Escaping cannot help with these values: dots are left as they are, and an empty segment has
// nothing to escape. With ".." the genres path would resolve to its parent and reach another
// endpoint.
TEST(DiscoverWire, PathSegmentsThatWouldChangeThePathAreRefusedBeforeSending) {
    for (const char* media : {"", ".", ".."}) {
        FakeClient fake;
        EXPECT_THROW(runTask(fake.client.discoverGenres(QString::fromUtf8(media))), ArgumentError) << media;
        EXPECT_THROW(runTask(fake.client.discoverDoubanCatalogs(QString::fromUtf8(media), Json::object())), ArgumentError) << media;
        // One look covers both calls above: the error came before anything was handed to the
        // transport, not from reading an answer.
        EXPECT_TRUE(fake.transport->calls.empty());
    }
    // The seven nullopts skip every filter up to the minimum score. NaN has no decimal form to put
    // in the query, so it is an argument error too.
    FakeClient fake;
    EXPECT_THROW(runTask(fake.client.discoverCatalog("popular", "movie", 1, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                                     std::nullopt, std::nullopt, std::nullopt, std::numeric_limits<double>::quiet_NaN())),
                 ArgumentError);
    EXPECT_TRUE(fake.transport->calls.empty());
}

}  // namespace
}  // namespace nas::test
