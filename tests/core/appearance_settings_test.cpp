/*
 * Runs AppSettings against a JSON settings file in temporary storage, checking what the getters
 * return and the exact text the setters leave behind. A case builds the settings over its
 * TempSettings store and waits for each load or setter task through runTask before looking at
 * results.
 */
#include "core/appearance_settings.h"
#include "support/temp_settings.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace nas;
using nas::test::runTask;
using nas::test::TempSettings;

TEST(AppSettings, LoadKeepsDefaultsForUnusableValues) {
    TempSettings s;
    // "Dark" is read regardless of case, while the empty scheme and the unknown font fall back to
    // their defaults. For ui.tv only "1" is seen to turn it on: "true" leaves it false.
    s.writeFile(R"({"theme.mode":"Dark","theme.scheme":"","theme.skin":"macos","theme.font":"comic",)"
                R"("ui.tv":"true","ui.capabilityNotice":"1"})");
    AppSettings settings(s.store);
    runTask(settings.load());
    EXPECT_EQ(settings.themeMode(), ThemeMode::dark);
    EXPECT_EQ(settings.scheme(), "shadBlue");
    EXPECT_EQ(settings.skin(), "macos");
    EXPECT_EQ(settings.style(), "aurora");
    EXPECT_EQ(settings.font(), "system");
    EXPECT_FALSE(settings.tv());
    EXPECT_TRUE(settings.capabilityNotice());

    TempSettings light;
    light.writeFile(R"({"theme.mode":"light","ui.tv":"1","theme.font":"mono"})");
    AppSettings other(light.store);
    runTask(other.load());
    EXPECT_EQ(other.themeMode(), ThemeMode::light);
    EXPECT_TRUE(other.tv());
    EXPECT_EQ(other.font(), "mono");
}

TEST(AppSettings, SettersNotifyOnChangeAndStoreTheirForm) {
    TempSettings s;
    AppSettings settings(s.store);
    runTask(settings.load());
    QSignalSpy changed(&settings, &AppSettings::changed);
    runTask(settings.setThemeMode(ThemeMode::system));
    runTask(settings.setFont("comic"));  // already "system": stored, no notification
    runTask(settings.setTvMode(true));
    runTask(settings.setCapabilityNotice(false));  // unchanged
    runTask(settings.setSkin("anything"));
    // Mode, TV and skin count; the font and the notice do not. The file still gains all five keys,
    // in the order of the calls.
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(s.fileContent(),
              R"({"theme.mode":"system","theme.font":"system","ui.tv":"1","ui.capabilityNotice":"0","theme.skin":"anything"})");
}
