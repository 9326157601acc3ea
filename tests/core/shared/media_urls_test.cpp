/*
 * Checks the addresses built for thumbnails, downloads and live photos, and the hand-over of audio
 * between players. The address tests compare whole strings, so parameter order and escaping count.
 * The focus tests pass callbacks that count or throw, to show when a previous owner is stopped.
 */
#include "core/audio_focus.h"
#include "nas_media/media_urls.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace nas {
namespace {

TEST(MediaUrls, ThumbnailFileAndLiveUrls) {
    const MediaUrls urls(QStringLiteral("http://nas:7788"));
    // Paths are normalised before encoding: a backslash becomes a slash, a missing leading slash
    // is added, and an empty path becomes "/". The time is sent only when above zero, with two
    // decimals, so 3.14159 gives 3.14. A live photo id is encoded but gets no slash.
    const struct {
        QString actual;
        const char* expected;
    } cases[] = {
        {urls.thumbnail("a\\b.jpg", 320), "http://nas:7788/api/v1/files/thumb?path=%2Fa%2Fb.jpg&size=320"},
        {urls.thumbnail("/x.jpg", 96), "http://nas:7788/api/v1/files/thumb?path=%2Fx.jpg&size=96"},
        {urls.thumbnail("", 320), "http://nas:7788/api/v1/files/thumb?path=%2F&size=320"},
        {urls.thumbnail("/v.mp4", 320, 3.14159), "http://nas:7788/api/v1/files/thumb?path=%2Fv.mp4&size=320&at=3.14"},
        {urls.thumbnail("/v.mp4", 320, 12.5), "http://nas:7788/api/v1/files/thumb?path=%2Fv.mp4&size=320&at=12.50"},
        {urls.thumbnail("/v.mp4", 320, 0.0), "http://nas:7788/api/v1/files/thumb?path=%2Fv.mp4&size=320"},
        {urls.thumbnail("/v.mp4", 320, -1.0), "http://nas:7788/api/v1/files/thumb?path=%2Fv.mp4&size=320"},
        {urls.file(QString::fromUtf8("/照片 (1)!~.jpg")), "http://nas:7788/api/v1/files/download?path=%2F%E7%85%A7%E7%89%87%20(1)!~.jpg"},
        {urls.livePhoto("a b/c"), "http://nas:7788/api/v1/photo/live?id=a%20b%2Fc"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(AudioFocus, NewOwnerStopsThePreviousOneOnce) {
    AudioFocus focus;
    int stopsA = 0, stopsB = 0;
    // Owners are told apart by address, so these values are never read.
    int a = 0, b = 0;
    test::runTask(focus.request(&a, [&]() -> QCoro::Task<void> { ++stopsA; co_return; }));
    test::runTask(focus.request(&a, [&]() -> QCoro::Task<void> { ++stopsA; co_return; }));  // same owner: nothing stops
    EXPECT_EQ(stopsA, 0);
    test::runTask(focus.request(&b, [&]() -> QCoro::Task<void> { ++stopsB; co_return; }));
    EXPECT_EQ(stopsA, 1);
    EXPECT_TRUE(focus.holds(&b));
    focus.release(&a);  // not the owner: nothing changes
    EXPECT_TRUE(focus.holds(&b));
    focus.release(&b);
    EXPECT_EQ(focus.owner(), nullptr);
    // Giving up focus oneself does not run one's own stop callback.
    EXPECT_EQ(stopsB, 0);
}

TEST(AudioFocus, FailingStopStillHandsOver) {
    AudioFocus focus;
    int a = 0, b = 0;
    test::runTask(focus.request(&a, []() -> QCoro::Task<void> {
        throw std::runtime_error("player gone");
        // Never reached, but it makes the lambda a coroutine, so the exception arrives through the
        // awaited task.
        co_return;
    }));
    // The new owner may come without a stop callback, and the old one's exception must not escape
    // from this request.
    test::runTask(focus.request(&b, {}));
    EXPECT_TRUE(focus.holds(&b));
}

}  // namespace
}  // namespace nas
