// The video surfaces draw libmpv's frames. The OpenGL one needs OpenGL: it runs under Xvfb (its own CTest entry) and
// is skipped on the offscreen platform; the one with the software renderer on its own thread runs everywhere.
#include "core/player/mpv_handle_reaper.h"
#include "core/player/player_fixture.h"
#include "core/player/surface/mpv_threaded_video_surface.h"
#include "core/player/surface/mpv_video_surface.h"

#include <QImage>
#include <QOpenGLContext>

#include <optional>
#include <set>
#include <type_traits>

namespace nas::test {
namespace {

QImage picture(MpvVideoSurface& surface) { return surface.grabFramebuffer(); }
QImage picture(MpvThreadedVideoSurface& surface) { return surface.grab().toImage(); }

int colours(const QImage& image) {
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) seen.insert(image.pixel(x, y));
    return int(seen.size());
}

template <class Surface>
class VideoSurfaceTest : public PlayerTest {
protected:
    void SetUp() override {
        if constexpr (std::is_same_v<Surface, MpvVideoSurface>) {
            QOpenGLContext probe;
            if (!probe.create()) {
                if (qEnvironmentVariableIsSet("VIDIZOVOS_REQUIRE_GL")) FAIL() << "no OpenGL context on " << qgetenv("QT_QPA_PLATFORM").constData();
                GTEST_SKIP() << "no OpenGL on this platform; runs under Xvfb";
            }
        }
        PlayerTest::SetUp();
    }

    MpvPlayerOptions surfaceOptions() {
        MpvPlayerOptions options = quietOptions();
        options.videoOutput = QStringLiteral("libmpv");
        return options;
    }

    void drawsTheFramesOfThePlayer() {
        MpvPlayer* player = this->makePlayer(this->surfaceOptions());
        Surface surface(player);
        surface.resize(320, 180);
        surface.show();
        this->load(player, this->videoUrl());
        ASSERT_TRUE(this->waitFor([&] { return surface.framesDrawn() >= 3; })) << "no frames drawn";

        const QImage frame = picture(surface);
        EXPECT_GT(colours(frame), 20) << "the picture is blank";
        if (const QByteArray dir = qgetenv("VIDIZOVOS_SCREENSHOTS"); !dir.isEmpty()) frame.save(QString::fromUtf8(dir) + QStringLiteral("/video_surface.png"));
    }

    void eitherSideMayCloseFirst() {
        MpvPlayer* player = this->makePlayer(this->surfaceOptions());
        auto surface = std::make_unique<Surface>(player);
        surface->resize(160, 90);
        surface->show();
        this->load(player, this->videoUrl());
        ASSERT_TRUE(this->waitFor([&] { return surface->framesDrawn() >= 1; }));
        surface.reset();  // the surface first: the player plays on without it
        const double at = player->position();
        ASSERT_TRUE(this->waitFor([&] { return player->position() > at + 0.2; }));

        MpvPlayer* second = this->makePlayer(this->surfaceOptions());
        Surface kept(second);
        kept.resize(160, 90);
        kept.show();
        this->load(second, this->videoUrl());
        ASSERT_TRUE(this->waitFor([&] { return kept.framesDrawn() >= 1; }));
        this->players.clear();  // the player first: the surface lets its drawing go and stays usable
        kept.update();
        spinFor(std::chrono::milliseconds(100));
        // Every engine is gone, its render context freed first.
        EXPECT_TRUE(waitForMpvHandlesDestroyed(scaledWait(std::chrono::seconds(20))));
    }

    // The engine's "libmpv" output fails a file opened before it has a render context: a file opened before the
    // surface is shown waits for it, and then plays with its picture.
    void aFileWaitsForTheSurfacesRenderContext() {
        MpvPlayer* player = this->makePlayer(this->surfaceOptions());
        Surface surface(player);
        surface.resize(160, 90);
        std::optional<QString> error;
        QObject::connect(player, &MpvPlayer::errorOccurred, player, [&](const QString& message) { error = message; });
        ASSERT_NE(player->open(this->videoUrl()), 0u);
        spinFor(std::chrono::milliseconds(300));
        EXPECT_FALSE(player->isLoaded()) << "opened before the surface had its render context";
        surface.show();
        ASSERT_TRUE(this->waitFor([&] { return surface.framesDrawn() >= 1; })) << "no frames drawn";
        EXPECT_FALSE(error.has_value()) << error.value_or(QString()).toStdString();
    }
};

// The OpenGL surface's name is the one the Xvfb run of this program selects.
using MpvVideoSurfaceTest = VideoSurfaceTest<MpvVideoSurface>;
using MpvThreadedVideoSurfaceTest = VideoSurfaceTest<MpvThreadedVideoSurface>;

TEST_F(MpvVideoSurfaceTest, DrawsTheFramesOfThePlayer) { drawsTheFramesOfThePlayer(); }
TEST_F(MpvVideoSurfaceTest, EitherSideMayCloseFirst) { eitherSideMayCloseFirst(); }
TEST_F(MpvThreadedVideoSurfaceTest, DrawsTheFramesOfThePlayer) { drawsTheFramesOfThePlayer(); }
TEST_F(MpvThreadedVideoSurfaceTest, EitherSideMayCloseFirst) { eitherSideMayCloseFirst(); }
TEST_F(MpvVideoSurfaceTest, AFileWaitsForTheSurfacesRenderContext) { aFileWaitsForTheSurfacesRenderContext(); }
TEST_F(MpvThreadedVideoSurfaceTest, AFileWaitsForTheSurfacesRenderContext) { aFileWaitsForTheSurfacesRenderContext(); }

}  // namespace
}  // namespace nas::test
