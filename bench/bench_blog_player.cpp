// The podcast player and page against the stand-in server in this process:
// - first audio: from play on a 20-minute episode to the player reporting playing with the position moving
//   (libmpv, no sound output); median and p95 of 20 runs;
// - seek in that episode until it plays again at the new place; median of 20;
// - a position notification: the bar's update and repaint, the longest of 600;
// - the page's load and build of 20 episodes, and a 50 MiB voice upload: the longest event-loop stall.
#include "core/player/mpv_player.h"
#include "core/platform/native_dialogs.h"
#include "features/blog/ai_news_page.h"
#include "features/blog/blog_player.h"
#include "features/blog/blog_player_views.h"
#include "nas_core/api/client.h"
#include "shell/later_page_show.h"
#include "support/bench_main.h"
#include "support/program_start.h"
#include "support/loop_probe.h"
#include "support/signed_in_session.h"
#include "testserver/data/news_podcast.h"

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QStackedLayout>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>

namespace {

using namespace std::chrono_literals;
using nas::blog::BlogPlayer;

nas::bench::SignedInSession& stage() {
    static auto* s = [] {
        auto* made = new nas::bench::SignedInSession;
        if (!made->start()) qFatal("the stand-in server did not start");
        std::lock_guard lock(made->server.state().mutex);
        auto& podcast = made->server.state().slot<testserver::NewsPodcast>();
        podcast.episodes.front().startMs = 0;
        podcast.voiceUploadLimit = std::size_t(60) * 1024 * 1024;
        return made;
    }();
    return *s;
}

double percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, std::size_t(p * double(values.size() - 1) + 0.5))];
}

// The seeded episode nearest to 20 minutes and the page it is on.
std::pair<nas::BlogEpisodeItem, std::vector<nas::BlogEpisodeItem>> twentyMinutes() {
    std::vector<nas::BlogEpisodeItem> all;
    for (qint64 offset = 0; offset < 60; offset += 20) {
        const auto page = nas::test::runTask(stage().session->client().blogEpisodes(offset));
        all.insert(all.end(), page.items.begin(), page.items.end());
    }
    const auto it = std::min_element(all.begin(), all.end(), [](const auto& a, const auto& b) {
        return std::abs(a.durationSec - 1200) < std::abs(b.durationSec - 1200);
    });
    return {*it, all};
}

std::unique_ptr<BlogPlayer> makePlayer() {
    nas::initPlayback();
    auto player = std::make_unique<BlogPlayer>([] { return nas::makeMpvAudioPlayer(QStringLiteral("null")); });
    player->setAudioAddress(nas::blog::sessionAudioAddress(*stage().session));
    return player;
}

