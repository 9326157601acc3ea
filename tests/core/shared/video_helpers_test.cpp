/*
 * Checks the small pure helpers behind playback: grouping sibling files by name, timeline and seek
 * arithmetic, subtitle choice and lookup, and audio track labels. Each helper gets plain values
 * and its result is compared directly, so the tests share no state and may run in any order.
 * Optional results matter throughout: an absent prefix, ordinal or subtitle is a proper answer.
 */
#include "core/audio_track_label.h"
#include "core/playback_timeline.h"
#include "core/related_files.h"
#include "core/subtitles.h"
#include "nas_core/api/models/video_playback.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace nas {
namespace {

using namespace std::chrono_literals;

// Backslashes come back as slashes, and a file directly under the root gives the same empty
// directory as a bare name. A leading dot belongs to the name, so .hidden is not cut as an
// extension.
TEST(RelatedFiles, DirAndBasename) {
    EXPECT_EQ(relatedBasename("C:\\Videos\\Show.S01E02.mkv"), "Show.S01E02");
    EXPECT_EQ(relatedDir("C:\\Videos\\Show.S01E02.mkv"), "C:/Videos");
    EXPECT_EQ(relatedDir("/a.mkv"), "");
    EXPECT_EQ(relatedDir("a.mkv"), "");
    EXPECT_EQ(relatedBasename("/x/.hidden"), ".hidden");
    EXPECT_EQ(relatedBasename("/x/noext"), "noext");
}

TEST(RelatedFiles, PrefixOrdinalAndMatch) {
    const struct {
        QString name;
        std::optional<QString> prefix;
        std::optional<int> ordinal;
    } cases[] = {
        {"Show - 01", QStringLiteral("show - "), 1},
        {"Ep01", std::nullopt, 1},
        {"Show", std::nullopt, std::nullopt},
        {"12", std::nullopt, 12},
        {QString::fromUtf8("山海故事第3集"), QString::fromUtf8("山海故事"), 3},
        {QString::fromUtf8("某剧第3集"), std::nullopt, 3},
        {"Show 12345", QStringLiteral("show 1"), 2345},
    };
    // At most the last four digits form the ordinal: 12345 gives 2345, and its 1 stays in the
    // prefix. Prefixes come back in lower case; the two-character stems Ep and 某剧 give none, yet
    // their ordinal is still read.
    for (const auto& c : cases) {
        EXPECT_EQ(relatedPrefix(c.name), c.prefix) << c.name.toStdString();
        EXPECT_EQ(relatedOrdinal(c.name), c.ordinal) << c.name.toStdString();
    }
    EXPECT_TRUE(relatedMatches("show - ", "Show - 02"));
    EXPECT_FALSE(relatedMatches("show - ", "Show - Extras"));
    EXPECT_TRUE(relatedMatches(QString::fromUtf8("山海故事"), QString::fromUtf8("山海故事第12集")));
    QStringList names = {"Show 10", "Show 2", "Show 1"};
    // The comparison is three-way, below zero meaning first, and digit runs compare as numbers, so
    // 2 precedes 10.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) { return compareRelatedNames(a, b) < 0; });
    EXPECT_EQ(names, (QStringList{"Show 1", "Show 2", "Show 10"}));
    EXPECT_LT(compareRelatedNames("alpha", "Beta"), 0);
}

TEST(PlaybackTimeline, DurationsAndSeeks) {
    EXPECT_EQ(timelineDuration(90s, 0s), 90s);
    EXPECT_EQ(timelineDuration(0s, 0s), 0s);
    EXPECT_EQ(timelineDuration(90s, 3600s), 3600s);
    EXPECT_TRUE(seekNeedsJump(60s, 10s, 5s));
    // Past the 60s end 800 ms are tolerated: 60800 ms stays, 60801 ms jumps.
    EXPECT_FALSE(seekNeedsJump(60s, 10s, 60800ms));
    EXPECT_TRUE(seekNeedsJump(60s, 10s, 60801ms));
    EXPECT_FALSE(seekNeedsJump(60s, 10s, Micros(60'800'999)));  // whole milliseconds are compared
    EXPECT_EQ(seekLimit(true, 120s, 3600s), 120s);
    EXPECT_EQ(seekLimit(false, 120s, 3600s), 3600s);
    // A zero limit counts as unknown and falls back to the full duration even with the flag set.
    EXPECT_EQ(seekLimit(true, 0s, 3600s), 3600s);
}

// The server's own subtitle records.
using SubFile = VideoSubtitleFile;
using Cue = VideoSubtitleCue;

TEST(Subtitles, ChoiceByPreference) {
    const std::vector<SubFile> files = {{"a", std::nullopt}, {"b", "ZH"}, {"c", "en-US"}};
    EXPECT_EQ(pickSubtitle(files, "en")->name, "c");
    EXPECT_EQ(pickSubtitle(files, "zh")->name, "b");
    // A language that matches no file falls back to the first one, as auto does; only off refuses
    // files that exist.
    EXPECT_EQ(pickSubtitle(files, "fr")->name, "a");
    EXPECT_EQ(pickSubtitle(files, "auto")->name, "a");
    EXPECT_FALSE(pickSubtitle(files, "off"));
    EXPECT_FALSE(pickSubtitle(std::vector<SubFile>{}, "auto"));
}

TEST(Subtitles, ActiveCueText) {
    // At 600 ms three cues overlap, but the blank one adds no line and the others are trimmed
    // before they are joined.
    const std::vector<Cue> cues = {{0, 1000, " one "}, {500, 1500, "two"}, {500, 2000, "   "}, {1500, 2000, "three"}};
    EXPECT_EQ(activeSubtitleText(cues, 600), "one\ntwo");
    EXPECT_EQ(activeSubtitleText(cues, 1000), "two");  // a cue ends before its end time
    EXPECT_EQ(activeSubtitleText(cues, 1500), "three");
    EXPECT_EQ(activeSubtitleText(std::vector<Cue>{}, 0), "");
}

TEST(AudioTrackLabel, NameCodecAndChannels) {
    const auto none = std::optional<QString>();
    EXPECT_EQ(audioTrackLabel(0, QStringLiteral("jpn"), "", "eac3", 6, none), QString::fromUtf8("1 · 日本語 · E-AC3 6ch"));
    EXPECT_EQ(audioTrackLabel(0, QStringLiteral("jpn"), " Director ", "eac3", 6, none), QString::fromUtf8("1 · Director · E-AC3 6ch"));
    // Codecs without a special spelling are put in upper case, and missing parts leave no
    // separator behind.
    EXPECT_EQ(audioTrackLabel(0, none, "", "pcm_s16le", std::nullopt, none), QString::fromUtf8("1 · PCM_S16LE"));
    EXPECT_EQ(audioTrackLabel(2, QStringLiteral("Klingon"), "", "", std::nullopt, QStringLiteral("5.1(side)")), QString::fromUtf8("3 · Klingon · 5.1"));
    EXPECT_EQ(audioTrackLabel(1, none, "", "", 2, QStringLiteral("")), "2");  // an empty layout wins over channels
}

}  // namespace
}  // namespace nas
