// The stand-in's face crops: a JPEG of the asked size for a known face, 404 for an unknown one.
#include "testserver/routes/photo_ai_state.h"
#include "../photo_page_fixture.h"

#include <QImage>

namespace nas::test {
namespace {

class FaceImageRouteTest : public PhotoPageTest {
protected:
    // The image at `target` on the stand-in, natural size; null when it could not be had.
    QImage fetch(const std::string& target) {
        std::optional<QImage> got;
        auto ticket = images.load(QUrl(session->baseUrl() + QString::fromStdString(target)), session->authHeaders(), 0,
                                  [&](const QImage& image) { got = image; });
        spinUntil([&] { return got.has_value(); });
        return got.value_or(QImage());
    }
};

TEST_F(FaceImageRouteTest, AKnownFaceIsAJpegOfTheAskedSizeAndAnUnknownOneIsMissing) {
    std::string faceId;
    {
        std::lock_guard lock(server.state().mutex);
        faceId = testserver::photo_ai::photoAi(server.state()).faces.front().id;
    }
    for (const int size : {160, 200})
        EXPECT_EQ(fetch("/api/v1/photo/face/image?id=" + faceId + "&size=" + std::to_string(size)).size(), QSize(size, size)) << size;
    EXPECT_TRUE(fetch("/api/v1/photo/face/image?id=nobody&size=200").isNull());
    EXPECT_EQ(requestsTo("/api/v1/photo/face/image"), 3);
}

}  // namespace
}  // namespace nas::test
