// The video player in the started window, opened from a film's detail page as the video app opens it, over the
// stand-in's short-lived links and a slow stream (so that the player's buffer ends well before the film does).
#include "core/player/mpv_handle_reaper.h"
#include "core/player/mpv_player.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/player/player_page.h"
#include "features/video/player/player_page_state.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/painted_text.h"
#include "testserver/data/media_clips.h"
#include "testserver/data/video_library.h"
#include "testserver/tokens.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QUrlQuery>

#include <sstream>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

constexpr auto kPlayWait = 30s;
const QString kFilm = QStringLiteral("m8");  // the stand-in's two-minute film

class VideoPlayerWindowTest : public AppWindowFixture {
protected:
    void SetUp() override {
        AppWindowFixture::SetUp();
        ASSERT_NE(testserver::mediaClip("film.mp4"), nullptr) << "no media clips in " << testserver::mediaClipDir();
        std::lock_guard lock(server.state().mutex);
        auto& library = server.state().slot<testserver::VideoLibrary>();
        library.linkSeconds = 2;
        // About one and a half times the film's rate: playback never waits, and the buffer grows slowly.
        library.streamBytesPerSecond = 80 * 1024;
    }
    void TearDown() override {
        AppWindowFixture::TearDown();
        EXPECT_TRUE(waitForMpvHandlesDestroyed(test::scaledWait(kPlayWait)));
        I18n::instance().reset();
    }

    static bool waitFor(const std::function<bool()>& condition) { return spinUntil(condition, kPlayWait); }

    void switchTo(const char* locale) {
        runTask(setLocale(QLatin1String(locale), settings.store));
        spinFor(30ms);
    }

    // Links issued from now on outlive the test: on a busy machine a renewed two-second link could expire again
    // before the engine has read from it.
    void lengthenLinks() {
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::VideoLibrary>().linkSeconds = 3600;
    }

    // Signs in, opens the video app, the film's detail page from there and taps its Play: the player page shown.
    PlayerPage* playFromDetailPage() {
        AppShell* shell = startSignedIn(true);
        if (!shell) return nullptr;
        root->window()->resize(1280, 800);
        shell->open(QStringLiteral("video"));
        QWidget* videoApp = shell->pageFor(QStringLiteral("video"));
        if (!videoApp) return nullptr;
        const VideoItem item = runTask(session->client().videoItem(kFilm));
        runDetached(openVideoDetail(videoApp, detailEnvironment(*session), item));
        ui::NasButton* play = nullptr;
        waitFor([&] {
            play = nullptr;
            for (auto* detail : root->findChildren<VideoDetailPage*>())
                if (detail->isVisible() && detail->item().id == kFilm) play = detail->findChild<ui::NasButton*>(QStringLiteral("videoDetailPlay"));
            return play && play->isVisible() && play->isEnabled();
        });
        if (!play) return nullptr;
        play->click();
        PlayerPage* player = nullptr;
        waitFor([&] {
            player = root->findChild<PlayerPage*>();
            return player && player->isVisible();
        });
        return player;
    }

