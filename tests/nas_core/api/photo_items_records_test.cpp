/*
 * Fixes how the photo records and request bodies read and write JSON, without a client or a
 * server. Each test builds a sample, parses it, compares the written text, and where it matters
 * passes edits to test::expectMutations, in which std::nullopt removes a key and the flag tells
 * whether parsing must succeed. Two rules recur: known fields are checked at once and strictly,
 * while elements of raw lists are checked when they are read.
 */
#include "nas_core/api/models/photo_items.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::Mutation;
using test::written;

// The written text must match the sample exactly, so a field that is renamed, dropped or moved in
// the record shows up here.
TEST(PhotoItemsRecords, PhotoItemReadsStrictlyAndWritesEveryKey) {
    const Json base = test::photoItemJson();
    const auto item = PhotoItem::fromJson(base);
    EXPECT_EQ(item.takenAt, 1700000000);
    EXPECT_EQ(item.width, 4000);
    EXPECT_FALSE(item.durationMs);
    EXPECT_EQ(written(item.toJson()), written(base));

    // Width, height and durationMs may be missing or empty, but a value of the wrong type is still
    // an error. 1.7e9 equals 1700000000 as a number and is refused all the same, because JSON
    // holds it as a float.
    test::expectMutations<PhotoItem>(base, {
        {"/width", std::nullopt, true},   {"/height", nullptr, true},      {"/durationMs", 5000, true},
        {"/liveKind", std::nullopt, false}, {"/mediaKind", std::nullopt, false}, {"/favorite", nullptr, false},
        {"/takenAt", 1.7e9, false},        {"/size", 2048.0, false},        {"/id", 5, false},
        {"/width", "4000", false},
    });
}

// A page is accepted or refused as a whole. The second item losing its liveKind fails the parse
// even though the first item is good, so callers do not get a partly filled page.
TEST(PhotoItemsRecords, TimelinePageFailsWithItsFirstBadItem) {
    const Json base = {{"items", Json::array({test::photoItemJson("a"), test::photoItemJson("b")})}, {"nextCursor", "c2"}};
    EXPECT_EQ(PhotoTimelineResponse::fromJson(base).items.at(1).id, "b");
    test::expectMutations<PhotoTimelineResponse>(base, {
        {"/nextCursor", nullptr, true},   {"/nextCursor", std::nullopt, true}, {"/nextCursor", 2, false},
        {"/items", nullptr, false},       {"/items/1", "b", false},            {"/items/1/liveKind", std::nullopt, false},
        {"/items/0/size", 5.0, false},
    });
    // A page built from nothing writes both keys, with an empty list and a null cursor, in
    // contrast to the conditions below, which leave unset keys out.
    EXPECT_EQ(written(PhotoTimelineResponse{}.toJson()), R"({"items":[],"nextCursor":null})");
}

// An absent condition means no restriction, so the key must stay out of the request; a null or a
// default value would change its text.
TEST(PhotoItemsRecords, ConditionsAndPlaceWriteOnlyWhatIsSet) {
    EXPECT_EQ(written(PhotoSmartRuleConditions{}.toJson()), "{}");
    EXPECT_EQ(written(PhotoSmartRulePlace{.latitude = 31, .longitude = 121.5}.toJson()),
              R"({"latitude":31.0,"longitude":121.5})");
    // Setting favorite to false tests that presence decides, not truth: it has to be written,
    // where a plain truth test on the value would lose it.
    const PhotoSmartRuleConditions all{.scene = "beach", .activity = "hiking", .faceClusterId = "face-1",
                                       .place = PhotoSmartRulePlace{31, 121, 2.5}, .from = 10, .to = 20,
                                       .favorite = false};
    EXPECT_EQ(written(all.toJson()),
              R"({"scene":"beach","activity":"hiking","faceClusterId":"face-1",)"
              R"("place":{"latitude":31.0,"longitude":121.0,"radiusKm":2.5},"from":10,"to":20,"favorite":false})");
    // Reading back gives an equal value, including the integers 31 and 121 that were turned into
    // doubles.
    EXPECT_EQ(PhotoSmartRuleConditions::fromJson(all.toJson()), all);

    // The sample holds integers for latitude and radiusKm, which parsing must widen to doubles.
    const Json base = {{"place", {{"latitude", 31}, {"longitude", 121.5}, {"radiusKm", 3}}}, {"favorite", true}};
    EXPECT_EQ(PhotoSmartRuleConditions::fromJson(base).place->latitude, 31.0);
    // A null place counts as no place, but once a place is given both coordinates are required.
    // Only the radius may be left out. The text "true" does not stand in for a boolean.
    test::expectMutations<PhotoSmartRuleConditions>(base, {
        {"/place/radiusKm", std::nullopt, true}, {"/place/radiusKm", nullptr, true}, {"/place", nullptr, true},
        {"/place/latitude", std::nullopt, false}, {"/place/longitude", "121", false}, {"/place", "here", false},
        {"/favorite", "true", false},            {"/from", 1.5, false},
    });
}

