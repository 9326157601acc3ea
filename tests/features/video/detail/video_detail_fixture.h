#pragma once

// The detail page against the stand-in, in the test window, with its own image loader.

#include "features/video/detail/video_detail_page.h"
#include "features/video/detail/video_detail_router.h"
#include "features/video/player_page_fixture.h"
#include "nas_core/api/client.h"
#include "nas_ui/images/nas_image_loader.h"

namespace nas::test {

class VideoDetailPageTest : public PlayerPageTest {
protected:
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};

    void TearDown() override {
        VideoDetailRouter::instance().setShellActive(false);
        VideoDetailRouter::instance().reset();
        PlayerPageTest::TearDown();
    }
    VideoItem item(const QString& id) { return runTask(session->client().videoItem(id)); }
    VideoDetailPage* open(const QString& id, bool embedded = true) { return open(item(id), embedded); }
    VideoDetailPage* open(VideoItem shown, bool embedded = true) {
        auto* page = new VideoDetailPage(environment(), std::move(shown), embedded, window.get(), &images);
        page->resize(window->size());
        page->show();
        return page;
    }
    // The newest snack: the ones before it are dismissed.
    QString latestSnack() {
        while (snacks->queued() > 0) {
            snacks->dismissCurrent();
            spinUntil([&] { return snacks->isShowing(); });
        }
        return snacks->currentText();
    }
    // The body of each request of `method` to `path` (without its query).
    std::vector<Json> bodiesOf(const std::string& method, const std::string& path) const {
        std::vector<Json> out;
        for (const auto& r : server.requests())
            if (r.method == method && r.target.substr(0, r.target.find('?')) == path) out.push_back(r.body.empty() ? Json() : Json::parse(r.body));
        return out;
    }
};

}  // namespace nas::test
