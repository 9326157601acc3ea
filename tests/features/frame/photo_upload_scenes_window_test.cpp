// The started window after photos were uploaded to the server: the Scenes page loads its scenes (a photo the
// server has not analysed yet has none).
#include "core/http_transport.h"
#include "features/photo/intelligence/photo_smart_page.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class PhotoUploadScenesWindowTest : public AppWindowFixture {
protected:
    // Uploads a photo the way the program's uploader sends one.
    void upload(const QString& fileName) {
        auto transport = HttpTransport::create(std::chrono::seconds(10));
        const Headers headers{{QStringLiteral("authorization"), QStringLiteral("Bearer ") + server.tokenFor(QStringLiteral("ann"))},
                              {QStringLiteral("content-type"), QStringLiteral("application/x-brimnas-upload")}};
        const QUrl url(server.baseUrl() + QStringLiteral("/api/v1/photo/upload?libraryId=lib-1&fileName=") + fileName);
        const ApiResponse answer = runTask(transport->send(QStringLiteral("POST"), url, headers, QByteArray("jpeg bytes")));
        ASSERT_EQ(answer.status(), 200) << answer.textUtf8();
    }
};

TEST_F(PhotoUploadScenesWindowTest, TheScenesPageLoadsAfterAnUpload) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    upload(QStringLiteral("harbour-1.jpg"));
    upload(QStringLiteral("harbour-2.jpg"));
    shell->open(QStringLiteral("photo"));
    auto* nav = root->findChild<AppNavShell*>();
    ASSERT_TRUE(nav);
    nav->select(QStringLiteral("scenes"));
    PhotoSmartPage* page = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        page = root->findChild<PhotoSmartPage*>();
        return page && !page->loading() && (page->error() || !page->sceneLabels().empty());
    }));
    EXPECT_FALSE(page->error()) << page->error()->toStdString();
    EXPECT_FALSE(page->sceneLabels().empty());
    for (const PhotoSceneTagSummaryItem& scene : page->sceneLabels()) EXPECT_FALSE(scene.label.isEmpty());
}

}  // namespace
}  // namespace nas::frame_test
