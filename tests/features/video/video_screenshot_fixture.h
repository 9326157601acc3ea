#pragma once

// The video pages' screenshots: four looks (light and dark, wide 1280 and compact 560), the player environment of
// the signed-in session and an image loader of its own.

#include "features/video/player/player_page_args.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/page_fixture.h"

namespace nas::test {

// The four looks of every video screenshot.
struct VideoScreenshotLook {
    ui::NasBrightness brightness;
    int width;
    const char* name;
};
inline constexpr VideoScreenshotLook kVideoScreenshotLooks[] = {{ui::NasBrightness::light, 1280, "light-wide"},
                                                                {ui::NasBrightness::dark, 1280, "dark-wide"},
                                                                {ui::NasBrightness::light, 560, "light-compact"},
                                                                {ui::NasBrightness::dark, 560, "dark-compact"}};

class VideoScreenshotTest : public SignedInPageTest {
protected:
    ui::NasImageLoader images{[this] { return ui::NasImageLoader::Session{QUrl(session->baseUrl()), session->authHeaders()}; }, {}};

    using Look = VideoScreenshotLook;
    static constexpr const auto& kLooks = kVideoScreenshotLooks;

    PlayerEnvironment env() {
        PlayerEnvironment e;
        e.session = session.get();
        e.settings = &settings.store;
        return e;
    }
};

}  // namespace nas::test
