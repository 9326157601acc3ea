/*
 * Checks which playback qualities are offered for a source, how a chosen one is adapted to a
 * smaller source, how rates and names are shown, and how the choices are stored. The ladder tests
 * call plain functions on preset ids. The preference tests load a settings text, read it through
 * PlayPreferences, or save through it and look at the store.
 */
#include "core/play_preferences.h"
#include "core/quality_presets.h"
#include "nas_core/i18n.h"
#include "support/run_task.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

QStringList ids(const std::vector<PlayQualityPreset>& presets) {
    QStringList out;
    for (const auto& p : presets) out << p.id;
    return out;
}

TEST(QualityPresets, OfferedForSourceHeight) {
    EXPECT_EQ(presetsForSource(0).size(), 14u);
    EXPECT_EQ(presetsForSource(-5).size(), 14u);
    const QStringList at1080 = {"original", "1080p_8m", "1080p_5m", "1080p_3m", "1080p_2m", "720p_3m", "720p_2m", "720p_1m", "480p_1m"};
    EXPECT_EQ(ids(presetsForSource(1080)), at1080);
    EXPECT_EQ(ids(presetsForSource(1309)), at1080);
    EXPECT_EQ(presetsForSource(1310).size(), 13u);
    EXPECT_TRUE(ids(presetsForSource(982)).contains("1080p_8m"));
    EXPECT_FALSE(ids(presetsForSource(981)).contains("1080p_8m"));
    EXPECT_EQ(ids(presetsForSource(400)), (QStringList{"original", "480p_1m"}));
}

// A preset too high for the source moves to the same place within a lower resolution: 1080p_5m is
// second of its group and becomes 720p_2m, also second. 1080p_2m is fourth, but 720p has three, so
// it takes the last. "original", unknown ids and an unknown height leave the choice alone.
TEST(QualityPresets, ClampKeepsTheRankOnTheLadder) {
    const struct {
        const char* id;
        int height;
        const char* codec;
        const char* expected;
    } cases[] = {
        {"1080p_5m", 720, "h264", "720p_2m"}, {"1080p_2m", 720, "h265", "720p_1m"}, {"2160p_15m", 1080, "av1", "1080p_8m"},
        {"1440p_3m", 1080, "h264", "1080p_2m"}, {"720p_3m", 400, "h264", "480p_1m"}, {"original", 360, "h264", "original"},
        {"nope", 720, "h264", "nope"},        {"1080p_3m", 0, "h264", "1080p_3m"}, {"1080p_8m", 1000, "h264", "1080p_8m"},
        {"1440p_8m", 1080, "h264", "1080p_5m"},
    };
    for (const auto& c : cases) EXPECT_EQ(clampPresetForSource(c.id, c.height, c.codec), c.expected) << c.id << " @" << c.height;
}

