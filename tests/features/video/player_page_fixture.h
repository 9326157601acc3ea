/*
 * Each test gets a signed-in session, a shown window with a snack host on it, and player pages
 * opened as children of that window. environment() ties a page to the fixture's session, settings
 * store, audio focus and clock; open() builds the page from it, and waitFor() spins until the
 * player reaches the wanted state. What a page asked of the server is read back from the recorded
 * requests.
 */
#pragma once

// The video player page against the stand-in server, with real libmpv (no audio or picture output), short waits
// and a clock the test moves.

#include "core/audio_focus.h"
#include "core/player/mpv_handle_reaper.h"
#include "core/player/mpv_player.h"
#include "features/video/player/player_page.h"
#include "features/video/player/player_page_state.h"
#include "features/video/player_stand_in_args.h"
#include "nas_ui/feedback/nas_snack.h"
#include "support/page_fixture.h"
#include "support/quiet_player_environment.h"
#include "testserver/data/media_clips.h"
#include "testserver/data/video_library.h"

#include <QRegularExpression>
#include <QUrlQuery>

#include <memory>
#include <regex>

namespace nas::test {

// An upper bound for a wait, not a delay: it also limits, scaled, how long teardown waits for the
// engines to go.
constexpr std::chrono::seconds kPlayWait{30};

class PlayerPageTest : public SignedInPageTest {
protected:
    AudioFocus focus;
    // Read through the environment's lambda at each call, so changing it moves the clock of pages
    // that are already open.
    qint64 nowMs = 1'000'000;
    // Parent and owner of the pages: whatever page a test leaves open is deleted with it.
    std::unique_ptr<QWidget> window;
    ui::NasSnackHost* snacks = nullptr;

    void SetUp() override {
        SignedInPageTest::SetUp();
        ASSERT_NE(testserver::mediaClip("film.mp4"), nullptr) << "no media clips in " << testserver::mediaClipDir();
        window = std::make_unique<QWidget>();
        window->resize(1280, 720);
        snacks = ui::NasSnackHost::install(window.get());
        window->show();
    }

    void TearDown() override {
        // The pages go first, as their environment points at the session, the settings store and
        // the focus. Their mpv handles must be gone too before the base class tears down.
        window.reset();
        EXPECT_TRUE(waitForMpvHandlesDestroyed(scaledWait(kPlayWait)));
        SignedInPageTest::TearDown();
    }

    PlayerEnvironment environment() {
        PlayerEnvironment env = quietPlayerEnvironment(session.get(), &settings.store, &focus);
        env.timings.watchInterval = std::chrono::milliseconds(150);
        env.timings.benignRetryDelay = std::chrono::milliseconds(30);
        // A new session's first segment is ready after about 1.7 s of the stand-in's clock: four tries cover it.
        env.timings.sessionRetryDelay = std::chrono::milliseconds(1000);
        env.timings.seekAfterOpen = std::chrono::milliseconds(30);
        env.timings.hideControls = std::chrono::milliseconds(200);
        env.timings.flash = std::chrono::milliseconds(200);
        env.clockMs = [this] { return nowMs; };
        return env;
    }

    // The arguments of the detail page's direct play of `itemId`.
    PlayerPageArgs directArgs(const QString& itemId) { return directPlayerArgs(*session, server.baseUrl(), itemId); }

    // A page shown in the test window; it starts playing once shown.
    PlayerPage* open(PlayerPageArgs args, QSize size = QSize(1280, 720)) { return open(std::move(args), environment(), size); }
    // The raw pointer is owned by `window`; a test may delete the page sooner, which also takes it
    // out of its parent.
    PlayerPage* open(PlayerPageArgs args, PlayerEnvironment env, QSize size = QSize(1280, 720)) {
        window->resize(size);
        auto* page = new PlayerPage(std::move(args), std::move(env), window.get());
        page->setGeometry(QRect(QPoint(0, 0), size));
        page->show();
        return page;
    }

    static bool waitFor(const std::function<bool()>& condition) { return spinUntil(condition, kPlayWait); }

    // A position past 0.2 s shows that playback has moved, not merely that a file is loaded. A
    // player paused beyond that point still counts.
    static bool playing(const PlayerPage* page) {
        const MpvPlayer* p = page->state().player();
        return p->isLoaded() && p->position() > 0.2;
    }

    // The prefix is matched at the start of the target, query included: "/api/v1/video/stream"
    // would also take in "/api/v1/video/stream-url", so a caller after the stream alone ends its
    // prefix with "?".
    std::vector<testserver::RecordedRequest> requestsTo(const std::string& method, const std::string& prefix) const {
        std::vector<testserver::RecordedRequest> out;
        for (auto& r : server.requests())
            if (r.method == method && r.target.rfind(prefix, 0) == 0) out.push_back(r);
        return out;
    }
    size_t sessionsCreated() const { return requestsTo("POST", "/api/v1/player/sessions").size(); }
    // Needs at least one recorded session request, since back() on an empty list is undefined.
    Json lastSessionBody() const { return Json::parse(requestsTo("POST", "/api/v1/player/sessions").back().body); }

    void freezeTranscoding(std::optional<std::int64_t> ms) {
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::VideoLibrary>().frozenTranscodedMs = ms;
    }

    QString snackText() const { return snacks->currentText(); }
};

}  // namespace nas::test
