/*
 * Tests the discover records in both directions, JSON to record and record to JSON. The reading
 * tests start from a valid answer, change one place per row and state whether the reader must then
 * throw. The writing tests compare the whole output text, which fixes key order, number format and
 * the choice between writing null and leaving a key out. Records that hold a key or cookie must
 * write it in toJson but keep it out of debugString.
 */
#include "nas_core/api/models/discover.h"
#include "wire_case_table.h"

namespace nas::test {
namespace {

// The valid starting point for the rows below. The poster and backdrop paths are absent and the
// rating is a whole number, both of which the reader accepts.
constexpr const char* kCatalog = R"({"items":[{"id":603,"mediaType":"movie","title":"T","originalTitle":"O","overview":"",
  "rating":7,"year":1999}],"page":1,"totalPages":5,"degraded":false,"reason":""})";

TEST(DiscoverRecords, CatalogueReaderIsStrict) {
    // A row gives the place to change, its new value, and whether reading must fail; nullptr puts
    // in a JSON null and std::nullopt takes the key away. Optional keys may be absent, but when
    // present their type is checked: a vote count of 12.0 is refused because an integer is
    // expected.
    expectReaderCases<DiscoverCatalogResponse>(kCatalog, {
        {"/reason", nullptr, true},
        {"/reason", std::nullopt, true},
        {"/ratingProvider", "douban", false},
        {"/stale", "yes", true},
        {"/snapshotAt", 1.5, true},
        {"/items/0/rating", "7", true},
        {"/items/0/doubanVoteCount", 12.0, true},
        {"/items/0/owned", 1, true},
        {"/items/0/id", "603", true},
        {"/items/0/overview", std::nullopt, true},
    });
    // An integer in the JSON is accepted for a floating-point field, so 7 reads as 7.0; the
    // reverse is refused above.
    EXPECT_EQ(DiscoverCatalogResponse::fromJson(parseJson(kCatalog)).items.at(0).rating, 7.0);
}

// The discover area re-serialises typed answers with these writers, so the exact text matters.
TEST(DiscoverRecords, CatalogueWriterOutputIsExact) {
    struct Case {
        const char* name;
        const char* answer;
        const char* written;
    };
    // The second answer lists its keys backwards, in the card as well as at the top level, so the
    // expected text proves that the writer uses its own order. Whole ratings gain a decimal, 8
    // becoming 8.0, while the vote count stays 10.
    const Case cases[] = {
        {"minimal card: first nine keys, null where unset, trailing keys left out", kCatalog,
         R"({"items":[{"id":603,"mediaType":"movie","title":"T","originalTitle":"O","overview":"","posterPath":null,)"
         R"("backdropPath":null,"year":1999,"rating":7.0}],"page":1,"totalPages":5,"degraded":false,"reason":""})"},
        {"every key set, in reader order",
         R"({"snapshotAt":17,"stale":true,"ratingProvider":"douban","reason":"cache","degraded":true,"totalPages":1,"page":1,
            "items":[{"downloadState":"queued","favorited":true,"owned":false,"posterUrl":"/p.jpg","doubanUrl":"u","doubanId":"d",
            "doubanVoteCount":10,"ratingDouban":8,"rating":6.5,"year":null,"backdropPath":"/b","posterPath":"/a","overview":"o",
            "originalTitle":"O","title":"T","mediaType":"tv","id":1}]})",
         R"({"items":[{"id":1,"mediaType":"tv","title":"T","originalTitle":"O","overview":"o","posterPath":"/a","backdropPath":"/b",)"
         R"("year":null,"rating":6.5,"ratingDouban":8.0,"doubanVoteCount":10,"doubanId":"d","doubanUrl":"u","posterUrl":"/p.jpg",)"
         R"("owned":false,"favorited":true,"downloadState":"queued"}],"page":1,"totalPages":1,"degraded":true,"reason":"cache",)"
         R"("ratingProvider":"douban","stale":true,"snapshotAt":17})"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(jsonText(DiscoverCatalogResponse::fromJson(parseJson(c.answer)).toJson()), c.written) << c.name;
}

// Leaves out backdropPath and the optional castMembers, which the writer must treat differently:
// the first is written as null, the second is omitted.
constexpr const char* kDetail = R"({"id":1399,"mediaType":"tv","title":"T","originalTitle":"O","overview":"v","posterPath":null,
  "year":2011,"runtime":null,"rating":8,"genres":["Drama"],"cast":["A"],"seasons":[{"season":1}],"status":"Ended","tagline":"",
  "originalLanguage":"en","voteCount":100,"numberOfSeasons":8,"numberOfEpisodes":73,"countries":["US"],"networks":["N"],
  "companies":[],"createdBy":["C"],"degraded":false,"reason":""})";