TEST(QualityPresets, RatesAndLabels) {
    // A codec outside the three playable ones gets the H.264 rate, the one the id names; H.265 and
    // AV1 have lower rates.
    EXPECT_EQ(playQualityPresetOf("720p_2m")->bitrateFor("vp9"), 2000);
    EXPECT_EQ(playQualityPresetOf("720p_1m")->labelFor("av1"), "720P 0.5Mbps");
    EXPECT_EQ(playQualityPresetOf("1080p_3m")->labelFor("h265"), "1080P 1.8Mbps");
    EXPECT_EQ(playQualityPresetOf("2160p_15m")->labelFor("h264"), "4K 15Mbps");
    EXPECT_EQ(mbpsLabel(0), QString::fromUtf8("—"));
    EXPECT_EQ(mbpsLabel(2400), "2.4 Mbps");
    EXPECT_EQ(mbpsText(3000), "3");
    EXPECT_EQ(mbpsText(1400), "1.4");
    // Bytes and milliseconds: 1,000,000 × 8 bits over 8,000 ms is 1000 kbit/s. A zero size or
    // duration gives 0, with no division by zero.
    EXPECT_EQ(sourceKbpsOf(1'000'000, 8'000), 1000);
    EXPECT_EQ(sourceKbpsOf(0, 8'000), 0);
    EXPECT_EQ(sourceKbpsOf(1000, 0), 0);
    EXPECT_FALSE(playQualityPresetOf("1080P_3M"));  // ids are case-sensitive
    EXPECT_EQ(playableCodecs().size(), 3u);
}

// The passthrough entry is named in the language in force when it is asked for, not in the one the table was made in.
TEST(QualityPresets, PassthroughIsNamedInTheInterfaceLanguage) {
    // This test needs the real locale texts, because the expected names are written out. English
    // comes twice, so a name kept from an earlier language would be caught.
    I18n::instance().setLoader(loadLocaleAsset);
    const std::pair<const char*, QString> cases[] = {{"en-US", QStringLiteral("Original quality")}, {"zh-CN", QString::fromUtf8("原画")},
                                                     {"en-US", QStringLiteral("Original quality")}};
    for (const auto& [locale, name] : cases) {
        test::runTask(I18n::instance().load(QString::fromLatin1(locale)));
        EXPECT_EQ(playQualityPresetOf("original")->labelFor("av1"), name) << locale;
    }
    // Drops the loaded language, since the singleton outlives this test.
    I18n::instance().reset();
}

// The video.* keys count only where the player.* key is absent: a bad player.preset gives the
// default, not the value under video.preset. Minutes above 60 are cut to 60, negative or
// unreadable ones give the default 3, and 0 is a valid choice.
TEST(PlayPreferences, StoredChoicesWithFallbacks) {
    const struct {
        const char* file;
        const char* preset;
        const char* codec;
        int lead;
    } cases[] = {
        {"{}", "1080p_3m", "h264", 3},
        {R"({"video.preset":"720p_2m","video.codec":"av1"})", "720p_2m", "av1", 3},
        {R"({"player.preset":"bogus","video.preset":"720p_2m","player.codec":"vp9"})", "1080p_3m", "h264", 3},
        {R"({"player.leadMinutes":"90"})", "1080p_3m", "h264", 60},
        {R"({"player.leadMinutes":"-2"})", "1080p_3m", "h264", 3},
        {R"({"player.leadMinutes":"abc"})", "1080p_3m", "h264", 3},
        {R"({"player.leadMinutes":"0"})", "1080p_3m", "h264", 0},
    };
    for (const auto& c : cases) {
        test::TempSettings s;
        s.loadFrom(c.file);
        PlayPreferences prefs(s.store);
        EXPECT_EQ(prefs.preset(), c.preset) << c.file;
        EXPECT_EQ(prefs.codec(), c.codec) << c.file;
        EXPECT_EQ(prefs.leadMinutes(), c.lead) << c.file;
    }
}

TEST(PlayPreferences, WritesClampedAndOnlyWhatIsGiven) {
    test::TempSettings s;
    s.loadFrom("{}");
    PlayPreferences prefs(s.store);
    test::runTask(prefs.saveLeadMinutes(75));
    EXPECT_EQ(s.store.getString("player.leadMinutes"), "60");
    // Saving clamps a negative number to 0, whereas reading a stored negative gives the default 3.
    test::runTask(prefs.saveLeadMinutes(-1));
    EXPECT_EQ(s.store.getString("player.leadMinutes"), "0");
    // An absent option leaves its key unwritten, so its default still applies.
    test::runTask(prefs.saveAudio(true, std::nullopt));
    EXPECT_TRUE(prefs.audioNormalize());
    EXPECT_FALSE(s.store.contains("player.audioDownmix"));
    // The codec comes first and the preset second; both are strings, so the compiler would not
    // notice a swap.
    test::runTask(prefs.save("h265", "720p_1m"));
    EXPECT_EQ(prefs.codec(), "h265");
    EXPECT_EQ(prefs.preset(), "720p_1m");
    EXPECT_EQ(s.fileJson()["player.codec"], "h265");
}

}  // namespace
}  // namespace nas
