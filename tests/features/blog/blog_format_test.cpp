/*
 * Pins down the small calculation and labelling functions behind the blog page: the pager, speed
 * button, estimates, minute choice, voice choice, model card and player times. The tests call
 * these functions directly with literal values, without a fixture, a server or an event loop, and
 * most compare a table of inputs with expected results. The tables concentrate on limits and
 * fallbacks, so a change to a clamp or a default shows up here.
 */
#include "features/blog/blog_format.h"
#include "nas_core/api/models/blog.h"

#include <gtest/gtest.h>

namespace nas::blog {
namespace {

constexpr int G = kPageGap;

TEST(BlogPageWindow, OffersEdgesAndNeighboursWithGaps) {
    struct Case {
        int pages, page;
        std::vector<int> expected;
    };
    // Seven pages are listed whole; with eight, gaps begin. For {20, 9} the window keeps the edges
    // 0 and 19 and the neighbours 8 to 10, with a gap on each side. For {8, 6} the right neighbour
    // 7 is also the last page, so it appears once and no gap precedes it.
    const Case cases[] = {
        {7, 3, {0, 1, 2, 3, 4, 5, 6}},
        {1, 0, {0}},
        {20, 0, {0, 1, G, 19}},
        {20, 9, {0, G, 8, 9, 10, G, 19}},
        {20, 19, {0, G, 18, 19}},
        {8, 0, {0, 1, G, 7}},
        {8, 7, {0, G, 6, 7}},
        {8, 6, {0, G, 5, 6, 7}},
    };
    for (const auto& c : cases) EXPECT_EQ(pageWindow(c.pages, c.page), c.expected) << c.pages << " pages, page " << c.page;
}

// Twenty items fill a page, so 21 need a second and 45 a third. Ten million would need 500,000
// pages, but the count is capped at 9999.
TEST(BlogPageWindow, PageCountIsAtLeastOne) {
    EXPECT_EQ(pageCount(0), 1);
    EXPECT_EQ(pageCount(20), 1);
    EXPECT_EQ(pageCount(21), 2);
    EXPECT_EQ(pageCount(45), 3);
    EXPECT_EQ(pageCount(10'000'000), 9999);
}

TEST(BlogSpeed, LabelDropsOneTrailingZeroAndTheButtonCycles) {
    const std::pair<double, const char*> labels[] = {{1.0, "1.0x"}, {1.25, "1.25x"}, {1.5, "1.5x"}, {2.0, "2.0x"}, {0.5, "0.5x"}};
    for (const auto& [rate, text] : labels) EXPECT_EQ(speedLabel(rate), QString::fromLatin1(text));
    // 2.0 wraps to 1.0. A rate outside the cycle, such as 0.75 or 1.1, goes to 1.0 rather than to
    // the next higher step.
    const std::pair<double, double> cycle[] = {{1.0, 1.25}, {1.25, 1.5}, {1.5, 2.0}, {2.0, 1.0}, {0.75, 1.0}, {1.1, 1.0}};
    for (const auto& [from, to] : cycle) EXPECT_EQ(nextSpeed(from), to) << from;
}

TEST(BlogEstimates, GenerationMinutesAndProgrammeLength) {
    // The result is held between 1 and 999, so an empty request still says one minute.
    const std::pair<int, int> minutes[] = {{0, 1}, {1, 1}, {2, 3}, {5, 7}, {10'000, 999}};
    for (const auto& [items, expected] : minutes) EXPECT_EQ(generationMinutes(items), expected) << items;
    // Seconds per item times items, divided by the rate: 90 * 10 / 1.5 = 600.
    EXPECT_EQ(estimateSeconds(90, 10, 1.5), 600);
    EXPECT_EQ(estimateSeconds(90, 10, 0.5), 1800);
    EXPECT_EQ(estimateSeconds(std::nullopt, 1, 1.0), 90);  // no settings yet: 90 s per item
    EXPECT_EQ(estimateSeconds(25, 0, 1.0), 0);
}

TEST(BlogPlanMinute, NearestStepTiesToTheSmaller) {
    // Entries stop at 55, so 58 goes down to 55 and does not wrap to 0. Values outside the range,
    // -3 and 90, land on the nearest end.
    const std::pair<qint64, int> cases[] = {{7, 5}, {58, 55}, {0, 0}, {55, 55}, {12, 10}, {13, 15}, {-3, 0}, {90, 55}};
    for (const auto& [stored, shown] : cases) EXPECT_EQ(nearestMinuteEntry(stored), shown) << stored;
}

TEST(BlogVoices, ChosenVoiceFallsBackToDefaultThenTheFirst) {
    // "default" stands second so that finding it by id can be told apart from taking the first
    // entry.
    const std::vector<BlogVoiceItem> withDefault{{.id = "deep"}, {.id = "default"}};
    const std::vector<BlogVoiceItem> withoutDefault{{.id = "deep"}, {.id = "yunfeng"}};
    EXPECT_EQ(selectedVoice(withDefault, "deep"), QStringLiteral("deep"));
    EXPECT_EQ(selectedVoice(withDefault, "warm"), QStringLiteral("default"));
    EXPECT_EQ(selectedVoice(withoutDefault, "warm"), QStringLiteral("deep"));
    EXPECT_EQ(selectedVoice({}, "warm"), std::nullopt);
    EXPECT_EQ(voiceLabel({.id = "custom-1", .label = ""}), QStringLiteral("custom-1"));
    EXPECT_EQ(voiceLabel({.id = "custom-1", .label = "Morning"}), QStringLiteral("Morning"));
}

TEST(BlogVoices, UploadNameLosesOnlyTheLastExtension) {
    const std::pair<const char*, const char*> cases[] = {{"my.voice.wav", "my.voice"}, {"sample", "sample"}, {"take.", "take."}, {"a.b", "a"}};
    for (const auto& [file, name] : cases) EXPECT_EQ(voiceUploadName(QString::fromLatin1(file)), QString::fromLatin1(name)) << file;
}

TEST(BlogModelCard, StatesFromTheStatus) {
    // Percent is clamped to 0..100 before it is formatted with one decimal: 150 gives "100.0" and
    // -4 gives "0.0".
    BlogTtsModelResponse over{.percent = 150, .task = "model2"};
    over.downloading = true;
    ModelCardState s = modelCardState(std::optional(over));
    EXPECT_EQ(s.percentText, QStringLiteral("100.0"));
    EXPECT_EQ(ttsStepKey(s.task), QStringLiteral("blog.tts.model.phase.vocoder"));
    EXPECT_EQ(modelCardState(std::optional(BlogTtsModelResponse{.downloading = true, .percent = -4})).percentText, QStringLiteral("0.0"));
    EXPECT_TRUE(ttsStepKey(QStringLiteral("idle")).isEmpty());

    // Progress left at 42 with no download, install or error reads as cancelled. An error makes it
    // failed instead, and an installed model outranks an old error.
    const auto cancelled = modelCardState(std::optional(BlogMtModelResponse{.percent = 42}));
    EXPECT_TRUE(cancelled.cancelled);
    EXPECT_FALSE(cancelled.failed);
    const auto failed = modelCardState(std::optional(BlogMtModelResponse{.percent = 42, .error = QStringLiteral("unreachable")}));
    EXPECT_TRUE(failed.failed);
    EXPECT_FALSE(failed.cancelled);
    const auto installedWithError = modelCardState(std::optional(BlogMtModelResponse{.installed = true, .error = QStringLiteral("old")}));
    EXPECT_FALSE(installedWithError.failed);
    const auto none = modelCardState(std::optional<BlogTtsModelResponse>());
    EXPECT_FALSE(none.installed || none.downloading || none.failed || none.cancelled);
    EXPECT_EQ(none.task, QStringLiteral("idle"));
}

TEST(BlogPlayerTimes, LengthFallsBackToTheStoredOneAndPositionStaysInside) {
    // The arguments are the engine's length, the position and the episode. A length of 0 takes the
    // stored 1799.6 s, and a position of 90,000 in 60,000 is cut to the end. With neither length
    // the fraction is 0, not a division by zero.
    const BlogEpisodeItem e{.durationSec = 1799.6};
    EXPECT_EQ(playerTimes(0, 5000, &e).totalMs, 1'799'600);
    EXPECT_EQ(playerTimes(60'000, 90'000, &e).positionMs, 60'000);
    EXPECT_DOUBLE_EQ(playerTimes(60'000, 30'000, &e).fraction, 0.5);
    EXPECT_EQ(playerTimes(0, 100, nullptr).fraction, 0.0);
}

}  // namespace
}  // namespace nas::blog
