// The client playback settings page: what its rows show and what each choice stores.
#include "features/video/settings/video_client_settings_page.h"
#include "features/video/settings/video_settings_sections.h"
#include "nas_core/i18n.h"
#include "nas_ui/inputs/nas_switch.h"
#include "support/page_fixture.h"
#include "support/text_contrast.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace nas::test {
namespace {

using VideoClientSettings = SignedInPageTest;

// Covers the round trip between the settings store and the page: stored values are shown, and each
// choice updates the labels and is written back. The other tests of the fixture check how the page
// looks after a scheme switch and save screenshots in several sizes.
TEST_F(VideoClientSettings, ChoicesAreShownAndStoredAtOnce) {
    // Has to be stored before the page is built, as the page is expected to show it from the
    // start. Lead minutes are kept as text, not as a number.
    runTask(settings.store.setString(QStringLiteral("player.leadMinutes"), QStringLiteral("25")));
    VideoClientSettingsPage page(settings.store);
    EXPECT_EQ(page.preset(), QStringLiteral("1080p_3m"));
    EXPECT_EQ(page.codec(), QStringLiteral("h264"));
    EXPECT_EQ(page.shownLead(), 3);  // 25 is no choice: shown as 3, not rewritten
    EXPECT_EQ(settings.store.getString(QStringLiteral("player.leadMinutes")), QStringLiteral("25"));
    EXPECT_EQ(page.codecHint(), tr(QStringLiteral("video.client.codecHint")));
    // The bitrate in a label depends on the codec: the same entry reads 3Mbps for h264 and 1.4Mbps
    // once av1 is chosen, so the labels must be built again on a codec change.
    EXPECT_EQ(page.presetLabels()[8], QStringLiteral("1080P 3Mbps"));

    page.chooseCodec(QStringLiteral("av1"));
    EXPECT_EQ(page.presetLabels()[8], QStringLiteral("1080P 1.4Mbps"));
    page.choosePreset(QStringLiteral("original"));
    EXPECT_EQ(page.qualityHint(), tr(QStringLiteral("video.client.copyNoTranscode")));
    EXPECT_EQ(page.presetLabels()[0], QStringLiteral("Original quality"));
    page.chooseLead(0);
    page.setNormalize(true);
    page.setDownmix(true);
    // Downmix is the last value set, so its arrival in the store is taken as the sign that the
    // earlier choices can be checked too.
    ASSERT_TRUE(spinUntil([&] { return settings.store.getBool(QStringLiteral("player.audioDownmix")) == true; }));
    EXPECT_EQ(settings.store.getString(QStringLiteral("player.codec")), QStringLiteral("av1"));
    EXPECT_EQ(settings.store.getString(QStringLiteral("player.preset")), QStringLiteral("original"));
    EXPECT_EQ(settings.store.getString(QStringLiteral("player.leadMinutes")), QStringLiteral("0"));
    EXPECT_EQ(settings.store.getBool(QStringLiteral("player.audioNormalize")), true);
    EXPECT_EQ(page.leadLabels()[0], tr(QStringLiteral("video.client.leadFull")));

    // The caller owns the section it gets, hence the smart pointer. An id this function has no
    // section for gives null, as the next check shows.
    std::unique_ptr<QWidget> section(videoSettingsSection(QStringLiteral("settings.client"), settings.store));
    EXPECT_NE(qobject_cast<VideoClientSettingsPage*>(section.get()), nullptr);
    EXPECT_EQ(videoSettingsSection(QStringLiteral("settings.app"), settings.store), nullptr);
}

// Built in the dark scheme and switched to the light one while shown, as in settings: every text still reads against
// what is behind it, and the on/off rows are the kit's switches, large enough to hit.
TEST_F(VideoClientSettings, FollowsASchemeSwitchWithReadableTextsAndSwitches) {
    auto window = hostPage(new VideoClientSettingsPage(settings.store), ui::NasBrightness::dark);
    // The scheme must change on a page that is already on screen; one built afterwards would
    // simply start out light.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    const ui::NasTheme light = ui::NasTheme::styled(ui::NasBrightness::light, std::nullopt, "shadBlue", "windows11", "aurora");
    ui::NasStyleScope::install(window.get(), light, ui::nasStyleSpec(ui::nasUiStyleFromId("aurora"), ui::NasBrightness::light, light.colors));
    spinFor(std::chrono::milliseconds(50));
    const QImage shot = window->grab().toImage();
    int checked = 0;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // Hidden or empty labels have no ink to measure.
        if (!label->isVisible() || label->text().isEmpty()) continue;
        // A label's position is relative to its parent, while the screenshot uses window
        // coordinates, so the area has to be mapped first.
        const QRect area(label->mapTo(window.get(), QPoint(0, 0)), label->size());
        // A label that is partly outside the window is not fully in the picture and would give a
        // false contrast.
        if (!window->rect().contains(area)) continue;
        EXPECT_GE(inkContrastIn(shot, area), 4.5) << label->text().toStdString();
        ++checked;
    }
    // Guards the loop itself: if it skipped nearly every label, the contrast checks would pass
    // without having tested anything.
    EXPECT_GE(checked, 8);
    EXPECT_TRUE(window->findChildren<QCheckBox*>().isEmpty());
    const auto switches = window->findChildren<ui::NasSwitch*>();
    ASSERT_EQ(switches.size(), 2);
    // The smaller side decides, so a wide but flat switch would fail.
    for (const ui::NasSwitch* toggle : switches) EXPECT_GE(std::min(toggle->width(), toggle->height()), 24);
}

TEST_F(VideoClientSettings, Screenshots) {
    // Two schemes times two sizes give four pictures. A width of 1200 is named wide and 420
    // compact, as in "video_client_settings_dark_compact". No expectation is made here beyond
    // building and saving.
    for (auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark})
        for (QSize size : {QSize(1200, 800), QSize(420, 800)}) {
            auto window = hostPage(new VideoClientSettingsPage(settings.store), brightness, size);
            saveScreenshot(*window, QStringLiteral("video_client_settings_%1_%2")
                                        .arg(brightness == ui::NasBrightness::light ? QStringLiteral("light") : QStringLiteral("dark"))
                                        .arg(size.width() > 600 ? QStringLiteral("wide") : QStringLiteral("compact")));
        }
}

}  // namespace
}  // namespace nas::test
