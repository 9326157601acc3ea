#include "features/settings/help_page.h"
#include "features/settings/style_preview_page.h"
#include "settings_page_fixture.h"

namespace nas::test {
namespace {

using namespace std::chrono_literals;

// PNG files of every section, wide with the side navigation open and collapsed and compact, in both brightnesses;
// the style preview in one, two and three columns; the help page.
TEST_F(SettingsPageTest, Screenshots) {
    knobs([](testserver::SystemKnobs& k) { k.updateAvailable = true; });
    for (const auto& [tone, brightness] : {std::pair{"light", ui::NasBrightness::light}, std::pair{"dark", ui::NasBrightness::dark}}) {
        for (const auto& [layout, size, collapsed] : {std::tuple{"wide", QSize(1280, 1000), false}, std::tuple{"collapsed", QSize(1280, 1000), true},
                                                      std::tuple{"compact", QSize(420, 900), false}}) {
            runTask(settings.store.setBool("ui.nav.collapsed.settings", collapsed));
            runTask(settings.store.setString("ui.settings.tab", "server"));
            open(size, brightness);
            for (const char* tab : {"server", "appearance", "logs", "other"}) {
                page->selectTab(tab);
                spinFor(50ms);
                settle();
                if (QString(tab) == "other") {
                    click("updateCheck");
                    ASSERT_TRUE(spinUntil([&] { return page->updateText().has_value(); }));
                }
                spinFor(60ms);
                saveScreenshot(*window, QStringLiteral("settings_%1_%2_%3").arg(tab, layout, tone));
            }
            window.reset();
            spinFor(20ms);
        }
        for (const auto& [width, columns] : {std::pair{640, 1}, std::pair{1000, 2}, std::pair{1400, 3}}) {
            auto* preview = new StylePreviewPage(*appearance);
            auto host = hostPage(preview, brightness, QSize(width, 1000));
            spinFor(50ms);
            EXPECT_EQ(preview->columns(), columns);
            saveScreenshot(*host, QStringLiteral("style_preview_%1col_%2").arg(columns).arg(tone));
        }
        auto* help = new HelpPage;
        auto host = hostPage(help, brightness, QSize(900, 900));
        help->topics()[0]->setExpanded(true);
        spinFor(50ms);
        saveScreenshot(*host, QStringLiteral("help_%1").arg(tone));
    }
}

}  // namespace
}  // namespace nas::test
