/*
 * Sets up a signed-in session, an episode player and a hosted podcast page for the tests, with
 * both audio engines replaced by scripted ones. SetUp builds the player but no page: a test
 * adjusts the server's data first and then calls open, which returns once the page has loaded. The
 * remaining helpers look up widgets, press buttons, read the current message and count requests.
 */
#pragma once

#include "features/blog/ai_news_page.h"
#include "features/blog/blog_player.h"
#include "nas_ui/feedback/nas_snack.h"
#include "support/scripted_audio_player.h"
#include "support/page_fixture.h"
#include "testserver/data/news_podcast.h"

#include <QAbstractButton>
#include <QLabel>

#include <functional>

namespace nas::blog::test {

using namespace std::chrono_literals;
using nas::test::ScriptedAudioPlayer;

// A null widget gives an empty string, as qobject_cast accepts null, so a failed lookup can be
// passed straight in.
inline QString textOf(QWidget* w) {
    auto* label = qobject_cast<QLabel*>(w);
    return label ? label->text() : QString();
}

// The podcast page against the stand-in, with scripted engines for the episode player and the voice samples and
// polls fast enough for tests.
class AiNewsPageTest : public nas::test::SignedInPageTest {
protected:
    // Both engine pointers are borrowed and stay null until the factory that fills them has run.
    ScriptedAudioPlayer* backend = nullptr;
    ScriptedAudioPlayer* previewBackend = nullptr;
    std::unique_ptr<BlogPlayer> player;
    AiNewsPage* page = nullptr;
    std::unique_ptr<QWidget> window;

    void SetUp() override {
        SignedInPageTest::SetUp();
        player = std::make_unique<BlogPlayer>([this] {
            auto b = std::make_unique<ScriptedAudioPlayer>();
            backend = b.get();
            return std::unique_ptr<SimpleAudioPlayer>(std::move(b));
        });
        player->setAudioAddress(sessionAudioAddress(*session));
    }
    void TearDown() override {
        // The page was built on the player and the session, so its window goes first, then the
        // player, then the base's parts.
        window.reset();
        player.reset();
        SignedInPageTest::TearDown();
    }

    // Runs `change` on the stand-in's podcast under its lock.
    void onServer(const std::function<void(testserver::NewsPodcast&)>& change) {
        std::lock_guard lock(server.state().mutex);
        change(server.state().slot<testserver::NewsPodcast>());
    }
    // The episode that the stand-in is still making at start, finished.
    void finishRunningSeed() {
        // Call it before open when a test wants a quiet page; otherwise the page starts by
        // following this episode.
        onServer([](auto& p) { p.episodes.front().startMs = 0; });
    }
    void installSpeechModel() {
        onServer([](auto& p) { p.tts.installed = true; });
    }

    void open(QSize size = QSize(1200, 900), ui::NasBrightness brightness = ui::NasBrightness::light) {
        page = new AiNewsPage(*session, *player, settings.store, AiNewsTiming{.statusPoll = 40ms, .modelPoll = 40ms}, [this] {
            auto b = std::make_unique<ScriptedAudioPlayer>();
            previewBackend = b.get();
            return std::unique_ptr<SimpleAudioPlayer>(std::move(b));
        });
        window = hostPage(page, brightness, size);
        ui::NasSnackHost::install(window.get());
        // A failed ASSERT leaves only this function, not the calling test.
        ASSERT_TRUE(nas::test::spinUntil([&] { return !page->isLoading(); }));
        // The form arrives some turns after loading ends, and not at all after a load error, so it
        // is awaited only without one.
        if (!page->loadError()) {
            ASSERT_TRUE(nas::test::spinUntil([&] { return findVisible("blogGenerate") != nullptr; }));
        }
    }

    // Finds hidden widgets too, unlike findVisible.
    template <class T = QWidget>
    T* find(const QString& name) const {
        return window->findChild<T*>(name);
    }
    template <class T = QWidget>
    T* findVisible(const QString& name) const {
        QCoreApplication::processEvents();  // widgets added to a shown layout show on the next turn
        for (T* w : window->findChildren<T*>(name))
            if (w->isVisibleTo(window.get())) return w;
        return nullptr;
    }
    void press(const QString& name) {
        auto* button = findVisible<QAbstractButton>(name);
        ASSERT_NE(button, nullptr) << name.toStdString();
        // Clicking a disabled button does nothing, so it is reported here instead of as a puzzling
        // failure later.
        ASSERT_TRUE(button->isEnabled()) << name.toStdString();
        button->click();
    }
    QString snack() const {
        auto* host = ui::NasSnackHost::of(page);
        return host ? host->currentText() : QString();
    }
    int requestsTo(const std::string& path, const std::string& method = "GET") const {
        int n = 0;
        // Matches by prefix: /api/v1/blog/episodes also counts requests with ?limit=20&offset=20
        // after it.
        for (const auto& r : server.requests())
            if (r.method == method && r.target.rfind(path, 0) == 0) ++n;
        return n;
    }
};

}  // namespace nas::blog::test
