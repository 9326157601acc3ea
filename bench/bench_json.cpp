// Parse and write of a 2 MB JSON answer (a list of video-like records), in MB/s.
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/api/transport.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Builds one JSON answer in memory and times reading and writing it. The text is made once, on the
// first call of answer(), and shared by the benchmarks, each of which asks for it before its timed
// loop so that building it is not measured. Throughput is the text's size times the number of
// rounds.
std::string makeAnswer(std::size_t targetBytes) {
    nas::Json items = nas::Json::array();
    std::string text;
    for (int i = 0; text.size() < targetBytes; ++i) {
        nas::Json item = nas::Json::object();
        item["id"] = i;
        item["title"] = "Episode " + std::to_string(i) + " — 第" + std::to_string(i) + "集";
        item["path"] = "/media/videos/series/season 1/episode_" + std::to_string(i) + ".mkv";
        item["durationMs"] = 1'800'000 + i;
        item["rating"] = 7.5 + (i % 10) / 10.0;
        item["favorite"] = i % 3 == 0;
        item["genres"] = nas::Json::array({"drama", "comedy"});
        item["overview"] = std::string(180, 'x');
        item["poster"] = nullptr;
        items.push_back(std::move(item));
        // Writing the whole list is costly, so the size is taken only at i = 0, 256, 512 and so
        // on. The loop therefore ends with a multiple of 256 plus one items, somewhat over the
        // target.
        if (i % 256 == 0) text = nas::writeJson(nas::Json{{"items", items}});
    }
    return nas::writeJson(nas::Json{{"items", items}, {"nextCursor", "abc"}});
}

const std::string& answer() {
    static const std::string text = makeAnswer(2 * 1024 * 1024);
    return text;
}

void BM_ParseAnswer(benchmark::State& state) {
    const QByteArray body = QByteArray::fromStdString(answer());
    for (auto _ : state) {
        // A new response each round, so nothing kept by an earlier one can shorten the parse.
        nas::ApiResponse response(200, body);
        benchmark::DoNotOptimize(response.json());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * body.size());
    state.counters["MB"] = double(body.size()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_ParseAnswer)->Unit(benchmark::kMillisecond);

void BM_WriteAnswer(benchmark::State& state) {
    const nas::Json value = nas::parseJson(answer());
    std::size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = nas::writeJson(value);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    // Every round writes the same value, so the last round's size stands for all.
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_WriteAnswer)->Unit(benchmark::kMillisecond);

// The library's own DOM parser on the same text, as the reference.
void BM_ParseAnswerReference(benchmark::State& state) {
    const std::string& text = answer();
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
    state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseAnswerReference)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
