/*
 * Checks the memory and on-this-day calls without a server. The wire test fixes the queries and
 * bodies, and the record tests parse sample answers built by the two helpers below. The mutation
 * rows start from those complete samples, so a refusal can be traced to the one member that was
 * changed.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_memories.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

TEST(PhotoMemoriesWire, RequestsCarryOffsetsOptionalDaysAndBodies) {
    // photoMemories sends its offset even when it is 0, next to fixed values for days, minPhotos
    // and limit. photoOnThisDay instead drops month and day when they are not given, leaving only
    // perYear. An empty note is still written into the save body.
    test::expectWires({
        {"photoMemories", WIRE_CALL(photoMemories(20)),
         "GET", "/api/v1/photo/memories?days=3650&minPhotos=12&limit=10&offset=20", nullptr},
        {"photoMemories", WIRE_CALL(photoMemories(0)),
         "GET", "/api/v1/photo/memories?days=3650&minPhotos=12&limit=10&offset=0", nullptr},
        {"photoMemorySave", WIRE_CALL(photoMemorySave({.date = "2024-05-01", .note = ""})),
         "POST", "/api/v1/photo/memories/save",
         R"({"date":"2024-05-01","note":""})"},
        {"photoMemoryIgnore", WIRE_CALL(photoMemoryIgnore({.date = "2024-05-01"})),
         "POST", "/api/v1/photo/memories/ignore", R"({"date":"2024-05-01"})"},
        {"photoMemoryRemove", WIRE_CALL(photoMemoryRemove({.date = "2024-05-01"})),
         "POST", "/api/v1/photo/memories/remove", R"({"date":"2024-05-01"})"},
        {"photoMemoryRestore", WIRE_CALL(photoMemoryRestore({.date = "2024-05-01"})),
         "POST", "/api/v1/photo/memories/restore", R"({"date":"2024-05-01"})"},
        {"photoOnThisDay", WIRE_CALL(photoOnThisDay()), "GET", "/api/v1/photo/on-this-day?perYear=120", nullptr},
        {"photoOnThisDay", WIRE_CALL(photoOnThisDay(3)),
         "GET", "/api/v1/photo/on-this-day?month=3&perYear=120", nullptr},
        {"photoOnThisDay", WIRE_CALL(photoOnThisDay(3, 7)),
         "GET", "/api/v1/photo/on-this-day?month=3&day=7&perYear=120", nullptr},
    });
}

Json memoryItem() {
    return {{"date", "2024-05-01"}, {"photoCount", 14}, {"coverPath", "/a.jpg"}, {"place", "Kyoto"}, {"scenes", {"temple"}},
            {"activities", Json::array()}, {"people", {"Ada"}}, {"note", ""}, {"status", "saved"}, {"updatedAt", 1700000000000}};
}

// The totals are left out on purpose of this sample, since the list test needs to see them absent
// first and adds them itself.
Json memoryList() {
    return {{"candidates", Json::array({memoryItem()})}, {"memories", Json::array()}, {"ignored", Json::array()},
            {"chapters", Json::array({{{"year", 2024}, {"coverPath", "/a.jpg"}, {"photoCount", 3}, {"start", "2024-01-01"}, {"end", "2024-12-31"}}})}};
}

TEST(PhotoMemoriesRecords, ListReadsTotalsAsOptionalAndItemsStrictly) {
    const auto list = PhotoMemoryList::fromJson(memoryList());
    EXPECT_FALSE(list.totalCandidates);
    // Missing totals must stay missing when written, not turn into null or 0.
    EXPECT_EQ(written(list.toJson()), written(memoryList()));
    Json withTotals = memoryList();
    withTotals["totalCandidates"] = 5;
    // Null is accepted for a total just as absence is, but 5.0 in the rows below is not.
    withTotals["totalIgnored"] = nullptr;
    EXPECT_EQ(*PhotoMemoryList::fromJson(withTotals).totalCandidates, 5);
    // Scene entries are not type-checked while the list is read, so a number in scenes passes. The
    // item's own members are checked at once: note may be empty but neither null nor missing.
    test::expectMutations<PhotoMemoryList>(memoryList(), {
        {"/totalMemories", 5.0, false},             {"/chapters", Json::array(), true},    {"/chapters", std::nullopt, false},
        {"/candidates/0/note", std::nullopt, false}, {"/candidates/0/note", nullptr, false}, {"/candidates/0/scenes/0", 1, true},
        {"/candidates/0/updatedAt", 1.0, false},    {"/chapters/0/end", nullptr, false},
    });
}

TEST(PhotoMemoriesRecords, OnThisDayReadsItsPhotoItems) {
    const Json answer = {{"years", Json::array({{{"year", 2023}, {"date", "2023-03-07"}, {"photoCount", 1},
                                                 {"items", Json::array({test::photoItemJson()})}}})}};
    EXPECT_EQ(PhotoOnThisDayResponse::fromJson(answer).years[0].items[0].id, "p1");
    // Photo items are read together with the year, so a bad one fails the whole answer; an empty
    // items list is fine.
    test::expectMutations<PhotoOnThisDayResponse>(answer, {
        {"/years/0/items/0", 7, false}, {"/years/0/items/0/path", std::nullopt, false}, {"/years", nullptr, false},
        {"/years/0/items", Json::array(), true},
    });
}

}  // namespace
}  // namespace nas
