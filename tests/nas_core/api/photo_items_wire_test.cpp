/*
 * Holds the browsing and search calls to their exact requests, then checks how the client treats
 * answers that are not JSON objects and answers that report an error. The table goes through
 * test::expectWires; the second test queues prepared answers on a fake transport and runs the
 * calls against them. Calls that return raw JSON and calls that return a record react differently
 * to the same bad body, and that difference is what the second test fixes.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_items.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

// Query order is set by the client, not by the argument order: photoSearch takes the cursor first,
// yet n1 appears after q and order. Text is encoded as UTF-8 with spaces as plus signs, so "a b&c"
// becomes a+b%26c and its ampersand cannot start a new parameter. A place without a radius sends
// just its two coordinates.
TEST(PhotoItemsWire, RequestsCarryTheirQueriesInOrderAndTheirBodies) {
    test::expectWires({
        {"photoTimeline", WIRE_CALL(photoTimeline(120)), "GET", "/api/v1/photo/timeline?limit=120", nullptr},
        {"photoTimeline", WIRE_CALL(photoTimeline(60, true, "desc", "c/2")), "GET",
         "/api/v1/photo/timeline?favorite=true&order=desc&cursor=c%2F2&limit=60", nullptr},
        // false asks for everything, as absent does
        {"photoTimeline", WIRE_CALL(photoTimeline(8, false)), "GET", "/api/v1/photo/timeline?limit=8", nullptr},
        {"photoSearch", WIRE_CALL(photoSearch(std::nullopt, 120, "desc", std::nullopt, 1672531200, 1704067199)), "GET",
         "/api/v1/photo/search?from=1672531200&to=1704067199&order=desc&limit=120", nullptr},
        {"photoSearch", WIRE_CALL(photoSearch(QString("n1"), 50, "asc", QString("a b&c"))), "GET",
         "/api/v1/photo/search?q=a+b%26c&order=asc&cursor=n1&limit=50", nullptr},
        {"photoSearch", WIRE_CALL(photoSearch(std::nullopt, 10, "desc", QString::fromUtf8("海边"))), "GET",
         "/api/v1/photo/search?q=%E6%B5%B7%E8%BE%B9&order=desc&limit=10", nullptr},
        {"photoFilter", WIRE_CALL(photoFilter({.conditions = {.place = PhotoSmartRulePlace{31, 121}}, .limit = 120, .order = "desc"})),
         "POST", "/api/v1/photo/filter",
         R"({"conditions":{"place":{"latitude":31.0,"longitude":121.0}},"limit":120,"order":"desc"})"},
        {"photoSearchHybrid", WIRE_CALL(photoSearchHybrid(60, 120, "cat")),
         "GET", "/api/v1/photo/search/hybrid?q=cat&offset=120&limit=60",
         nullptr},
        {"photoSearchSuggest", WIRE_CALL(photoSearchSuggest(Json{{"q", "se"}, {"limit", 6}})),
         "POST", "/api/v1/photo/search/suggest",
         R"({"q":"se","limit":6})"},
        {"photoSearchHot", WIRE_CALL(photoSearchHot()), "POST", "/api/v1/photo/search/hot", R"({"limit":6})"},
        {"photoStats", WIRE_CALL(photoStats()), "GET", "/api/v1/photo/stats", nullptr},
        {"photoExif", WIRE_CALL(photoExif("p 1")), "GET", "/api/v1/photo/exif?id=p+1", nullptr},
    });
}

TEST(PhotoItemsWire, AnswersThatAreNotObjects) {
    // Three ways to miss an object: no body at all, valid JSON of another kind, and text that is
    // not JSON.
    const struct {
        qint64 status;
        const char* body;
    } answers[] = {{204, ""}, {200, "[1,2]"}, {200, "plain text"}};
    for (const auto& a : answers) {
        test::FakeClient fake;
        // The answer is queued twice because two calls follow, one raw and one typed, and each
        // uses up one response.
        fake.transport->respond(a.status, a.body);
        fake.transport->respond(a.status, a.body);
        // The raw call falls back to an empty object, so a caller cannot tell these three answers
        // from a photo without metadata. The typed call on the next line throws instead.
        EXPECT_EQ(test::runTask(fake.client.photoExif("p1")), Json::object()) << a.body;
        EXPECT_THROW(test::runTask(fake.client.photoStats()), RecordTypeError) << a.body;
    }

    test::FakeClient fake;
    fake.transport->respond(404, R"({"code":"not_found","message":"no such item"})");
    // A try block is used because the status and code of the error are inspected as well as its
    // type. If the call returned normally, ADD_FAILURE would report it; without that line the test
    // would pass silently.
    try {
        test::runTask(fake.client.photoExif("gone"));
        ADD_FAILURE() << "a 404 must raise";
    } catch (const ApiError& e) {
        EXPECT_EQ(e.status(), 404);
        EXPECT_EQ(e.code(), "not_found");
    }
}

}  // namespace
}  // namespace nas