TEST(DiscoverRecords, DetailReadsStrictlyAndWritesExactly) {
    // An empty season list is valid but an absent one is not. castMembers may be absent, yet a
    // string in its place is still an error.
    expectReaderCases<DiscoverDetailResponse>(kDetail, {
        {"/seasons", std::nullopt, true},
        {"/seasons", Json::array(), false},
        {"/castMembers", Json::array({{{"name", "A"}}}), false},
        {"/castMembers", "A", true},
        {"/voteCount", 1.0, true},
        {"/createdBy", std::nullopt, true},
        {"/tagline", nullptr, true},
    });
    const auto detail = DiscoverDetailResponse::fromJson(parseJson(kDetail));
    // Absent must stay distinct from an empty list, or the writer would add a castMembers key the
    // answer never had.
    EXPECT_FALSE(detail.castMembers.has_value());
    EXPECT_EQ(jsonText(detail.toJson()),
              R"({"id":1399,"mediaType":"tv","title":"T","originalTitle":"O","overview":"v","posterPath":null,"backdropPath":null,)"
              R"("year":2011,"runtime":null,"rating":8.0,"genres":["Drama"],"cast":["A"],"seasons":[{"season":1}],"status":"Ended",)"
              R"("tagline":"","originalLanguage":"en","voteCount":100,"numberOfSeasons":8,"numberOfEpisodes":73,"countries":["US"],)"
              R"("networks":["N"],"companies":[],"createdBy":["C"],"degraded":false,"reason":""})");
    // Sets the optional keys and leaves out the nullable ones such as year and rating. The
    // expected text shows that the optional keys belong between cast and seasons, not at the end.
    const auto full = DiscoverDetailResponse::fromJson(parseJson(R"({"id":1,"mediaType":"movie","title":"","originalTitle":"",
        "overview":"","genres":[],"cast":[],"castMembers":[{"n":1}],"imdbId":"tt1","doubanId":"d","doubanUrl":"u","ratingDouban":7,
        "ratingProvider":"tmdb","seasons":[],"status":"","tagline":"","originalLanguage":"","voteCount":0,"numberOfSeasons":0,
        "numberOfEpisodes":0,"countries":[],"networks":[],"companies":[],"createdBy":[],"degraded":true,"reason":"r"})"));
    EXPECT_EQ(jsonText(full.toJson()),
              R"({"id":1,"mediaType":"movie","title":"","originalTitle":"","overview":"","posterPath":null,"backdropPath":null,)"
              R"("year":null,"runtime":null,"rating":null,"genres":[],"cast":[],"castMembers":[{"n":1}],"imdbId":"tt1","doubanId":"d",)"
              R"("doubanUrl":"u","ratingDouban":7.0,"ratingProvider":"tmdb","seasons":[],"status":"","tagline":"","originalLanguage":"",)"
              R"("voteCount":0,"numberOfSeasons":0,"numberOfEpisodes":0,"countries":[],"networks":[],"companies":[],"createdBy":[],)"
              R"("degraded":true,"reason":"r"})");
}

TEST(DiscoverRecords, SettingsFavouriteAndCookieWriters) {
    // Written in the writer's own key order and without spaces, so the same text serves as input
    // and as expected output.
    constexpr const char* settings = R"({"apiKeyConfigured":true,"apiKey":"tmdb-secret","baseUrl":"b","language":"zh-CN",)"
                                     R"("imageBase":"i","ratingProvider":"tmdb","proxyUrl":""})";
    expectReaderCases<DiscoverSettings>(settings, {{"/proxyUrl", std::nullopt, true}, {"/apiKeyConfigured", "true", true}});
    const auto read = DiscoverSettings::fromJson(parseJson(settings));
    EXPECT_EQ(jsonText(read.toJson()), settings);
    // The text meant for logs must not contain the key, although toJson above writes it in full.
    EXPECT_FALSE(read.debugString().contains(QStringLiteral("tmdb-secret")));

    // Just two fields are set, and the body must contain those two alone, with no null for the
    // rest.
    const DiscoverSettingsBody body{.apiKey = "tmdb-secret", .language = "en-US"};
    EXPECT_EQ(jsonText(body.toJson()), R"({"apiKey":"tmdb-secret","language":"en-US"})");
    EXPECT_FALSE(body.debugString().contains(QStringLiteral("tmdb-secret")));

    // The input has state first; the output must start with favorite, the writer's order.
    EXPECT_EQ(jsonText(DiscoverFavoriteResponse::fromJson(parseJson(R"({"state":"watching","favorite":true})")).toJson()),
              R"({"favorite":true,"state":"watching"})");

    const auto cookie = DiscoverDoubanCookie::fromJson(parseJson(R"({"cookie":"dbcl2=abc"})"));
    EXPECT_EQ(cookie.cookie, QStringLiteral("dbcl2=abc"));
    // Searches for the start of the cookie, not its whole value, so that a shortened printout
    // would fail as well.
    EXPECT_FALSE(cookie.debugString().contains(QStringLiteral("dbcl2")));
    EXPECT_EQ(jsonText(cookie.toJson()), R"({"cookie":"dbcl2=abc"})");
}

}  // namespace
}  // namespace nas::test
