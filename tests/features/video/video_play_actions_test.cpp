// Play and copy from the detail page: the stream answer becomes a full-window player or a copied link, or a snack
// tells why not.
#include "core/platform/native_dialogs.h"
#include "features/video/detail/video_play_actions.h"
#include "player_page_fixture.h"
#include "shell/full_window_route.h"

namespace nas::test {
namespace {

// The fake dialogs go in after the base SetUp and come out before the base TearDown, so a copied
// link lands in dialogs->clipboard, where the tests can read it.
class VideoPlayActions : public PlayerPageTest {
protected:
    std::shared_ptr<FakeNativeDialogs> dialogs = std::make_shared<FakeNativeDialogs>();
    void SetUp() override {
        PlayerPageTest::SetUp();
        setNativeDialogs(dialogs);
    }
    void TearDown() override {
        setNativeDialogs(nullptr);
        PlayerPageTest::TearDown();
    }
    // Blocks until the server has answered. Knobs already added are in force for this request too,
    // so the tests below limit theirs to the stream-url path and the item itself still loads
    // normally.
    VideoItem item(const QString& id) { return runTask(session->client().videoItem(id)); }
    // Null as long as no player exists anywhere under the window, so it serves both as a wait
    // condition and as proof that nothing opened.
    PlayerPage* shownPlayer() const { return window->findChild<PlayerPage*>(); }
};

TEST_F(VideoPlayActions, PlaysDirectlyWithTheItemsFactsAndWaitsForTheClose) {
    auto* detail = new QWidget(window.get());
    const VideoItem film = item(QStringLiteral("m8"));
    bool closed = false;
    // A coroutine made from a capturing lambda reads its captures through the lambda object. Both
    // playing and closed must therefore stay alive until the task has finished.
    auto playing = [&]() -> QCoro::Task<void> {
        QCoro::Task<void> open = openDirectPlayer(detail, film, environment());
        co_await std::move(open);
        closed = true;
    };
    // Held in a variable instead of being run to its end with runTask: the task ends only once the
    // player is closed, which happens further down, so blocking here would never return.
    QCoro::Task<void> running = playing();
    ASSERT_TRUE(waitFor([&] { return shownPlayer() != nullptr; }));
    PlayerPage* player = shownPlayer();
    const PlayerPageArgs& args = player->state().args();
    const PlayerPageArgs expected = directArgs(QStringLiteral("m8"));
    // Comparing paths leaves the query out, so two answers that differ only there still match. The
    // next check ties the address to the test server.
    EXPECT_EQ(QUrl(args.url).path(), QUrl(expected.url).path());
    EXPECT_TRUE(args.url.startsWith(server.baseUrl()));
    EXPECT_EQ(args.title, film.title);
    EXPECT_EQ(args.itemId, "m8");
    EXPECT_EQ(args.durationMs, film.durationMs);
    EXPECT_EQ(args.sourceHeight, film.height);
    EXPECT_EQ(args.size, film.size);
    EXPECT_EQ(args.compat, expected.compat);
    EXPECT_FALSE(args.sessionId);
    EXPECT_NE(FullWindowRoute::of(player), nullptr);
    // The player is open at this point, so the awaiting caller must not have moved on yet. Closing
    // the route is what lets it continue.
    EXPECT_FALSE(closed);
    FullWindowRoute::closeRouteOf(player);
    EXPECT_TRUE(waitFor([&] { return closed; }));
}

// Two answers arrive with status 200 but hold an address the player can't use, and one is a plain
// server error. In the last case told is null, so only the common start of the message is checked.
TEST_F(VideoPlayActions, AFailedOrUnusableAnswerIsToldAndOpensNothing) {
    struct Case {
        int status;
        const char* body;
        const char* told;
    };
    for (const Case& c : {Case{200, R"({"url":"file:///srv/media/m8.mkv","expiresInSec":60})", "video.playUrlUnusable"},
                          Case{200, R"({"url":"smb://nas/m8.mkv","expiresInSec":60})", "video.playUrlUnusable"},
                          Case{500, R"({"error":"boom"})", nullptr}}) {
        // Without this the knob of the previous case would still be there to answer the request.
        server.clearKnobs();
        server.addKnob({.pathRegex = "^/api/v1/video/stream-url", .status = c.status, .body = c.body});
        // A new frame and snack host for each case start with an empty queue, so the count below
        // covers this case alone.
        QWidget frame;
        ui::NasSnackHost* host = ui::NasSnackHost::install(&frame);
        auto* detail = new QWidget(&frame);
        frame.show();
        runTask(openDirectPlayer(detail, item(QStringLiteral("m8")), environment()));
        EXPECT_EQ(frame.findChild<PlayerPage*>(), nullptr) << c.body;
        runTask(copyPlayUrl(detail, item(QStringLiteral("m8")), *session));
        EXPECT_TRUE(dialogs->clipboard.isEmpty()) << c.body;
        // The snack from the failed opening is still on show, so the one from copying waits behind
        // it and is the one counted.
        ASSERT_EQ(host->queued(), 1u) << "copying tells the same failure";
        const QString told = host->currentText();
        // Filling in an empty error and trimming leaves just the fixed start of the message, which
        // can be compared whatever reason follows it.
        const QString failed = tr(QStringLiteral("video.playUrlFailed"), {{QStringLiteral("error"), QString()}});
        EXPECT_TRUE(told.startsWith(failed.trimmed())) << told.toStdString();
        EXPECT_TRUE(host->currentOptions().error);
        if (c.told) {
            EXPECT_TRUE(told.endsWith(tr(QString::fromUtf8(c.told)))) << told.toStdString();
        }
    }
}

TEST_F(VideoPlayActions, CopyingPutsTheJoinedLinkOnTheClipboard) {
    // The answer holds a path on the server, not a full address, so the copied link must get the
    // base URL in front. The lifetime of 5400 seconds is 1.5 hours, which the snack rounds to 2.
    server.addKnob({.pathRegex = "^/api/v1/video/stream-url", .status = 200,
                    .body = R"({"url":"/api/v1/video/stream?id=m8&sig=x","expiresInSec":5400})"});
    auto* detail = new QWidget(window.get());
    runTask(copyPlayUrl(detail, item(QStringLiteral("m8")), *session));
    EXPECT_EQ(dialogs->clipboard, QStringList{server.baseUrl() + "/api/v1/video/stream?id=m8&sig=x"});
    EXPECT_EQ(snackText(), tr(QStringLiteral("video.copyUrl"), {{QStringLiteral("hours"), 2}}));
}

TEST_F(VideoPlayActions, NothingHappensWhenThePageWentAwayMeanwhile) {
    // The delay keeps the answer pending long enough for the page to be deleted while the request
    // is under way.
    server.addKnob({.pathRegex = "^/api/v1/video/stream-url", .latencyMs = 300});
    // The QPointer turns null when the widget is deleted.
    QPointer<QWidget> detail = new QWidget(window.get());
    QCoro::Task<void> open = openDirectPlayer(detail, item(QStringLiteral("m8")), environment());
    delete detail;
    // Running the task to its end also shows that it finishes normally without its page.
    runTask(std::move(open));
    EXPECT_EQ(shownPlayer(), nullptr);
    EXPECT_FALSE(snacks->isShowing());
}

}  // namespace
}  // namespace nas::test