    static bool playing(const PlayerPage& page) {
        const MpvPlayer* p = page.state().player();
        return p->isLoaded() && !p->isPaused() && p->position() > 0.2;
    }
    // Playing between `from` and `to` seconds with nothing wrong.
    static bool playsNear(const PlayerPage& page, double from, double to) {
        const PlayerPageState& s = page.state();
        const MpvPlayer* p = s.player();
        return !s.error() && p->isLoaded() && !p->isPaused() && !p->isEofReached() && p->position() > from && p->position() < to;
    }
    static std::string describe(const PlayerPage& page) {
        const PlayerPageState& s = page.state();
        const MpvPlayer* p = s.player();
        std::ostringstream out;
        out << "at " << p->position() << " s, buffered to " << p->cachedSeconds() << " s, renewals " << s.renewCount() << ", paused "
            << p->isPaused() << ", end " << p->isEofReached() << ", loaded " << p->isLoaded() << ", error "
            << s.error().value_or(QString()).toStdString();
        return out.str();
    }
    // Whether the stand-in refuses `url` by now (its expiry, in seconds, has passed).
    static bool expired(const QString& url) {
        return QUrlQuery(QUrl(url).query()).queryItemValue(QStringLiteral("exp")).toLongLong() < testserver::nowSeconds();
    }
    // Texts shown in the window that are the engine's or the server's own words rather than ours.
    QStringList rawWordsShown() const {
        QStringList shown;
        for (const QLabel* label : root->findChildren<QLabel*>())
            if (label->isVisible()) shown << label->text();
        if (ui::NasSnackHost* host = ui::NasSnackHost::of(root.get()); host && host->isShowing()) shown << host->currentText();
        QStringList raw;
        for (const QString& text : shown)
            for (const char* word : {"Failed to open", "loading failed", "stream:", "http:", "HTTP error", "FORBIDDEN", "NOT_FOUND", "/api/v1/"})
                if (text.contains(QLatin1String(word))) raw << text;
        return raw;
    }
    void pressSpace(PlayerPage& page) { QTest::keyClick(&page, Qt::Key_Space); }
    // The window as it is, kept beside the test program to be looked at.
    void keepShot(const QString& name) const {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        EXPECT_TRUE(root->window()->grab().save(dir + QStringLiteral("/video_player_window_") + name + QStringLiteral(".png")));
    }
};

// Pause past the link's life, resume, then seek past what the player has buffered: playback goes on at the pause and
// then at the seek's target, the second through a new link, with nothing raw on screen.
TEST_F(VideoPlayerWindowTest, PlaybackGoesOnAfterAPausePastTheLinksLifeAndAFarSeekPastTheBuffer) {
    PlayerPage* page = playFromDetailPage();
    ASSERT_TRUE(page);
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(*page); })) << describe(*page);
    const QString first = s.url();

    // A busy machine may have renewed the first link before it played: renewals are counted from the pause.
    const int renewalsAtPause = s.renewCount();
    pressSpace(*page);
    ASSERT_TRUE(waitFor([&] { return s.player()->isPaused() && expired(first); })) << describe(*page);
    const double pausedAt = s.player()->position();
    lengthenLinks();
    pressSpace(*page);
    ASSERT_TRUE(waitFor([&] { return playsNear(*page, pausedAt + 1, pausedAt + 20); })) << describe(*page);
    EXPECT_EQ(rawWordsShown(), QStringList());

    // Far past the buffer, so that the player reads the file again.
    const qint64 targetMs = 90000;
    ASSERT_TRUE(expired(s.url()) || s.renewCount() > renewalsAtPause);
    ASSERT_LT(s.player()->cachedSeconds(), targetMs / 1000.0 - 10) << describe(*page);
    const int renewalsBefore = s.renewCount();
    const QString before = s.url();
    runDetached(s.seekTo(targetMs));
    ASSERT_TRUE(waitFor([&] { return playsNear(*page, targetMs / 1000.0 + 0.5, targetMs / 1000.0 + 25); })) << describe(*page);
    EXPECT_EQ(rawWordsShown(), QStringList());
    EXPECT_EQ(s.directUrl(), s.url());
    page->poke();
    spinFor(100ms);
    keepShot(QStringLiteral("after_far_seek"));
    // The stale link was renewed once (unless the resume had renewed it already).
    if (expired(before)) {
        EXPECT_EQ(s.renewCount(), renewalsBefore + 1);
        EXPECT_NE(s.url(), before);
    }
    EXPECT_LE(s.renewCount() - renewalsAtPause, 2);
}

