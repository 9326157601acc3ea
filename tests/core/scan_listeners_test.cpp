#include "core/scan_listeners.h"
#include "support/feed_fixture.h"

#include <gtest/gtest.h>

using namespace nas;
using nas::test::FeedFixture;
using nas::test::spinFor;
using nas::test::spinUntil;
using namespace std::chrono_literals;

namespace {

Json scanDone(int seq, const char* domain) {
    Json e = {{"seq", seq}, {"topic", "scan.done"}, {"data", Json::object()}};
    if (domain) e["data"]["domain"] = domain;
    return e;
}

TEST(ScanListeners, BurstCallsOnceAndOnlyTheMatchingDomain) {
    FeedFixture f;
    std::map<QString, int> calls;
    std::vector<Unsubscribe> subs;
    for (const char* domain : {"music", "photo", ""}) {
        subs.push_back(listenScanDone(f.feed, domain, [&calls, domain] { ++calls[domain]; }, 40ms));
    }
    int smb = 0;
    subs.push_back(listenSmbOnline(f.feed, [&] { ++smb; }, 40ms));
    f.primed();
    Json burst = Json::array();
    for (int seq = 1; seq <= 5; ++seq) burst.push_back(scanDone(seq, "music"));
    burst.push_back(scanDone(6, nullptr));
    burst.push_back({{"seq", 7}, {"topic", "video.smb.online"}});
    f.answer({{"items", burst}, {"nextSeq", 7}});
    f.feed->start();
    ASSERT_TRUE(spinUntil([&] { return calls["music"] == 1 && calls[""] == 1 && smb == 1; }, 2s));
    spinFor(80ms);
    EXPECT_EQ(calls["music"], 1);
    EXPECT_EQ(calls["photo"], 0);
    EXPECT_EQ(calls[""], 1);
    EXPECT_EQ(smb, 1);
    for (auto& unsubscribe : subs) unsubscribe();
}

TEST(ScanListeners, UnsubscribeCancelsThePendingCall) {
    FeedFixture f;
    int calls = 0;
    auto unsubscribe = listenScanDone(f.feed, "video", [&] { ++calls; }, 40ms);
    f.primed();
    f.answer({{"items", {scanDone(1, "video")}}, {"nextSeq", 1}});
    f.feed->start();
    ASSERT_TRUE(f.polled(2));
    unsubscribe();
    f.answer({{"items", {scanDone(2, "video")}}, {"nextSeq", 2}});
    ASSERT_TRUE(f.polled(4));
    spinFor(80ms);
    EXPECT_EQ(calls, 0);
    unsubscribe();  // twice is harmless
}

}  // namespace
