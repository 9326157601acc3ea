/*
 * Hosts the standalone music page in a window and replaces its outside connections with ones a
 * test can see. The scan subscription is kept as a callback the test calls itself, and each
 * request to open the player is stored as a list and an index. makePage() builds the service if
 * needed, shows the page and returns once its first load has ended. Tests then read the server's
 * request log through targets() and the current message through snackText().
 */
#pragma once

#include "features/music/standalone/music_page.h"
#include "music_standalone_fixture.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_text_controller.h"

#include <QRegularExpression>

namespace nas::music::test {

using nas::test::spinFor;

// The standalone page in a shown window over the stand-in's library, with the scan subscription and the opening of
// the player caught by the test.
class MusicPageTest : public MusicStandaloneTest {
protected:
    std::unique_ptr<QWidget> window;
    // Borrowed: the page goes with its window. A test that resets the window must null this too,
    // or TearDown would question a deleted page.
    MusicPage* page = nullptr;
    // Empty until the page subscribes and again once it unsubscribes, so tests assert it before
    // calling it.
    std::function<void()> scanCallback;
    // Covers load through a loader of the test's own, so no connection outlives the server.
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};
    std::vector<std::pair<std::vector<MusicTrack>, int>> opened;

    void TearDown() override {
        // Lets running loads finish before the page is destroyed. The window then goes before the
        // base fixture, because the page refers to its session and service.
        if (page) spinUntil([&] { return !page->loading() && !page->loadingMore(); });
        window.reset();
        MusicStandaloneTest::TearDown();

    }

    void makePage(QSize size = QSize(1000, 700), ui::NasBrightness brightness = ui::NasBrightness::light,
                  std::chrono::milliseconds searchDelay = std::chrono::milliseconds(300)) {
        // A test may call makePage() twice; the second page then uses the same service.
        if (!service) makeService();
        page = new MusicPage({.session = *session,
                              .player = *service,
                              .listenScan = [this](std::function<void()> callback) -> MusicPageServices::Unsubscribe {
                                  scanCallback = std::move(callback);
                                  return [this] { scanCallback = {}; };
                              },
                              .openPlayer = [this](QWidget*, const std::vector<MusicTrack>& list, int index) { opened.emplace_back(list, index); },
                              .searchDelay = searchDelay,
                              .images = &images});
        window = hostPage(page, brightness, size);
        ui::NasSnackHost::install(window.get());
        // Tests start from a settled page, so clearing the request log afterwards does not leave
        // the first load's requests to arrive late.
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    }

    // Requests whose raw target matches `pattern`.
    std::vector<std::string> targets(const std::string& pattern) const {
        // The pattern may match anywhere in the target, so "cursor=" finds a query parameter;
        // anchor with ^ to pin the path.
        const QRegularExpression re(QString::fromStdString(pattern));
        std::vector<std::string> out;
        for (const auto& r : server.requests())
            if (re.match(QString::fromStdString(r.target)).hasMatch()) out.push_back(r.target);
        return out;
    }
    QString snackText() const {
        auto* host = ui::NasSnackHost::of(page);
        return host ? host->currentText() : QString();
    }
};

}  // namespace nas::music::test
