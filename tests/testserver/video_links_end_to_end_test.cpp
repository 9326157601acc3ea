// The stand-in's signed video links: an expired one is refused with 403 however it is asked (a player reading from
// the middle of the file asks with a Range), and their lifetime can be shortened to try renewals.
#include "nas_core/api/models/video_playback.h"
#include "testserver/data/video_library.h"
#include "testserver/live_server.h"
#include "testserver/tokens.h"

#include <QUrlQuery>

namespace nas::test {
namespace {

TEST(VideoLinksEndToEnd, AnExpiredStreamLinkIsRefusedWith403AtAnyRange) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    auto linkFor = [&](std::int64_t expires) {
        const std::string sig = live.withState([&](testserver::ServerState& s) { return s.slot<testserver::VideoLibrary>().streamSignature("m8", expires); });
        return QStringLiteral("/api/v1/video/stream?id=m8&exp=%1&sig=%2").arg(expires).arg(QString::fromStdString(sig));
    };
    const QString expired = linkFor(testserver::nowSeconds() - 10), fresh = linkFor(testserver::nowSeconds() + 600);
    struct Case {
        const char* range;  // none when null
        int expiredStatus;
        int freshStatus;
    };
    for (const Case& c : {Case{nullptr, 403, 200}, Case{"bytes=0-0", 403, 206}, Case{"bytes=500000-", 403, 206}}) {
        Headers headers;
        if (c.range) headers.emplace_back(QStringLiteral("range"), QString::fromLatin1(c.range));
        EXPECT_EQ(live.get(QStringLiteral("bob"), expired, headers).status(), c.expiredStatus) << (c.range ? c.range : "-");
        EXPECT_EQ(live.get(QStringLiteral("bob"), fresh, headers).status(), c.freshStatus) << (c.range ? c.range : "-");
    }
}

TEST(VideoLinksEndToEnd, TheLinkLifetimeIsAKnob) {
    LiveServer live;
    ASSERT_TRUE(live.started);
    live.withState([](testserver::ServerState& s) { s.slot<testserver::VideoLibrary>().linkSeconds = 2; });
    const auto answer = runTask(live.clientFor(QStringLiteral("bob")).videoStreamUrl(QStringLiteral("m8")));
    EXPECT_EQ(answer.expiresInSec, 2);
    const qint64 expires = QUrlQuery(QUrl(answer.url).query()).queryItemValue(QStringLiteral("exp")).toLongLong();
    EXPECT_GE(expires, testserver::nowSeconds());
    EXPECT_LE(expires, testserver::nowSeconds() + 2);
}

}  // namespace
}  // namespace nas::test