TEST(PhotoItemsRecords, BodiesKeepKeyOrderAndConstants) {
    // conditions is written even when empty, as {}, while the unset q and cursor disappear.
    EXPECT_EQ(written(PhotoFilterBody{.limit = 120, .order = "desc"}.toJson()),
              R"({"conditions":{},"limit":120,"order":"desc"})");
    EXPECT_EQ(written(PhotoFilterBody{.conditions = {.scene = "cat"}, .q = "x", .cursor = "c", .limit = 5, .order = "asc"}
                          .toJson()),
              R"({"conditions":{"scene":"cat"},"q":"x","cursor":"c","limit":5,"order":"asc"})");
    // The hot search body has no input from the caller here; its limit of 6 is built in.
    EXPECT_EQ(written(PhotoSearchHotBody{}.toJson()), R"({"limit":6})");
}

TEST(PhotoItemsRecords, FilterHybridHotAndStatsAnswers) {
    // The sample has no total but does have a null nextCursor. Since the text must survive the
    // round trip, an unset total is dropped while an unset cursor is written as null.
    const Json filter = {{"items", Json::array({test::photoItemJson()})}, {"nextCursor", nullptr}};
    const auto page = PhotoFilterResponse::fromJson(filter);
    EXPECT_FALSE(page.total);
    EXPECT_EQ(written(page.toJson()), written(filter));
    test::expectMutations<PhotoFilterResponse>(filter, {{"/total", 7, true}, {"/total", 7.0, false}});

    // In this initializer {"cat", 3} turns into an array of two elements, not a key with a value,
    // since its members are not pairs themselves. That puts a wrong type into the second tag.
    const Json hybrid = {{"items", Json::array()}, {"nextOffset", 60}, {"total", 61}, {"tags", {"cat", 3}},
                         {"unmatched", Json::array()}, {"degraded", true}, {"reason", "no model"}};
    const auto hybridPage = PhotoHybridSearchResponse::fromJson(hybrid);
    EXPECT_EQ(hybridPage.tags.at(0), "cat");
    EXPECT_THROW(hybridPage.tags.at(1), RecordTypeError);  // a bad element fails only when used
    // The bad tag is written back unchanged, so passing a page on does not lose or repair elements
    // that nobody has read.
    EXPECT_EQ(written(hybridPage.toJson()), written(hybrid));
    // The list itself is checked at once: the text "cat" in place of the tags array fails during
    // parsing, unlike a wrong element inside it.
    test::expectMutations<PhotoHybridSearchResponse>(hybrid, {
        {"/nextOffset", nullptr, true}, {"/reason", std::nullopt, false}, {"/tags", "cat", false},
        {"/degraded", 1, false},        {"/total", nullptr, false},
    });

    // The stray 4 plays the same part as the wrong tag above: parsing and writing succeed, and
    // only at(1) throws.
    const Json hot = {{"items", Json::array({{{"value", "sea"}}, 4})}};
    const auto hotAnswer = PhotoSearchHotResponse::fromJson(hot);
    EXPECT_EQ(hotAnswer.items.at(0)->at("value"), "sea");
    EXPECT_THROW(hotAnswer.items.at(1), RecordTypeError);
    EXPECT_EQ(written(hotAnswer.toJson()), written(hot));

    // Null earliest and latest are valid even beside a count of 300 items, so code that shows a
    // date range must test them separately from the count.
    const Json stats = {{"libraries", 2}, {"items", 300},     {"earliest", nullptr}, {"latest", nullptr},
                        {"byYear", Json::array()}, {"videos", 12}, {"bytes", 123456789}, {"todayNew", 0},
                        {"activeDays", 40}, {"byDay", Json::array({{{"date", "2024-01-01"}, {"count", 3}}})}};
    const auto statsAnswer = PhotoStatsResponse::fromJson(stats);
    EXPECT_TRUE(statsAnswer.byYear.isEmpty());
    EXPECT_EQ(written(statsAnswer.toJson()), written(stats));
    // byDay may be empty but not null, and a byte count written as 1e9 is refused because it is a
    // float.
    test::expectMutations<PhotoStatsResponse>(stats, {
        {"/earliest", 5, true}, {"/byDay", nullptr, false}, {"/bytes", 1e9, false}, {"/activeDays", std::nullopt, false},
    });
}

}  // namespace
}  // namespace nas
