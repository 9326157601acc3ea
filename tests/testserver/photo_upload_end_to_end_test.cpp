// A photo uploaded to the stand-in has no scenes, places or faces yet: every photo route that reads the library
// keeps answering after two uploads in a row (two uploads sit side by side as the newest items).
#include "live_server.h"

#include "testserver/routes/photo_ai_state.h"

namespace nas {
namespace {

using test::LiveServer;
using test::runTask;

// Each test gets its own fixture object and with it a new server, so the uploads of one test are
// not seen by another.
class PhotoAfterUpload : public ::testing::Test {
protected:
    // A failed ASSERT in here makes GoogleTest skip the test body, so the routes are not tried on
    // a library that lacks the two photos.
    void SetUp() override {
        ASSERT_TRUE(live.started);
        // Set under the state's lock before the first request, so the scan posted by the test
        // finds the value 0 from the start.
        live.withState([](testserver::ServerState& s) { return s.slot<testserver::photo_ai::PhotoAiState>().visionScanMs = 0; });
        for (const char* name : {"beach-new-1.jpg", "beach-new-2.jpg"}) {
            const ApiResponse up = send(QStringLiteral("POST"), QStringLiteral("/api/v1/photo/upload?libraryId=lib-1&fileName=") + QLatin1String(name),
                                        QByteArray("jpeg bytes"), QStringLiteral("application/x-brimnas-upload"));
            ASSERT_EQ(up.status(), 200) << up.textUtf8();
        }
    }

    // Sends as "root". Without a body no content type is sent either; an empty but present body
    // would still get one. The body is moved only after that check has read it.
    ApiResponse send(const QString& method, const QString& target, std::optional<QByteArray> body = std::nullopt,
                     const QString& type = QStringLiteral("application/json")) {
        Headers headers{{QStringLiteral("authorization"), QStringLiteral("Bearer ") + live.server.tokenFor(QStringLiteral("root"))}};
        if (body) headers.emplace_back(QStringLiteral("content-type"), type);
        return runTask(live.transport->send(method, QUrl(live.server.baseUrl() + target), headers, std::move(body)));
    }

    LiveServer live;
};

TEST_F(PhotoAfterUpload, RoutesThatReadScenesStillAnswer) {
    struct Case {
        const char* method;
        const char* target;
        const char* body;
    };
    // They run in this order against one server, so the vision scan is posted before its status
    // and candidates are read.
    const Case cases[] = {
        {"GET", "/api/v1/photo/scene-tags/summary", nullptr},
        {"GET", "/api/v1/photo/scene-tags?label=beach", nullptr},
        {"GET", "/api/v1/photo/semantic/search?q=beach", nullptr},
        {"GET", "/api/v1/photo/activities/summary", nullptr},
        {"POST", "/api/v1/photo/cleanup/preview", R"({"includeSimilar":true})"},
        {"GET", "/api/v1/photo/cleanup/phash/status", nullptr},
        {"POST", "/api/v1/photo/geo/vision/scan", "{}"},
        {"GET", "/api/v1/photo/geo/vision/status", nullptr},
        {"GET", "/api/v1/photo/geo/vision/candidates", nullptr},
        {"GET", "/api/v1/photo/home/summary", nullptr},
        {"GET", "/api/v1/photo/memories/year-report", nullptr},
        {"GET", "/api/v1/photo/similar?id=up401", nullptr},
    };
    // A null body has to become an empty optional: a QByteArray made from a null pointer would
    // count as a body, and send would add a content type to a GET.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target);
        const ApiResponse answer =
            send(QLatin1String(c.method), QLatin1String(c.target), c.body ? std::optional<QByteArray>(c.body) : std::nullopt);
        // Only a server error fails the case. A 404 or another 4xx passes, since the test asks
        // whether the route copes with the new photos and not what it finds.
        EXPECT_LT(answer.status(), 500) << answer.textUtf8();
    }
}

}  // namespace
}  // namespace nas
