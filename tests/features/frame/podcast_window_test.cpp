// The podcasts app in the started window on the program's own episode player, on a machine without a sound output.
#include "features/blog/ai_news_page.h"
#include "features/blog/blog_play_button.h"
#include "features/blog/blog_player.h"
#include "features/blog/blog_shell_page.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/no_sound_device.h"
#include "support/painted_text.h"
#include "testserver/data/news_podcast.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QTest>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

// While it lives no sound output can open: no ALSA device, and no sound server to reach.
class NoSoundOutput {
public:
    NoSoundOutput() {
        for (const char* name : {"PULSE_SERVER", "PIPEWIRE_REMOTE"}) {
            _previous.emplace_back(name, qgetenv(name));
            qputenv(name, "unix:/nonexistent/sound-server");
        }
    }
    ~NoSoundOutput() {
        for (const auto& [name, value] : _previous) {
            if (value.isNull()) qunsetenv(name);
            else qputenv(name, value);
        }
    }

private:
    test::NoSoundDevice _noDevice;
    std::vector<std::pair<const char*, QByteArray>> _previous;
};

class PodcastWindowTest : public AppWindowFixture {
protected:
    NoSoundOutput noSound;

    void TearDown() override {
        runTask(blog::BlogPlayer::instance().stop());
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }

    void switchTo(const char* locale) {
        runTask(setLocale(QLatin1String(locale), settings.store));
        spinFor(30ms);
    }

    // The podcasts area in the started window at 1200 x 800, with an episode asked to play from its tile.
    blog::BlogShellPage* openAndPlay() {
        {
            std::lock_guard lock(server.state().mutex);
            server.state().slot<testserver::NewsPodcast>().episodes.front().startMs = 0;  // every episode is made
        }
        AppShell* shell = startSignedIn(true);
        if (!shell) return nullptr;
        root->window()->resize(1200, 800);
        shell->open(QStringLiteral("blog"));
        blog::BlogShellPage* podcasts = nullptr;
        if (!spinUntil([&] {
                podcasts = root->findChild<blog::BlogShellPage*>();
                return podcasts && podcasts->newsPage() && !podcasts->newsPage()->isLoading() && podcasts->newsPage()->episodes().size() > 1;
            }))
            return nullptr;
        QWidget* tilePlay = nullptr;
        if (!spinUntil([&] {
                tilePlay = nullptr;
                for (QWidget* play : podcasts->findChildren<QWidget*>(QStringLiteral("blogTilePlay")))
                    if (play->isVisible() && !tilePlay) tilePlay = play;
                return tilePlay != nullptr;
            }))
            return nullptr;
        QTest::mouseClick(tilePlay, Qt::LeftButton, {}, tilePlay->rect().center());
        return podcasts;
    }

    // The window as it is, kept beside the test program to be looked at.
    void keepShot(const QString& name) const {
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(dir);
        EXPECT_TRUE(root->window()->grab().save(dir + QStringLiteral("/podcast_window_") + name + QStringLiteral(".png")));
    }

    // The text of the label of that name that is on show and wholly in view (not scrolled away), or empty.
    QString shownText(const char* name) const {
        for (auto* label : root->findChildren<QLabel*>(QLatin1String(name)))
            if (label->isVisible() && label->visibleRegion().boundingRect() == label->rect()) return label->text();
        return {};
    }
};

// Wholly in view in its window: not scrolled away, nor cut by a view's edge.
bool wholeInView(const QWidget* widget) { return widget->isVisible() && widget->visibleRegion().boundingRect() == widget->rect(); }

