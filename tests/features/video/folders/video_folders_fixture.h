#pragma once

// The folder pages against the stand-in with its large picture library.
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/page_fixture.h"
#include "testserver/data/video_library.h"
#include "testserver/data/video_picture_library.h"

#include <QUrlQuery>

#include <mutex>

namespace nas::test {

class VideoFoldersTest : public SignedInPageTest {
protected:
    // Declared before the window, so it is destroyed after it: pages in the window hold a pointer
    // to this loader.
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};
    std::unique_ptr<QWidget> window;
    ui::NasSnackHost* snacks = nullptr;

    void SetUp() override {
        SignedInPageTest::SetUp();
        std::lock_guard lock(server.state().mutex);
        testserver::addVideoPictureLibrary(server.state().slot<testserver::VideoLibrary>());
    }

    template <class Page>
    Page* host(Page* page, QSize size = QSize(1200, 800), ui::NasBrightness brightness = ui::NasBrightness::light) {
        // Replaces and destroys any earlier window, so pointers from an earlier call must not be
        // used afterwards.
        window = hostPage(page, brightness, size);
        snacks = ui::NasSnackHost::install(window.get());
        return page;
    }

    std::vector<QUrlQuery> queriesOf(const char* path) const {
        std::vector<QUrlQuery> out;
        for (const auto& request : server.requests()) {
            const QUrl url(QString::fromStdString(request.target));
            if (url.path() == QLatin1String(path)) out.emplace_back(url);
        }
        return out;
    }

    void refuseDelete(const std::string& id) {
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::VideoDeleteRefusals>().ids.insert(id);
    }
};

}  // namespace nas::test
