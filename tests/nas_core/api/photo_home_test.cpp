/*
 * Covers the home page summary, one request whose answer nests several records. Library, footprint
 * and people are checked as the summary is parsed, whereas the elements of the heat arrays stay
 * raw until someone reads them. The test goes from a full sample through a round trip and a table
 * of edits to two hand-altered copies that show the late failure and the nulls on output.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_home.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

// Keys stand in the order in which the summary writes them, because the round trip compares text.
// The byte count 5000000000 is above 4294967295, so it would not survive a 32-bit field.
Json summaryJson() {
    return {{"library", {{"photos", 300}, {"videos", 20}, {"todayNew", 1}, {"bytes", 5000000000}}},
            {"heat", {{"total", 320}, {"activeDays", 40}, {"byYear", Json::array({{{"year", 2024}, {"count", 10}}})},
                      {"byDay", Json::array({{{"date", "2024-05-01"}, {"count", 2}}})},
                      {"peakMonth", {{"year", 2024}, {"month", 5}, {"count", 9}}}}},
            {"footprint", {{"cities", 4}, {"places", 9}, {"days", 30}}},
            {"people", {{"items", Json::array({{{"id", "c1"}, {"name", "Ada"}, {"size", 9}, {"coverPath", "/a.jpg"}}})}, {"pending", 2}}},
            {"onThisDay", Json::array({{{"date", "2023-12-14"}, {"year", 2023}, {"photoCount", 1}, {"items", Json::array({test::photoItemJson()})}}})}};
}

TEST(PhotoHomeSummary, ReadsNestedRecordsStrictlyAndKeepsHeatRaw) {
    test::expectWires({{"photoHomeSummary", WIRE_CALL(photoHomeSummary()),
     "GET", "/api/v1/photo/home/summary", nullptr}});
    const auto summary = PhotoHomeSummary::fromJson(summaryJson());
    // The heat entries are reached through json(), since they have no fields of their own.
    EXPECT_EQ(summary.heat.byYear.at(0).json()["count"], 10);
    EXPECT_EQ(summary.heat.peakMonth->json()["month"], 5);
    EXPECT_EQ(written(summary.toJson()), written(summaryJson()));
    // peakMonth may be missing or null, but if present it must be an object, so "May" and an empty
    // array fail. byYear must be an array, though it may be empty. Replacing a byDay entry with 3
    // still parses, because the entries are not looked at yet.
    test::expectMutations<PhotoHomeSummary>(summaryJson(), {
        {"/heat/peakMonth", std::nullopt, true},     {"/heat/peakMonth", nullptr, true},       {"/heat/peakMonth", Json::array(), false},
        {"/heat/peakMonth", "May", false},           {"/heat/byYear", Json::array(), true},    {"/heat/byYear", std::nullopt, false},
        {"/heat/byYear", Json::object(), false},     {"/heat/byDay/0", 3, true},               {"/people/items/0/name", std::nullopt, true},
        {"/people/items/0/coverPath", nullptr, true}, {"/people/items/0/size", std::nullopt, false}, {"/library/bytes", 5.0, false},
        {"/onThisDay", Json::array(), true},         {"/onThisDay/0/items", Json::array(), true},
        {"/onThisDay/0/items/0/takenAt", "x", false}, {"/footprint", nullptr, false},
    });
    // The same 3 that passed in the table above now throws, because at(0) is where the element
    // gets checked. Code that loops over byDay must expect the error there.
    Json badDay = summaryJson();
    badDay["heat"]["byDay"][0] = 3;
    EXPECT_THROW(PhotoHomeSummary::fromJson(badDay).heat.byDay.at(0), RecordTypeError);

    // Removing a key and reading back shows that absence is not preserved: both peakMonth and the
    // person's name return as explicit nulls.
    Json unnamed = summaryJson();
    unnamed["heat"].erase("peakMonth");
    unnamed["people"]["items"][0].erase("name");
    const std::string back = written(PhotoHomeSummary::fromJson(unnamed).toJson());
    EXPECT_NE(back.find(R"("peakMonth":null)"), std::string::npos);
    EXPECT_NE(back.find(R"({"id":"c1","name":null,)"), std::string::npos);
}

}  // namespace
}  // namespace nas
