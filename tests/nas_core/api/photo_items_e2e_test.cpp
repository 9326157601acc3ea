/*
 * Runs the browsing and search calls against a test server through the shared fixture, and
 * compares answers with one another more than with fixed numbers. The timeline is walked page by
 * page and checked against the statistics; year counts, filters and hybrid search are then
 * cross-checked in the same way. This keeps most checks valid if the sample library grows, but
 * some values, such as the tag "beach" and the place Kyoto, must exist in it.
 */
#include "nas_core/api/models/photo_items.h"
#include "photo_server_fixture.h"

#include <set>

namespace nas {
namespace {

using PhotoItemsEndToEnd = test::PhotoServerTest;

TEST_F(PhotoItemsEndToEnd, TimelinePagesCoverTheLibraryOnceInOrder) {
    std::vector<PhotoItem> all;
    std::optional<QString> cursor;
    // The first request carries no cursor, and each later one passes the cursor of the page
    // before. The loop runs at least once and ends when a page brings no nextCursor.
    do {
        const auto page = run(client->photoTimeline(100, std::nullopt, QString("asc"), cursor));
        all.insert(all.end(), page.items.begin(), page.items.end());
        cursor = page.nextCursor;
    } while (cursor);
    const auto stats = run(client->photoStats());
    ASSERT_EQ(qint64(all.size()), stats.items);
    // The size check alone would miss a page boundary that repeats one photo and skips another, as
    // the total stays the same. The set would then hold fewer ids than the list has items.
    std::set<QString> ids;
    for (std::size_t i = 0; i < all.size(); ++i) {
        ids.insert(all[i].id);
        if (i > 0) {
            EXPECT_LE(all[i - 1].takenAt, all[i].takenAt);
        }
    }
    EXPECT_EQ(ids.size(), all.size());
    EXPECT_EQ(stats.earliest, all.front().takenAt);

    const auto favorites = run(client->photoTimeline(500, true));
    // Without this guard an empty answer would let the loop below pass with nothing checked.
    ASSERT_FALSE(favorites.items.empty());
    for (const auto& item : favorites.items) EXPECT_TRUE(item.favorite);
    // "false" is never sent, so it asks for everything
    EXPECT_EQ(run(client->photoTimeline(500, false)).items.size(), std::min<std::size_t>(500, all.size()));
}

TEST_F(PhotoItemsEndToEnd, SearchFilterAndHybridSearchAgree) {
    const auto stats = run(client->photoStats());
    // Entries of byYear are raw objects, hence the access by key.
    const qint64 year = stats.byYear.at(0)->at("year").get<qint64>();
    // Both bounds are in UTC and the last second of the year is included: 2023 would run from
    // 1672531200 to 1704067199. Local time would shift photos taken near New Year into the wrong
    // count.
    const qint64 from = QDateTime(QDate(int(year), 1, 1), QTime(0, 0), Qt::UTC).toSecsSinceEpoch();
    const qint64 to = QDateTime(QDate(int(year), 12, 31), QTime(23, 59, 59), Qt::UTC).toSecsSinceEpoch();
    const auto inYear = run(client->photoSearch(std::nullopt, 1000, "desc", std::nullopt, from, to));
    EXPECT_EQ(qint64(inYear.items.size()), stats.byYear.at(0)->at("count").get<qint64>());

    const auto beaches = run(client->photoSearch(std::nullopt, 1000, "desc", QString("beach")));
    const auto filtered = run(client->photoFilter({.conditions = {.scene = "beach"}, .limit = 1000, .order = "desc"}));
    // Equality means that the matches fit on one page of 1000, which the size comparison below
    // relies on.
    EXPECT_EQ(filtered.total, qint64(filtered.items.size()));
    EXPECT_GE(beaches.items.size(), filtered.items.size());

    // A radius around one city finds only items near it.
    const auto near = run(client->photoFilter(
        {.conditions = {.place = PhotoSmartRulePlace{64.1466, -21.9426, 50.0}}, .limit = 1000, .order = "desc"}));
    ASSERT_FALSE(near.items.empty());
    // A photo without a latitude falls back to 0.0 and so fails the check. A radius of 50 km is
    // about 0.45 degrees of latitude, so matches around 64.15 should stay above roughly 63.7.
    for (const auto& item : near.items) EXPECT_EQ(run(client->photoExif(item.id)).value("latitude", 0.0) > 63.0, true);

    // The query mixes a word the library knows with one it does not, so the answer has to split
    // them into tags and unmatched.
    const auto first = run(client->photoSearchHybrid(10, 0, "beach zzqx"));
    EXPECT_EQ(first.tags.toVector(), std::vector<QString>{"beach"});
    EXPECT_EQ(first.unmatched.toVector(), std::vector<QString>{"zzqx"});
    EXPECT_TRUE(first.degraded);
    EXPECT_FALSE(first.reason.isEmpty());
    // This has to be a fatal check because the optional is dereferenced for the next request.
    // Starting at offset 0 with 10 items, the next page begins at 10.
    ASSERT_EQ(first.nextOffset, 10);
    const auto second = run(client->photoSearchHybrid(10, *first.nextOffset, "beach zzqx"));
    EXPECT_NE(second.items.front().id, first.items.front().id);
    EXPECT_EQ(second.total, first.total);
}

TEST_F(PhotoItemsEndToEnd, SuggestionsHotSearchesAndExif) {
    const Json suggest = run(client->photoSearchSuggest(Json{{"q", "kyo"}, {"limit", 6}}));
    ASSERT_FALSE(suggest.at("items").empty());
    EXPECT_EQ(suggest["items"][0]["value"], "Kyoto");
    const auto hot = run(client->photoSearchHot());
    // Six is the limit that the client puts into the hot search body.
    EXPECT_EQ(hot.items.size(), 6);
    EXPECT_TRUE(hot.items.at(0)->at("value").is_string());
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the path begins with /photos/.
    EXPECT_EQ(run(client->photoExif("p1")).at("path").get<std::string>().rfind("/photos/", 0), 0u);
    EXPECT_EQ(failure(client->photoExif("nope")), 404);
}

}  // namespace
}  // namespace nas