// Away to a transcoded quality and back to the original once the direct link has expired: the direct link is renewed
// and the film goes on where it was.
TEST_F(VideoPlayerWindowTest, BackToTheOriginalQualityAfterTheLinkExpiredRenewsIt) {
    PlayerPage* page = playFromDetailPage();
    ASSERT_TRUE(page);
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(*page); })) << describe(*page);
    // Only the direct link, issued before, is to expire: the session's links live on.
    lengthenLinks();
    runDetached(s.switchQuality(QStringLiteral("480p_1m")));
    ASSERT_TRUE(waitFor([&] { return s.transcoding() && playing(*page) && !s.switching(); })) << describe(*page);
    ASSERT_TRUE(waitFor([&] { return expired(s.directUrl()); }));
    const QString stale = s.directUrl();
    const double at = s.absPositionMs() / 1000.0;
    // A busy machine may have renewed the first link before it played: the switch's renewal is counted from here.
    const int renewalsBefore = s.renewCount();
    runDetached(s.switchQuality(QStringLiteral("original")));
    ASSERT_TRUE(waitFor([&] {
        return !s.transcoding() && !s.switching() && s.renewCount() == renewalsBefore + 1 && playsNear(*page, at - 1, at + 25);
    })) << describe(*page);
    EXPECT_NE(s.directUrl(), stale);
    EXPECT_EQ(rawWordsShown(), QStringList());
}

// The film is gone from the server while its link has expired: the player cannot renew it and says so in the
// language on screen, on a dark box over the picture, and in the other language after a switch.
TEST_F(VideoPlayerWindowTest, AStreamThatCannotBeRenewedSaysWhyInTheLanguageOnScreenOnADarkBox) {
    PlayerPage* page = playFromDetailPage();
    ASSERT_TRUE(page);
    switchTo("zh-CN");
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(*page); })) << describe(*page);
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("playerErrorBox")));  // built when the first failure shows
    ASSERT_TRUE(waitFor([&] { return expired(s.url()) && !s.renewing(); }));
    // A busy machine may have renewed the first link before it played: the failed renewal is counted from here.
    const int renewalsBefore = s.renewCount();
    {
        std::lock_guard lock(server.state().mutex);
        auto& items = server.state().slot<testserver::VideoLibrary>().items;
        std::erase_if(items, [](const auto& item) { return item["id"] == kFilm.toStdString(); });
    }
    runDetached(s.seekTo(90000));
    ASSERT_TRUE(waitFor([&] { return s.error().has_value(); })) << describe(*page);
    auto* text = page->findChild<QLabel*>(QStringLiteral("playerErrorText"));
    auto* box = page->findChild<QWidget*>(QStringLiteral("playerErrorBox"));
    ASSERT_TRUE(text && box);
    ASSERT_TRUE(waitFor([&] { return text->isVisible() && box->isVisible(); }));
    spinFor(50ms);

    const auto renewFailedLead = [] { return tr(QStringLiteral("player.renewFailed"), {{QStringLiteral("error"), QStringLiteral("\x01")}}).section(QChar(1), 0, 0); };
    for (const char* locale : {"zh-CN", "en-US"}) {
        SCOPED_TRACE(locale);
        switchTo(locale);
        EXPECT_EQ(text->text(), *s.error());
        EXPECT_TRUE(text->text().startsWith(renewFailedLead())) << text->text().toStdString();
        EXPECT_EQ(test::holdsChinese(text->text()), QLatin1String(locale) == QLatin1String("zh-CN")) << text->text().toStdString();
        EXPECT_EQ(rawWordsShown(), QStringList());
        // The words lie on the dark box, which is drawn dark whatever the picture behind it.
        const QRect textRect(text->mapTo(box, QPoint()), text->size());
        EXPECT_TRUE(box->rect().contains(textRect));
        const QImage shot = page->grab().toImage();
        const QPoint inBox = box->mapTo(page, QPoint(6, box->height() / 2));
        EXPECT_LT(qGray(shot.pixel(inBox)), 70) << "the box under the words is not dark";
        // The way back is a whole pill in either language: a box lower than its corners are round is drawn square.
        QPushButton* back = nullptr;
        for (auto* button : box->findChildren<QPushButton*>())
            if (button->text() == tr(QStringLiteral("common.back"))) back = button;
        ASSERT_TRUE(back);
        EXPECT_GE(back->height(), 32);
        keepShot(QStringLiteral("cannot_renew_") + QLatin1String(locale));
    }
    EXPECT_EQ(s.renewCount(), renewalsBefore + 1) << "one renewal was tried";
}

}  // namespace
}  // namespace nas::frame_test