void BM_BlogFirstAudio(benchmark::State& state) {
    const auto [episode, all] = twentyMinutes();
    auto player = makePlayer();
    std::vector<double> ms;
    for (auto _ : state) {
        for (int run = 0; run < 20; ++run) {
            nas::test::runTask(player->stop());
            QElapsedTimer clock;
            clock.start();
            nas::test::runTask(player->play(episode, all));
            if (!nas::test::spinUntil([&] { return player->playing() && player->positionMs() > 0; }, 10s)) {
                nas::bench::failBench(state, "the episode did not start");
                return;
            }
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["episode_min"] = episode.durationSec / 60;
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
}
BENCHMARK(BM_BlogFirstAudio)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BlogSeekPlaysAgain(benchmark::State& state) {
    const auto [episode, all] = twentyMinutes();
    auto player = makePlayer();
    nas::test::runTask(player->play(episode, all));
    if (!nas::test::spinUntil([&] { return player->playing() && player->positionMs() > 0; }, 10s)) {
        nas::bench::failBench(state, "the episode did not start");
        return;
    }
    std::vector<double> ms;
    for (auto _ : state) {
        for (int run = 0; run < 20; ++run) {
            const qint64 target = qint64(episode.durationSec * 1000 * (0.1 + 0.04 * run));
            QElapsedTimer clock;
            clock.start();
            nas::test::runTask(player->seek(target));
            // Playing again: the position moves on from the new place.
            if (!nas::test::spinUntil([&] { return player->positionMs() > target + 20 && player->positionMs() < target + 5000; }, 10s)) {
                nas::bench::failBench(state, "the seek did not play again");
                return;
            }
            ms.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
}
BENCHMARK(BM_BlogSeekPlaysAgain)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_BlogPositionRepaint(benchmark::State& state) {
    const auto [episode, all] = twentyMinutes();
    auto player = makePlayer();
    nas::test::runTask(player->play(episode, all));
    nas::blog::BlogPlayerBar bar(*player, {});
    bar.resize(1200, 64);
    bar.show();
    double longest = 0;
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) {
            QElapsedTimer clock;
            clock.start();
            emit player->positionMoved();
            bar.repaint();
            longest = std::max(longest, double(clock.nsecsElapsed()) / 1e6);
        }
    }
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_BlogPositionRepaint)->Iterations(1)->Unit(benchmark::kMillisecond);

// The application's window when a page opens in it: on screen already, with the page before it painted there;
// the new page is built in one turn and put on screen over later ones (as the shell does, see LaterPageShow).
struct OpenWindow {
    std::unique_ptr<BlogPlayer> player = makePlayer();
    QWidget window;
    QStackedLayout* stack = new QStackedLayout(&window);
    std::unique_ptr<nas::LaterPageShow> later;

    OpenWindow() {
        nas::bench::prepareAsTheProgramStarts();
        stack->addWidget(new QLabel(QStringLiteral("The page before")));
        window.resize(1280, 1000);
        window.show();
        nas::test::spinFor(100ms);
    }

    // Built in this turn, shown on later ones.
    nas::blog::AiNewsPage* open() {
        auto* page = new nas::blog::AiNewsPage(*stage().session, *player, stage().settings.store);
        stack->addWidget(page);
        later = std::make_unique<nas::LaterPageShow>(&window, [this, page] {
            stack->setCurrentWidget(page);
            return page;
        });
        later->start();
        return page;
    }
};

void BM_BlogPageBuildStall(benchmark::State& state) {
    OpenWindow host;
    nas::bench::GapStats cold;  // the first build also makes what the page's parts draw with once for the process
    nas::bench::GapStats stalls;
    bool first = true;
    for (auto _ : state) {
        nas::bench::LoopProbe probe;
        nas::blog::AiNewsPage* page = host.open();
        // Built to the end: the form's actions are its last part.
        const auto built = [&] {
            auto* actions = page->findChild<QWidget*>(QStringLiteral("blogGenerate"));
            return !page->isLoading() && actions && actions->isVisible() && host.window.updatesEnabled();
        };
        if (!nas::test::spinUntil(built, 10s) || page->episodes().size() != 20) {
            nas::bench::failBench(state, "the page did not load");
            return;
        }
        nas::test::spinFor(50ms);
        (first ? cold : stalls).merge(probe.stats());
        first = false;
        delete page;
        nas::test::spinFor(50ms);  // the page before painted again, outside the next build's measure
    }
    nas::bench::reportStall(state, "first_build_stall_ms", cold);
    nas::bench::reportStall(state, "later_builds_longest_stall_ms", stalls);
}
BENCHMARK(BM_BlogPageBuildStall)->Iterations(6)->Unit(benchmark::kMillisecond);

void BM_BlogVoiceUploadStall(benchmark::State& state) {
    auto player = makePlayer();
    auto* page = new nas::blog::AiNewsPage(*stage().session, *player, stage().settings.store);
    page->show();
    nas::test::spinUntil([&] { return !page->isLoading(); }, 10s);
    QTemporaryDir dir;
    auto dialogs = std::make_shared<nas::FakeNativeDialogs>();
    nas::setNativeDialogs(dialogs);
    nas::bench::GapStats stalls;
    int run = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("voice-%1.wav").arg(++run));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)) {
            nas::bench::failBench(state, "no temporary file");
            return;
        }
        const QByteArray chunk(1024 * 1024, '\x11');
        for (int i = 0; i < 50; ++i) file.write(chunk);
        file.close();
        dialogs->fileAnswers.push_back({path});
        nas::bench::LoopProbe probe;
        nas::test::runTask(page->_uploadVoice(), 60s);
        stalls.merge(probe.stats());
        if (page->voice() != QStringLiteral("voice-%1").arg(run)) {
            nas::bench::failBench(state, "the upload did not land");
            return;
        }
    }
    nas::setNativeDialogs(nullptr);
    delete page;
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
}
BENCHMARK(BM_BlogVoiceUploadStall)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
