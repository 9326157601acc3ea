// Screenshots of the video home (wide, and compact with its library chips, also on a library's chip) and of the
// series list, light and dark, into "<test program dir>/screenshots/video-*.png".
#include "features/video/cards/video_poster_card.h"
#include "features/video/pages/video_series_page.h"
#include "features/video/shell/video_home_page.h"
#include "features/video/video_screenshot_fixture.h"
#include "nas_ui/images/nas_cover_image.h"
#include "testserver/data/video_home_sources.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

class VideoHomeScreenshots : public VideoScreenshotTest {
protected:
    void SetUp() override {
        VideoScreenshotTest::SetUp();
        std::lock_guard lock(server.state().mutex);
        testserver::addVideoHomeSources(server.state());
    }
};

TEST_F(VideoHomeScreenshots, HomeAndSeries) {
    for (const Look& look : kLooks) {
        auto* home = new VideoHomePage(*session, {}, nullptr, &images);
        bool built = false;
        QObject::connect(home, &VideoHomePage::rowsBuilt, [&built] { built = true; });
        auto window = hostPage(home, look.brightness, QSize(look.width, 800));
        ASSERT_TRUE(spinUntil([&] { return built; }));
        // The art of the first screen (the rows further down may still be on their way).
        spinUntil([&] {
            const auto cards = home->findChildren<VideoPosterCard*>();
            const auto covers = home->findChildren<ui::NasCoverImage*>();
            const bool posters = std::all_of(cards.begin(), cards.end(), [&](VideoPosterCard* card) {
                return card->mapTo(window.get(), QPoint(0, 0)).y() > 800 || card->hasArt();
            });
            return posters && std::none_of(covers.begin(), covers.end(), [](ui::NasCoverImage* cover) {
                return cover->state() == ui::NasCoverImage::State::loading;
            });
        }, std::chrono::seconds(8));
        saveScreenshot(*window, QStringLiteral("video-home-%1").arg(QLatin1String(look.name)));
        if (look.width < 600) {
            home->_selectLib(1);
            spinFor(std::chrono::milliseconds(400));
            saveScreenshot(*window, QStringLiteral("video-home-chip-%1").arg(QLatin1String(look.name)));
        }

        auto* series = new VideoSeriesPage(*session);
        window = hostPage(series, look.brightness, QSize(look.width, 800));
        spinUntil([&] { return !series->loading(); });
        saveScreenshot(*window, QStringLiteral("video-series-list-%1").arg(QLatin1String(look.name)));
    }
}

}  // namespace
}  // namespace nas::test
