/*
 * Covers the calls and records behind day frames, tickets, the calendar, year covers, the year
 * report and the chapter book. The wire test fixes the request targets, and the record tests fix
 * what the answers accept and how they are written back. Optional fields fall into two kinds: some
 * vanish when unset and others are written as null. The mutation tables change one place in a
 * valid answer and state whether it must still read.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_days.h"
#include "nas_core/api/models/photo_report.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

TEST(PhotoDaysReportWire, RequestsCarryTheirYearOrDaysAndFixedValues) {
    // The callers pass just a year or a number of days; the locale zh-CN and the ticket limit of
    // 300 are added by the client. A change to either alters what the server is asked for, without
    // any caller changing.
    test::expectWires({
        {"photoDayFrames", WIRE_CALL(photoDayFrames(90)),
         "GET", "/api/v1/photo/memories/day-frames?days=90&locale=zh-CN", nullptr},
        {"photoTickets", WIRE_CALL(photoTickets()), "GET", "/api/v1/photo/memories/tickets?limit=300", nullptr},
        {"photoCalendar", WIRE_CALL(photoCalendar(2024)), "GET", "/api/v1/photo/calendar?year=2024", nullptr},
        {"photoYearCovers", WIRE_CALL(photoYearCovers()), "GET", "/api/v1/photo/year-covers", nullptr},
        {"photoYearReport", WIRE_CALL(photoYearReport(2024)),
         "GET", "/api/v1/photo/memories/year-report?year=2024&locale=zh-CN", nullptr},
        {"photoChapterBook", WIRE_CALL(photoChapterBook(2024)),
         "GET", "/api/v1/photo/memories/chapters?year=2024&locale=zh-CN", nullptr},
    });
}

TEST(PhotoDaysRecords, FramesTicketsCalendarAndCovers) {
    const Json frames = {{"items", Json::array({{{"date", "2024-05-01"}, {"photoId", "p1"}, {"path", "/a.jpg"}, {"takenAt", 1},
                                                 {"score", 1}, {"caption", "c"}, {"scenes", {"sea"}}, {"activities", Json::array()},
                                                 {"people", Json::array()}, {"dayPhotoCount", 3}}})}};
    // The score arrives as the integer 1 and reads as 1.0, so fractional fields accept whole
    // numbers. The reverse does not hold: dayPhotoCount refuses 3.0 in the table below.
    EXPECT_EQ(PhotoDayFrameList::fromJson(frames).items[0].score, 1.0);
    test::expectMutations<PhotoDayFrameList>(frames, {{"/items/0/dayPhotoCount", 3.0, false}, {"/items/0/scenes/0", 2, true}});

    // The evidence list mixes a string with a number on purpose, so that the ticket reads as a
    // whole while its second element throws on access.
    const Json ticket = {{"kind", "train"}, {"kindLabel", "Train"}, {"photoId", "p1"}, {"path", "/t.jpg"}, {"takenAt", 1},
                         {"date", "2024-05-01"}, {"time", "08:00"}, {"fromStation", "A"}, {"toStation", "B"}, {"code", "G1"},
                         {"evidence", {"G1", 3}}};
    const Json tickets = {{"tickets", Json::array({ticket})},
                          {"trips", Json::array({{{"index", 0}, {"start", "2024-05-01"}, {"end", "2024-05-02"}, {"ticketCount", 1},
                                                  {"kinds", {"train"}}, {"title", "A-B"}}})},
                          {"degraded", false}, {"reason", ""}, {"scanned", 40}};
    const auto read = PhotoTicketResponse::fromJson(tickets);
    EXPECT_THROW(read.tickets[0].evidence.at(1), RecordTypeError);
    EXPECT_EQ(written(read.tickets[0].toJson()), written(ticket));  // unset seat keys stay out
    // The price is text: the number 12 fails and "12.5" passes. An empty ticket list is valid, but
    // the degraded flag has to be present.
    test::expectMutations<PhotoTicketResponse>(tickets, {
        {"/tickets/0/price", 12, false}, {"/tickets/0/price", "12.5", true}, {"/tickets/0/seat", nullptr, true},
        {"/degraded", std::nullopt, false}, {"/tickets", Json::array(), true}, {"/trips/0/index", 0.0, false},
    });

    const Json calendar = {{"year", 2024}, {"total", 3}, {"months", Json::array({{{"month", 5}, {"count", 3}}})}};
    // The month came without a coverPath and is written with null, unlike the unset seat keys of a
    // ticket, which are dropped.
    EXPECT_EQ(written(PhotoCalendarResponse::fromJson(calendar).toJson()),
              R"({"year":2024,"total":3,"months":[{"month":5,"count":3,"coverPath":null}]})");
    test::expectMutations<PhotoCalendarResponse>(calendar, {{"/months/0/coverPath", 1, false}, {"/year", std::nullopt, false}});
    const Json covers = {{"years", Json::array({{{"year", 2024}, {"count", 3}, {"coverPath", "/a.jpg"}}})}};
    // A cover path may be null, yet a count given as the string "3" is not converted.
    test::expectMutations<PhotoYearCoversResponse>(covers, {{"/years/0/coverPath", nullptr, true}, {"/years/0/count", "3", false}});
}

// The smallest memory pick that reads: the media kind and duration are optional and left out here.
Json pick(const char* id) { return {{"id", id}, {"path", "/a.jpg"}, {"takenAt", 1}}; }

TEST(PhotoReportRecords, YearReportKeepsPicksRawAndWritesTimesAsNull) {
    const Json label = {{"label", "2024-05-01 Kyoto"}, {"count", 4}};
    const Json report = {{"year", 2024}, {"totalPhotos", 10}, {"months", Json::array({{{"month", 1}, {"count", 10}}})},
                         {"places", Json::array({{{"geohash5", "wtmk7"}, {"name", ""}, {"count", 2},
                                                  {"years", Json::array({{{"year", 2024}, {"count", 2}}})}}})},
                         {"placeCount", 1}, {"scenes", Json::array({label})}, {"activities", Json::array()}, {"people", Json::array()},
                         {"cameras", Json::array()}, {"busiestDays", Json::array({label})}};
    // The expected text is the input without its closing brace, followed by the two null times.
    // This relies on earliest and latest being written last, and on picks being omitted when
    // unset.
    EXPECT_EQ(written(PhotoYearReport::fromJson(report).toJson()),
              written(report).substr(0, written(report).size() - 1) + R"(,"earliest":null,"latest":null})");
    Json withPicks = report;
    withPicks["picks"] = Json::array({{{"photoId", "p1"}}, 5});
    // The list is copied because the report it comes from is a temporary that ends with this
    // statement.
    const auto picks = *PhotoYearReport::fromJson(withPicks).picks;
    EXPECT_EQ(picks.at(0).json()["photoId"], "p1");
    // The stray 5 did not stop the report from reading; only fetching it as an object fails.
    EXPECT_THROW(picks.at(1), RecordTypeError);
    // picks may be null but not an object. The times take 5 but not 5.0, and cameras must be
    // present even though it may be empty.
    test::expectMutations<PhotoYearReport>(report, {
        {"/picks", Json::object(), false}, {"/picks", nullptr, true},      {"/earliest", 5, true},       {"/earliest", 5.0, false},
        {"/cameras", std::nullopt, false}, {"/busiestDays", Json::array(), true}, {"/places/0/years/0/count", "2", false},
    });
}

TEST(PhotoReportRecords, ChapterBookNeedsACoverOnEveryPage) {
    const Json page = {{"date", "2024-05-01"}, {"photoCount", 3}, {"cover", pick("p1")}, {"coverScore", 4},
                       {"picks", Json::array({pick("p2")})}, {"place", "Kyoto"}, {"scenes", Json::array()}, {"activities", Json::array()},
                       {"people", Json::array()}, {"note", ""}};
    const Json book = {{"year", 2024}, {"title", "2024"}, {"totalPhotos", 3}, {"days", Json::array({page})}};
    // The page matches its input exactly, so the optional fields that its picks lack are not added
    // as nulls.
    EXPECT_EQ(written(PhotoChapterBook::fromJson(book).toJson()), written(book));
    EXPECT_EQ(written(PhotoMemoryPick::fromJson(pick("p1")).toJson()), R"({"id":"p1","path":"/a.jpg","takenAt":1})");
    // A page cannot do without its cover, whether the key is missing or null, but it can do
    // without coverScore. When a score is given it must be an integer, so 4.0 fails. A book with
    // no days at all is still valid.
    test::expectMutations<PhotoChapterBook>(book, {
        {"/days/0/cover", std::nullopt, false}, {"/days/0/cover", nullptr, false},   {"/days/0/coverScore", std::nullopt, true},
        {"/days/0/coverScore", 4.0, false},     {"/days", Json::array(), true},      {"/days/0/picks/0/durationMs", 1.5, false},
        {"/days/0/cover/mediaKind", "video", true},
    });
}

}  // namespace
}  // namespace nas