// The player page fits its cover to the room the window leaves: the title, the seek bar and every control are in view
// without scrolling, in the default window and a phone-wide one.
TEST_F(PodcastWindowTest, ThePlayerPageShowsItsControlsWithoutScrollingAtTheDefaultAndANarrowSize) {
    blog::BlogShellPage* podcasts = openAndPlay();
    ASSERT_TRUE(podcasts);
    ASSERT_TRUE(spinUntil([&] { return blog::BlogPlayer::instance().episode() != nullptr; }));
    podcasts->openPlayer();
    for (const QSize size : {QSize(1200, 800), QSize(420, 800)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        root->window()->resize(size);
        QWidget* page = nullptr;
        ASSERT_TRUE(spinUntil([&] {
            page = nullptr;
            for (auto* p : root->findChildren<QWidget*>(QStringLiteral("blogPlayerPage")))
                if (p->isVisible()) page = p;
            return page != nullptr;
        }));
        spinFor(100ms);
        std::vector<QWidget*> parts;
        for (const char* name : {"blogPlayerTitle", "blogPlayerSlider", "blogPlayerSpeed", "blogPlayerQueueCount"})
            parts.push_back(page->findChild<QWidget*>(QLatin1String(name)));
        parts.push_back(page->findChild<blog::BlogPlayButton*>());
        for (QWidget* part : parts) {
            ASSERT_TRUE(part);
            EXPECT_TRUE(wholeInView(part)) << part->metaObject()->className() << " " << part->objectName().toStdString() << " is out of view";
        }
        EXPECT_GE(page->findChild<QWidget*>(QStringLiteral("blogPlayerCover"))->height(), 160);
        // The page's ground meets the bar: no strip of the window's backdrop between them.
        auto* bar = page->findChild<ui::NasMobileAppBar*>();
        auto* body = page->findChild<QScrollArea*>();
        ASSERT_TRUE(bar && body);
        EXPECT_EQ(body->mapTo(page, QPoint()).y(), bar->mapTo(page, QPoint()).y() + bar->height());
    }
    keepShot(QStringLiteral("player_fits"));
}

// A snack stands above the player bar at the page's foot, not over its buttons.
TEST_F(PodcastWindowTest, ASnackStandsAboveThePlayerBar) {
    blog::BlogShellPage* podcasts = openAndPlay();
    ASSERT_TRUE(podcasts);
    QWidget* bar = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (bar = podcasts->findChild<QWidget*>(QStringLiteral("blogPlayerBar"))) && bar->isVisible(); }));
    auto* snacks = ui::NasSnackHost::of(podcasts->newsPage());
    ASSERT_TRUE(snacks);
    snacks->dismissCurrent();
    ui::NasSnack::show(podcasts->newsPage(), QStringLiteral("Preview failed"), true);
    ASSERT_TRUE(spinUntil([&] { return snacks->isShowing() && snacks->currentText() == QStringLiteral("Preview failed"); }));
    ASSERT_TRUE(spinUntil([&] { return snacks->fadedIn(); }));
    // The lowest row in the snack's own fill, read from the window as it is painted.
    const QImage shot = root->window()->grab().toImage();
    const QRect region(snacks->mapTo(root->window(), snacks->mask().boundingRect().topLeft()), snacks->mask().boundingRect().size());
    const QColor fill = snacks->currentBackground();
    int lowest = -1;
    for (int y = region.top(); y <= std::min(region.bottom(), shot.height() - 1); ++y)
        if (shot.pixelColor(region.center().x(), y).rgb() == fill.rgb()) lowest = y;
    ASSERT_GE(lowest, 0) << "no snack painted";
    const int barTop = bar->mapTo(root->window(), QPoint()).y();
    EXPECT_LT(lowest, barTop) << "the snack lies over the player bar";
}

// Without a sound output an episode does not play, and both player views (the bar and the player page) say so in
// the player's own words, in view, in the language on screen, also after a switch.
TEST_F(PodcastWindowTest, WithoutASoundOutputBothPlayerViewsSayWhyInTheLanguageOnScreen) {
    {
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::NewsPodcast>().episodes.front().startMs = 0;  // every episode is made
    }
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    switchTo("zh-CN");
    root->window()->resize(1200, 800);
    shell->open(QStringLiteral("blog"));
    blog::BlogShellPage* podcasts = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        podcasts = root->findChild<blog::BlogShellPage*>();
        return podcasts && podcasts->newsPage() && !podcasts->newsPage()->isLoading() && podcasts->newsPage()->episodes().size() > 1;
    }));
    QWidget* tilePlay = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        const auto plays = podcasts->findChildren<QWidget*>(QStringLiteral("blogTilePlay"));
        tilePlay = nullptr;
        for (QWidget* play : plays)
            if (play->isVisible() && !tilePlay) tilePlay = play;
        return tilePlay != nullptr;
    }));
    QTest::mouseClick(tilePlay, Qt::LeftButton, {}, tilePlay->rect().center());

    const QString chinese = tr(QStringLiteral("player.noSoundOutput"));
    ASSERT_TRUE(test::holdsChinese(chinese));
    ASSERT_TRUE(spinUntil([&] { return shownText("blogBarError") == chinese; }, 30s))
        << "bar: " << shownText("blogBarError").toStdString() << ", player: " << blog::BlogPlayer::instance().error().value_or(QString()).toStdString();
    podcasts->openPlayer();
    ASSERT_TRUE(spinUntil([&] { return shownText("blogPlayerError") == chinese; })) << shownText("blogPlayerError").toStdString();
    keepShot(QStringLiteral("player_zh"));

    switchTo("en-US");
    const QString english = tr(QStringLiteral("player.noSoundOutput"));
    ASSERT_NE(english, chinese);
    EXPECT_TRUE(spinUntil([&] { return shownText("blogPlayerError") == english; })) << shownText("blogPlayerError").toStdString();
    podcasts->closePlayer();
    EXPECT_TRUE(spinUntil([&] { return shownText("blogBarError") == english; })) << shownText("blogBarError").toStdString();
    keepShot(QStringLiteral("bar_en"));
}

}  // namespace
}  // namespace nas::frame_test
