// The largest answers of each record family (100,000 songs, videos and folder entries by default) fetched through the
// API client while a 1 ms probe timer runs on the event loop: the UI thread's CPU in its longest gap (`stall_cpu_ms`,
// the goal is a frame, 16 ms) and the wall-clock time of the whole call. The answers come from a transport of this
// program that hands over bytes made once beforehand, so that only the client's decoding and reading is measured.
//   NAS_ANSWER_ITEMS  items in each answer (default 100000)
// Run it with --benchmark_repetitions=3 for the spread.
#include "nas_core/api/client.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/models/files.h"
#include "nas_core/api/models/music.h"
#include "nas_core/api/models/video_items.h"
#include "support/bench_failure.h"
#include "support/bench_main.h"
#include "support/loop_probe.h"
#include "support/run_task.h"

#include <QElapsedTimer>

#include <optional>

namespace {

using namespace std::chrono_literals;

int answerItems() {
    bool ok = false;
    const int value = qEnvironmentVariableIntValue("NAS_ANSWER_ITEMS", &ok);
    return ok && value > 0 ? value : 100000;
}

// Answers every request with the same prepared body.
class PreparedTransport final : public nas::Transport {
public:
    explicit PreparedTransport(QByteArray body) : _body(std::move(body)) {}
    QCoro::Task<nas::ApiResponse> send(QString, QUrl, nas::Headers, std::optional<QByteArray>, nas::SendLimits) override {
        co_return nas::ApiResponse(200, _body);
    }

private:
    const QByteArray _body;
};

// An answer of `count` items, the i-th made by `make(i)`, in the server's words.
template <class Answer, class Make>
QByteArray answerOf(int count, Make make) {
    Answer answer;
    answer.items.reserve(count);
    for (int i = 0; i < count; ++i) answer.items.push_back(make(i));
    return nas::writeJsonBytes(answer.toJson());
}

nas::VideoItem film(int i) {
    nas::VideoItem item;
    item.id = QStringLiteral("video-%1").arg(i);
    item.libraryId = QStringLiteral("lib-main");
    item.mediaType = QStringLiteral("movie");
    item.path = QStringLiteral("/media/films/Film %1 (2019)/Film %1.mkv").arg(i);
    item.title = QStringLiteral("Film %1").arg(i);
    item.fileTitle = item.title;
    item.container = QStringLiteral("mkv");
    item.size = 1'500'000'000 + i;
    item.durationMs = 5'400'000 + i;
    return item;
}

nas::MusicTrack song(int i) {
    nas::MusicTrack track;
    track.id = QStringLiteral("track-%1").arg(i);
    track.libraryId = QStringLiteral("lib-music");
    track.path = QStringLiteral("/media/music/Artist %1/Album %2/%3 Song %3.flac").arg(i % 500).arg(i % 5000).arg(i % 20);
    track.title = QStringLiteral("Song %1").arg(i);
    track.artist = QStringLiteral("Artist %1").arg(i % 500);
    track.album = QStringLiteral("Album %1").arg(i % 5000);
    track.trackNo = i % 20 + 1;
    track.durationMs = 200'000 + i % 100'000;
    return track;
}

nas::FilesListItem entry(int i) { return {QStringLiteral("photo_%1.jpg").arg(i, 6, 10, QLatin1Char('0')), i % 50 == 0}; }

// Fetches the answer `body` with `call` while the loop is probed. The answer is let go of after the probe has
// stopped: what freeing it costs belongs to whoever holds the list.
template <class Call>
void measureCall(benchmark::State& state, const QByteArray& body, Call call) {
    const nas::ApiClient client(QStringLiteral("http://127.0.0.1:9"), std::make_shared<PreparedTransport>(body), {});
    nas::bench::GapStats stalls;
    double slowestMs = 0;
    for (auto _ : state) {
        std::optional<nas::bench::LoopProbe> probe(std::in_place);
        QElapsedTimer clock;
        clock.start();
        const auto answer = nas::test::runTask(call(client), 120s);
        slowestMs = std::max(slowestMs, double(clock.nsecsElapsed()) / 1e6);
        // The gap that ends with the call is counted at the probe's next tick.
        nas::test::spinFor(20ms);
        stalls.merge(probe->stats());
        probe.reset();
        if (answer.items.size() != std::size_t(answerItems())) return nas::bench::failBench(state, "the answer was not read whole");
    }
    nas::bench::reportStall(state, "stall_ms", stalls);
    state.counters["call_ms"] = slowestMs;
    state.counters["answer_MB"] = double(body.size()) / 1048576.0;
}

void BM_VideoList(benchmark::State& state) {
    measureCall(state, answerOf<nas::VideoListResponse>(answerItems(), film),
                [](const nas::ApiClient& client) { return client.videoList(QStringLiteral("lib-main"), answerItems()); });
}
BENCHMARK(BM_VideoList)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MusicSongs(benchmark::State& state) {
    measureCall(state, answerOf<nas::MusicListResponse>(answerItems(), song),
                [](const nas::ApiClient& client) { return client.musicList(QStringLiteral("asc"), QStringLiteral("title")); });
}
BENCHMARK(BM_MusicSongs)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FilesList(benchmark::State& state) {
    measureCall(state, answerOf<nas::FilesListResponse>(answerItems(), entry),
                [](const nas::ApiClient& client) { return client.filesList(QStringLiteral("/data/big folder")); });
}
BENCHMARK(BM_FilesList)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

NAS_BENCHMARK_MAIN()
