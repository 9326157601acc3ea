#pragma once

#include "features/music/standalone/music_player_page.h"
#include "music_standalone_fixture.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/images/nas_image_loader.h"

namespace nas::music::test {

using nas::test::spinFor;

// The full player page, the mini bar and the queue sheet over a scripted player, in a shown window.
class MusicPlayerViewsTest : public MusicStandaloneTest {
protected:
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};
    std::unique_ptr<QWidget> window;

    void TearDown() override {
        window.reset();
        MusicStandaloneTest::TearDown();
    }
    // Hosts `view` in a window of the given size and theme.
    template <class View>
    View* show(View* view, QSize size = QSize(1000, 700), ui::NasBrightness brightness = ui::NasBrightness::light) {
        window = hostPage(view, brightness, size);
        ui::NasSnackHost::install(window.get());
        return view;
    }
    MusicPlayerPage* openPage(std::vector<MusicTrack> list, int index, QSize size = QSize(1000, 700),
                              ui::NasBrightness brightness = ui::NasBrightness::light) {
        if (!service) makeService();
        auto* page = show(new MusicPlayerPage(*service, std::move(list), index, &images), size, brightness);
        spinUntil([&] { return service->track() && !service->lyricsLoading(); });
        return page;
    }
};

}  // namespace nas::music::test
