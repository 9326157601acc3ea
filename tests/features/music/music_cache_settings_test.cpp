// The music cache settings page over a player service with a cache folder of its own: counts, clearing, the
// maximum and the switch.
#include "features/music/shell/cache_setting/music_cache_settings_controller.h"
#include "features/music/shell/cache_setting/music_cache_settings_view.h"
#include "features/music/shell/cache_setting/music_stat_tile.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/play_service/cache/music_audio_cache_service.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "music_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/inputs/nas_switch.h"
#include "scripted_engine.h"
#include "support/run_task.h"

#include <QLineEdit>

namespace nas::test {
namespace {

using music::MusicCacheSettingsView;
using music::MusicPlayServiceController;


// The page finds its service through the registry, so the service has to be registered before
// open() is called. SetUp builds both over the test's own folder, which keeps the counts
// independent of other tests.
class MusicCacheSettingsTest : public MusicWindowTest {
protected:
    std::shared_ptr<MusicPlayServiceController> service;

    void SetUp() override {
        MusicWindowTest::SetUp();
        // The cache is made here and not by the service, so that it can be filled and inspected
        // before it is handed over.
        auto cache = std::make_unique<music::MusicAudioCacheService>(nullptr, folder.path());
        runTask(cache->init());
        // One track in the cache already.
        const QString url = streamUrl(0);
        runTask(cache->prepareSource([url] { return constantUrl(url); }, QStringLiteral("mp3"), hashOf(0), audioOf(0).size(), {},
                                     [] { return answer(true); }));
        // Storing the track can finish after prepareSource has returned. The wait has to come
        // before the next statement, which moves the cache away and leaves this pointer null.
        ASSERT_TRUE(spinUntil([&] { return cache->getStats().count == 1; }));
        service = std::make_shared<MusicPlayServiceController>([](QObject* owner) -> music::PlaybackEngine* { return new music::ScriptedEngine(owner); }, std::move(cache));
        music::MusicRegistry::instance().put(service, {}, true);
    }
    // The registry and the fixture both hold the service, so both let go of it before the base
    // class takes down the rest.
    void TearDown() override {
        music::MusicRegistry::instance().reset();
        service.reset();
        MusicWindowTest::TearDown();
    }
    // Adding the page to the layout makes the window its parent and owner; callers must not delete
    // it.
    MusicCacheSettingsView* open() {
        auto* page = new MusicCacheSettingsView;
        window->layout()->addWidget(page);
        return page;
    }
};

TEST_F(MusicCacheSettingsTest, CountsClearingAndTheMaximum) {
    MusicCacheSettingsView* page = open();
    // The figures are read straight after opening, with no wait: the page has to show the
    // service's numbers from the start.
    EXPECT_EQ(page->tiles()->countTile()->value(), QStringLiteral("1"));
    EXPECT_EQ(page->tiles()->sizeTile()->value(), ui::formatBytes(audioOf(0).size()));
    EXPECT_EQ(page->maxItemsField()->text(), QStringLiteral("300"));
    saveScreenshot(*window, "music_cache_settings_light");

    // 0 is a valid maximum; an empty field is not.
    page->maxItemsField()->setText(QStringLiteral("0"));
    // Setting the text changes nothing in the service; the number is taken over when it is
    // applied.
    page->applyMaxItems();
    EXPECT_EQ(service->audioCacheMaxItems(), 0);
    page->maxItemsField()->clear();
    page->applyMaxItems();
    EXPECT_EQ(toastText(), music::text("music_cache_settings_invalid_max_items"));
    // The refused input leaves the maximum applied before, 0, and does not fall back to 300.
    EXPECT_EQ(service->audioCacheMaxItems(), 0);
    // A number typed but not applied gives way to the service's value at the next refresh.
    page->maxItemsField()->setText(QStringLiteral("55"));
    page->controller().refreshStats(true);
    EXPECT_EQ(page->maxItemsField()->text(), QStringLiteral("0"));

    page->clearButton()->click();
    // Clearing is finished when its toast appears. The toast before it carried the text for an
    // invalid maximum, so the wait cannot end on that one.
    ASSERT_TRUE(spinUntil([&] { return toastText() == music::text("operation_success"); }));
    EXPECT_EQ(page->tiles()->countTile()->value(), QStringLiteral("0"));
    EXPECT_EQ(page->tiles()->sizeTile()->value(), ui::formatBytes(0));
    // The button is usable again after the work, so the cache can be cleared more than once.
    EXPECT_TRUE(page->clearButton()->isEnabled());
}

TEST_F(MusicCacheSettingsTest, SwitchedOffTheMaximumIsLockedButTheCountsAndClearingStay) {
    MusicCacheSettingsView* page = open();
    // The first click turns the cache off and the second, further down, turns it on again, so the
    // test relies on the cache being on at the start.
    page->enabledSwitch()->click();
    EXPECT_FALSE(service->audioCacheEnabled());
    EXPECT_FALSE(page->maxItemsField()->isEnabled());
    EXPECT_FALSE(page->applyButton()->isEnabled());
    EXPECT_TRUE(page->clearButton()->isEnabled());
    // Switching off keeps what is stored: the one track is still counted and can still be cleared.
    EXPECT_EQ(page->tiles()->countTile()->value(), QStringLiteral("1"));
    page->enabledSwitch()->click();
    EXPECT_TRUE(service->audioCacheEnabled());
    EXPECT_TRUE(page->applyButton()->isEnabled());
}

}  // namespace
}  // namespace nas::test
