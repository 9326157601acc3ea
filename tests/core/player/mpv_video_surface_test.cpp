// The video surface draws libmpv's frames. It needs OpenGL: the test runs under Xvfb (its own CTest entry) and is
// skipped on the offscreen platform.
#include "core/player/player_fixture.h"
#include "core/player/surface/mpv_video_surface.h"

#include <QImage>
#include <QOpenGLContext>

#include <set>

namespace nas::test {
namespace {

class MpvVideoSurfaceTest : public PlayerTest {
protected:
    void SetUp() override {
        QOpenGLContext probe;
        if (!probe.create()) {
            if (qEnvironmentVariableIsSet("VIDIZOVOS_REQUIRE_GL")) FAIL() << "no OpenGL context on " << qgetenv("QT_QPA_PLATFORM").constData();
            GTEST_SKIP() << "no OpenGL on this platform; runs under Xvfb";
        }
        PlayerTest::SetUp();
    }

    MpvPlayerOptions surfaceOptions() {
        MpvPlayerOptions options = quietOptions();
        options.videoOutput = QStringLiteral("libmpv");
        return options;
    }
};

int colours(const QImage& image) {
    std::set<QRgb> seen;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4) seen.insert(image.pixel(x, y));
    return int(seen.size());
}

TEST_F(MpvVideoSurfaceTest, DrawsTheFramesOfThePlayer) {
    MpvPlayer* player = makePlayer(surfaceOptions());
    MpvVideoSurface surface(player);
    surface.resize(320, 180);
    surface.show();
    load(player, videoUrl());
    ASSERT_TRUE(waitFor([&] { return surface.framesDrawn() >= 3; })) << "no frames drawn";

    const QImage frame = surface.grabFramebuffer();
    EXPECT_GT(colours(frame), 20) << "the picture is blank";
    if (const QByteArray dir = qgetenv("VIDIZOVOS_SCREENSHOTS"); !dir.isEmpty()) frame.save(QString::fromUtf8(dir) + QStringLiteral("/video_surface.png"));
}

TEST_F(MpvVideoSurfaceTest, EitherSideMayCloseFirst) {
    MpvPlayer* player = makePlayer(surfaceOptions());
    auto surface = std::make_unique<MpvVideoSurface>(player);
    surface->resize(160, 90);
    surface->show();
    load(player, videoUrl());
    ASSERT_TRUE(waitFor([&] { return surface->framesDrawn() >= 1; }));
    surface.reset();  // the surface first: the player plays on without it
    const double at = player->position();
    ASSERT_TRUE(waitFor([&] { return player->position() > at + 0.2; }));

    MpvPlayer* second = makePlayer(surfaceOptions());
    MpvVideoSurface kept(second);
    kept.resize(160, 90);
    kept.show();
    load(second, videoUrl());
    ASSERT_TRUE(waitFor([&] { return kept.framesDrawn() >= 1; }));
    players.clear();  // the player first: the surface lets its drawing go and stays usable
    kept.update();
    spinFor(std::chrono::milliseconds(100));
}

}  // namespace
}  // namespace nas::test
