// Decoding and reading a page of video items (200 and 2,000 items), next to the raw JSON parse of the same bytes,
// and the longest event-loop stall while such a page comes from the stand-in server and is read off the loop.
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/video_large_lists.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"

#include <QElapsedTimer>
#include <QTimer>


namespace {

using nas::Json;

// A page as the server sends it: scraped items with metadata, about 1.5 KB each.
QByteArray videoPage(int count) {
    nas::VideoListResponse page;
    for (int i = 0; i < count; ++i) {
        std::string overview = "A generated story number " + std::to_string(i) + ".";
        while (overview.size() < 640) overview += " Someone leaves home, something goes wrong, and a long night follows.";
        const QString code = QStringLiteral("ABC-%1").arg(1000 + i);
        page.items.push_back(nas::VideoItem{
            .id = QStringLiteral("j%1").arg(i), .libraryId = QStringLiteral("lib-jp"), .mediaType = QStringLiteral("video"),
            .path = QStringLiteral("/video/jp/%1.mp4").arg(code), .title = code + QStringLiteral(" title"), .fileTitle = code + QStringLiteral(".mp4"),
            .durationMs = 5'400'000, .width = 1920, .height = 1080, .videoCodec = QStringLiteral("h264"), .audioCodec = QStringLiteral("aac"),
            .container = QStringLiteral("mp4"), .size = 1'500'000'000LL + i, .code = code, .chineseSub = i % 4 == 0, .favorite = i % 6 == 0,
            .originalName = code, .year = 1995 + i % 30, .score = 5.0 + (i % 45) / 10.0, .overview = QString::fromStdString(overview),
            .runtimeMin = 90, .releaseDate = QStringLiteral("2020-01-15"), .studio = QStringLiteral("North Pictures"),
            .genres = nas::LazyList<QString>::of({QStringLiteral("Drama"), QStringLiteral("Romance")}),
            .regions = nas::LazyList<QString>::of({QStringLiteral("JP")}),
            .actors = nas::LazyList<QString>::of({QStringLiteral("Akari Tsukimochi")}),
            .directors = nas::LazyList<QString>::of({QStringLiteral("K. Tamarind")}), .hasArt = true, .imdbId = QStringLiteral("tt%1").arg(i),
            .tmdbId = 5000 + i, .nfoSource = Json("tmdb")});
    }
    page.nextCursor = QStringLiteral("2000");
    return nas::writeJsonBytes(page.toJson());
}

void report(benchmark::State& state, const QByteArray& bytes) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * bytes.size());
    state.counters["answer_KB"] = double(bytes.size()) / 1024.0;
}

void BM_RawJsonParse(benchmark::State& state) {
    const QByteArray bytes = videoPage(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nas::parseJsonBytes(bytes));
    report(state, bytes);
}

void BM_DecodeAndReadVideoList(benchmark::State& state) {
    const QByteArray bytes = videoPage(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nas::VideoListResponse::fromJson(nas::parseJsonBytes(bytes)));
    report(state, bytes);
}

}  // namespace

// One page of 2,000 items fetched and read through the off-thread path while a 1 ms probe timer runs on the loop;
// the counter is the longest lateness of the probe (the goal is a frame, 16 ms).
void BM_LoopStallWhileReadingOffThread(benchmark::State& state) {
    nas::bench::Peer peer;
    if (!peer.start()) {
        state.SkipWithError("the stand-in server did not start");
        return;
    }
    const nas::ApiClient client = peer.client();
    nas::bench::GapStats stalls;
    for (auto _ : state) {
        nas::bench::LoopProbe probe;
        const auto page = nas::test::runTask(client.videoList(QStringLiteral("lib-jp"), 2000));
        if (page.items.size() != 2000u) return nas::bench::failBench(state, "the server did not answer 2,000 items");
        stalls.merge(probe.stats());
    }
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["probe_ticks"] = double(stalls.count());
}

BENCHMARK(BM_RawJsonParse)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeAndReadVideoList)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoopStallWhileReadingOffThread)->Iterations(5)->Unit(benchmark::kMillisecond);

NAS_BENCHMARK_MAIN()
