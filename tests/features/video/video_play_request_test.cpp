// From a stream answer to the player's arguments and the copied link.
#include "features/video/detail/video_play_request.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/models/video_playback.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

const QString kBase = QStringLiteral("http://127.0.0.1:8123");

// Only the address varies between tests. The lifetime and the compat verdict are fixed, so a test
// can check that the verdict is passed on.
VideoStreamUrlResponse streamAnswer(const QString& url) {
    VideoStreamUrlResponse answer;
    answer.url = url;
    answer.expiresInSec = 7200;
    answer.compat = JsonObject(Json::parse(R"({"direct":false,"reason":"codec"})"));
    return answer;
}

TEST(VideoPlayRequest, DirectPlayCarriesTheItemsFactsAndTheVerdict) {
    VideoItem item;
    item.id = QStringLiteral("v9");
    item.title = QStringLiteral("Salt Road");
    item.durationMs = 5'400'000;
    item.height = 2160;
    item.size = 123456789;
    const auto args = directPlayArgs(kBase, item, streamAnswer(QStringLiteral("/api/v1/video/stream?id=v9&t=abc")));
    ASSERT_TRUE(args);
    EXPECT_EQ(args->url, kBase + "/api/v1/video/stream?id=v9&t=abc");
    EXPECT_EQ(args->title, "Salt Road");
    EXPECT_EQ(args->itemId, "v9");
    EXPECT_EQ(args->durationMs, 5'400'000);
    EXPECT_EQ(args->sourceHeight, 2160);
    EXPECT_EQ(args->size, 123456789);
    ASSERT_TRUE(args->compat);
    EXPECT_EQ(args->compat->value("reason", ""), "codec");
    // Direct play uses the file as it is, so neither a preset nor a session id may be set.
    EXPECT_FALSE(args->preset);
    EXPECT_FALSE(args->sessionId);
}

// A leading slash alone is not enough: "//elsewhere.example/v1.mkv" starts with one but names
// another host, so it is refused. A relative name such as "v1.mkv" and an empty address are
// refused as well.
TEST(VideoPlayRequest, OnlyServerPathsAndWebAddressesAreUsed) {
    struct Case {
        const char* url;
        const char* expected;  // null: refused
    };
    for (const Case& c : {Case{"/s/v1.mkv", "http://127.0.0.1:8123/s/v1.mkv"},
                          Case{"https://cdn.example/v1.mkv", "https://cdn.example/v1.mkv"},
                          Case{"file:///srv/media/v1.mkv", nullptr},
                          Case{"smb://nas/share/v1.mkv", nullptr},
                          Case{"//elsewhere.example/v1.mkv", nullptr},
                          Case{"v1.mkv", nullptr},
                          Case{"", nullptr}}) {
        const auto url = copyablePlayUrl(kBase, streamAnswer(QString::fromUtf8(c.url)));
        // An empty item is enough here, since whether arguments come back depends on the address.
        // Copying and playing must agree on which addresses they take.
        const auto args = directPlayArgs(kBase, VideoItem{}, streamAnswer(QString::fromUtf8(c.url)));
        if (c.expected) {
            EXPECT_EQ(url, QString::fromUtf8(c.expected)) << c.url;
            EXPECT_TRUE(args) << c.url;
        } else {
            EXPECT_FALSE(url) << c.url;
            EXPECT_FALSE(args) << c.url;
        }
    }
}

TEST(VideoPlayRequest, LinkHoursRoundHalfAwayFromZero) {
    // The values sit on both sides of each half hour: 1799 / 3600 is just under 0.5 and gives 0,
    // 1800 gives 1, 5399 is just under 1.5 and gives 1, 5400 gives 2. The first pair spells out
    // its type so that the braced list can be deduced.
    for (const auto& [seconds, hours] : {std::pair<qint64, qint64>{0, 0}, {1799, 0}, {1800, 1}, {5399, 1}, {5400, 2}, {86400, 24}})
        EXPECT_EQ(playLinkHours(seconds), hours) << seconds;
}

}  // namespace
}  // namespace nas
