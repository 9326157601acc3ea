// The player's pure pieces: cue lookup and search, playable addresses, time texts, the volume panel's place and the
// words of the server's transcode reasons.
#include "features/video/player/cue_index.h"
#include "features/video/player/playable_url.h"
#include "features/video/player/player_controls.h"
#include "features/video/player/player_page_state.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// Times are in milliseconds.
VideoSubtitleCue cue(qint64 start, qint64 end, const char* text) { return {start, end, QString::fromUtf8(text)}; }

// A cue is active from its start up to, but not including, its end, and its text is trimmed. The
// active texts are joined by line breaks in the order of the list, not of their start times.
TEST(CueIndex, ActiveCuesKeepTheListOrderWhateverTheirOrderInTime) {
    // Unsorted, overlapping, negative and long cues; a cue of blanks adds nothing.
    const CueIndex index({cue(5000, 6000, "late"), cue(-500, 100000000, " all along "), cue(1000, 3000, "first"),
                          cue(2000, 2500, "   "), cue(2000, 4000, "second"), cue(7000, 7000, "never")});
    struct Case {
        qint64 ms;
        const char* text;
    };
    // At 3000 "first" has just ended while "second" runs on to 4000. At 2200 the blank cue is
    // active too, yet leaves no empty line. At 5500 "late" comes before "all along" because it is
    // listed first, though it starts later. The cue from 7000 to 7000 has no length, so it is not
    // shown even at 7000.
    for (const Case& c : {Case{-600, ""}, Case{-500, "all along"}, Case{999, "all along"}, Case{1000, "all along\nfirst"},
                          Case{2200, "all along\nfirst\nsecond"}, Case{3000, "all along\nsecond"}, Case{5500, "late\nall along"},
                          Case{7000, "all along"}, Case{100000000, ""}})
        EXPECT_EQ(index.activeText(c.ms), QString::fromUtf8(c.text)) << c.ms;
    EXPECT_EQ(CueIndex().activeText(0), QString());
}

// Hits are indices into the cue list, in ascending order. The odd cues match, 250 of the 500, so
// the cap cuts the list: the 200th odd index is 2 * 199 + 1 = 399. The query is trimmed before
// matching, and one of blanks alone finds nothing.
TEST(CueIndex, SearchFindsTextInAnyCaseAndStopsAtTwoHundred) {
    std::vector<VideoSubtitleCue> cues;
    for (int i = 0; i < 500; ++i) cues.push_back(cue(i * 1000, i * 1000 + 500, i % 2 ? "Hello There" : "quiet"));
    const CueIndex index(std::move(cues));
    const auto hits = index.search(QStringLiteral("  THERE "));
    ASSERT_EQ(hits.size(), size_t(CueIndex::kMaxSearchHits));
    EXPECT_EQ(hits.front(), 1);
    EXPECT_EQ(hits.back(), 399);
    EXPECT_TRUE(index.search(QStringLiteral("   ")).empty());
    EXPECT_TRUE(index.search(QStringLiteral("absent")).empty());
}

TEST(PlayableUrl, OnlyHttpAddressesAndServerPathsPass) {
    const QString base = QStringLiteral("http://127.0.0.1:7788");
    struct Case {
        const char* url;
        const char* expect;  // null: refused
    };
    const Case cases[] = {
        {"/api/v1/video/stream?id=1", "http://127.0.0.1:7788/api/v1/video/stream?id=1"},
        {"https://127.0.0.1:9/s.m3u8", "https://127.0.0.1:9/s.m3u8"},
        {"HTTP://127.0.0.1/a.mp4", "HTTP://127.0.0.1/a.mp4"},
        {"httpx://127.0.0.1/a.mp4", nullptr},
        {"//127.0.0.2/a.mp4", nullptr},
        {"ftp://127.0.0.1/a.mp4", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"relative/path.mp4", nullptr},
        {"http:///nohost", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        const auto url = playableUrl(base, QString::fromLatin1(c.url));
        if (c.expect) {
            EXPECT_EQ(url, QString::fromLatin1(c.expect)) << c.url;
        } else {
            EXPECT_FALSE(url) << c.url;
        }
    }
}

TEST(PlayerTimeText, MinutesBelowAnHourHoursFromIt) {
    struct Case {
        qint64 ms;
        const char* text;
    };
    // Part seconds are dropped, not rounded: 3599999 stays at 59:59 instead of turning into an
    // hour. 3723000 ms is 3600 + 2 * 60 + 3 seconds, hence 1:02:03. Hours carry no leading zero,
    // and a negative time reads as unknown.
    for (const Case& c : {Case{-1, "--:--"}, Case{0, "00:00"}, Case{425000, "07:05"}, Case{3599999, "59:59"}, Case{3600000, "1:00:00"},
                          Case{3723000, "1:02:03"}, Case{43200000, "12:00:00"}})
        EXPECT_EQ(formatPlayerTime(c.ms), QString::fromLatin1(c.text)) << c.ms;
}

// The panel is 76 wide and keeps 8 from the overlay's edges. For the button at 500 the centre is
// 518, so the panel starts at 518 - 38 = 480, and its top lies 234 above the button's. At 980
// centring would give 960, which is held to 916; at 0 it would give -20, which becomes 8. Near the
// top, 100 - 234 is negative and becomes 8 as well.
TEST(VolumePanelPlace, CentredAboveTheButtonAndKeptInside) {
    const QSize overlay(1000, 600);
    EXPECT_EQ(volumePanelOrigin(QRect(500, 500, 36, 36), overlay), QPoint(480, 266));
    EXPECT_EQ(volumePanelOrigin(QRect(980, 500, 36, 36), overlay), QPoint(1000 - 76 - 8, 266));  // near the right edge
    EXPECT_EQ(volumePanelOrigin(QRect(0, 500, 36, 36), overlay), QPoint(8, 266));
    EXPECT_EQ(volumePanelOrigin(QRect(500, 100, 36, 36), overlay), QPoint(480, 8));  // near the top
}

// The server's reasons read in the interface language, from the locale files themselves: a codec by its kind and
// name, whatever the case the server writes; a reason of another shape as the server wrote it.
TEST(TranscodeReasonWords, CodecsReadInEveryLanguage) {
    struct Case {
        const char* locale;
        const char* code;
        const char* words;
    };
    const Case cases[] = {
        {"zh-CN", "video codec hevc", "视频编码 HEVC"}, {"zh-CN", "Audio Codec eac3", "音频编码 EAC3"},
        {"en-US", "video codec hevc", "Video codec HEVC"}, {"en-US", "audio codec dts", "Audio codec DTS"},
        {"en-US", "bitrate too high", "bitrate too high"},
    };
    // I18n is one instance for the whole process, so the loader and language set here would carry
    // over into later tests without the reset at the end. The loop uses EXPECT, which lets a
    // failed case still reach that reset.
    I18n::instance().setLoader(loadLocaleAsset);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.locale) + " " + c.code);
        // The load has to finish before the words are asked for, as they are read in the language
        // loaded last.
        test::runTask(I18n::instance().load(QString::fromLatin1(c.locale)));
        EXPECT_EQ(transcodeReasonWords(QString::fromUtf8(c.code)), QString::fromUtf8(c.words));
    }
    I18n::instance().reset();
}

}  // namespace
}  // namespace nas
