/*
 * Runs the discover calls against a running server through the signed-in fixture, so request,
 * server answer and typed read are tested together. The first test reads the catalogue with no
 * provider key saved, then tries filters, search and genres. The second walks through details,
 * settings, the rating source, a favourite and an image. Its order matters: the failing settings
 * test has to come before the key is saved, and the fresh catalogue after it.
 */
#include "live_server_fixture.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/models/discover.h"

#include <QImage>

namespace nas::test {
namespace {

using DiscoverServer = SignedInApiTest;

TEST_F(DiscoverServer, CataloguesFilterPageAndReserialiseExactly) {
    const auto first = runTask(client->discoverCatalog("popular", "movie", 1));
    EXPECT_EQ(first.items.size(), 20u);
    EXPECT_GT(first.totalPages, 1);
    EXPECT_TRUE(first.degraded);  // no provider key yet: a stale snapshot
    EXPECT_EQ(first.stale, true);

    // The discover area turns typed answers back into JSON: that must give the server's answer again.
    const Json raw = runTask(client->callJson(ApiRequest::get("/api/v1/discover/catalog").query("kind", "popular").query("media", "movie").query("page", 1)));
    // Written text is compared, so member order and the difference between 6 and 6.0 count as
    // well.
    EXPECT_EQ(writeJson(first.toJson()), writeJson(raw));

    // After the page come genre, exact year, first and last year, language, sort, country and
    // minimum vote. The two nullopt places leave exact year and country out of the query.
    const auto filtered = runTask(client->discoverCatalog("popular", "tv", 1, QStringLiteral("18|35"), std::nullopt, 2000, 2020,
                                                          QStringLiteral("en,ja"), QStringLiteral("vote_average.desc"), std::nullopt, 6.0));
    // Stops here on an empty list, because the loop below would then pass without checking a card.
    ASSERT_FALSE(filtered.items.empty());
    for (const auto& card : filtered.items) {
        EXPECT_EQ(card.mediaType, QStringLiteral("tv"));
        EXPECT_GE(*card.rating, 6.0);
        // A card without a year fails; both ends count, so 2000 and 2020 pass.
        EXPECT_TRUE(card.year && *card.year >= 2000 && *card.year <= 2020);
    }

    const auto found = runTask(client->discoverSearch(QStringLiteral("silent"), QStringLiteral("movie")));
    ASSERT_FALSE(found.items.empty());
    EXPECT_TRUE(found.items.front().title.contains(QStringLiteral("Silent")));
    EXPECT_FALSE(runTask(client->discoverGenres(QStringLiteral("tv"))).at("items").empty());
}

TEST_F(DiscoverServer, DetailSettingsRatingSourceFavouritesAndImages) {
    const auto tv = runTask(client->discoverDetail(1002, QStringLiteral("tv")));
    EXPECT_FALSE(tv.seasons.isEmpty());
    const auto movie = runTask(client->discoverDetail(1000, QStringLiteral("movie")));
    EXPECT_TRUE(movie.seasons.isEmpty());
    // Id 1000 was just found as a movie, so it is the media type that makes this fail: an id names
    // an entry only together with its type.
    EXPECT_THROW(runTask(client->discoverDetail(1000, QStringLiteral("tv"))), ApiError);

    // Without a key the server still answers normally and reports the failure in "ok".
    EXPECT_FALSE(runTask(client->discoverSettingsTest()).at("ok").get<bool>());
    const auto saved = runTask(client->discoverSettingsSet({.apiKey = "tmdb-token", .ratingProvider = "douban"}));
    EXPECT_TRUE(saved.apiKeyConfigured);
    EXPECT_EQ(saved.ratingProvider, QStringLiteral("douban"));
    EXPECT_EQ(runTask(client->discoverSettingsGet()).language, QStringLiteral("zh-CN"));  // untouched keys stay
    EXPECT_FALSE(runTask(client->discoverCatalog("top_rated", "movie", 1)).degraded);

    // The quotes inside the cookie must survive JSON escaping on the way in and out.
    runTask(client->discoverDoubanSettings(DiscoverDoubanCookie{.cookie = "dbcl2=\"1:abc\""}.toJson()));
    EXPECT_EQ(DiscoverDoubanCookie::fromJson(runTask(client->discoverDoubanSettingsGet())).cookie, QStringLiteral("dbcl2=\"1:abc\""));
    const Json test = runTask(client->discoverDoubanTest(Json{{"cookie", "dbcl2=x"}}));
    EXPECT_TRUE(test.at("cookie").at("valid").get<bool>());
    // An id with no result, here 99, is left out of the answer and does not fail the batch.
    const Json enriched = runTask(client->discoverDoubanEnrich(Json{{"mediaIds", {1001, 1002, 99}}, {"mediaType", "movie"}}));
    EXPECT_TRUE(enriched.at("items").contains("1001"));
    EXPECT_FALSE(enriched.at("items").contains("99"));
    // With "fast" set, at most eight items come back although 20 are asked for.
    const Json quick = runTask(client->discoverDoubanCatalogs(QStringLiteral("movie"), Json{{"code", "hot"}, {"count", 20}, {"fast", true}}));
    EXPECT_LE(quick.at("items").size(), 8u);

    const auto fav = runTask(client->discoverFavoriteSet({.id = 1003, .mediaType = "movie", .favorite = true}));
    EXPECT_TRUE(fav.favorite);
    // The call set no state: "watching" is the default of the request body.
    EXPECT_EQ(fav.state, QStringLiteral("watching"));

    // This fetch is given a plain URL, so the token has to be added by hand.
    const ApiResponse image = fetch(client->baseUrl() + QStringLiteral("/api/v1/discover/image?path=/p/1000.jpg"),
                                    {{QStringLiteral("authorization"), QStringLiteral("Bearer ") + token}});
    ASSERT_EQ(image.status(), 200);
    // Decoding shows that the body is a picture, which status 200 alone would not.
    EXPECT_FALSE(QImage::fromData(image.body()).isNull());
}

}  // namespace
}  // namespace nas::test
