// The podcasts app in the started window on the program's own episode player, on a machine without a sound output.
#include "features/blog/ai_news_page.h"
#include "features/blog/blog_player.h"
#include "features/blog/blog_shell_page.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/no_sound_device.h"
#include "support/painted_text.h"
#include "testserver/data/news_podcast.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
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
