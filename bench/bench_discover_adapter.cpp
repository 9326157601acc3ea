// The discover adapter's own work: issuing 100,000 distinct ids through the id table, and reshaping a 2,000-row
// catalogue answer and a 2,000-row tracker list into the old vocabulary.
#include "features/discover/core/compat/compat_api.h"

#include "support/bench_main.h"

#include <memory>

namespace {

using nas::Json;
using nas::discover::CompatApi;
using nas::discover::CompatIdTable;

// The ids are made before the timed loop, so building strings is not measured. Every third id is a
// plain number and the rest are text: 0 gives "0", 1 gives "site-1-x", 3 gives "3".
void BM_IdTable100k(benchmark::State& state) {
    std::vector<QString> ids;
    ids.reserve(100000);
    for (int i = 0; i < 100000; ++i) ids.push_back(i % 3 == 0 ? QString::number(i) : QStringLiteral("site-%1-x").arg(i));
    for (auto _ : state) {
        // A new table each iteration, so that every id is issued for the first time and not just
        // looked up.
        auto table = std::make_unique<CompatIdTable>();
        for (const QString& id : ids) benchmark::DoNotOptimize(table->idFor(id));
        // The table lives for the run: freeing it is not part of issuing ids.
        state.PauseTiming();
        table.reset();
        state.ResumeTiming();
    }
    // Lets the library report ids per second beside the time of a whole run.
    state.SetItemsProcessed(state.iterations() * 100000);
}

// Makes an answer with `rows` entries, movies at even places and series at odd ones: row 1 has id
// 5001, type "tv" and title "Title 1". The backdrop is null in each row, so the reshaping meets a
// null field too.
Json catalogueAnswer(int rows) {
    Json items = Json::array();
    for (int i = 0; i < rows; ++i)
        items.push_back({{"id", 5000 + i}, {"mediaType", i % 2 ? "tv" : "movie"}, {"title", "Title " + std::to_string(i)},
                         {"originalTitle", "Original " + std::to_string(i)}, {"overview", "A story."}, {"posterPath", "/p/x.jpg"},
                         {"backdropPath", nullptr}, {"year", 2001}, {"rating", 7.2}, {"ratingDouban", 8.1}, {"doubanVoteCount", 1200},
                         {"posterUrl", "/api/v1/discover/image?path=/p/x.jpg"}, {"favorited", false}});
    return Json{{"items", items}, {"page", 1}, {"totalPages", 100}, {"degraded", false}, {"reason", ""}};
}

void BM_ReshapeCatalogue2000(benchmark::State& state) {
    const Json answer = catalogueAnswer(2000);
    // The answer is built once and stays const, so each iteration reshapes the same input.
    // DoNotOptimize keeps the compiler from dropping the unused result.
    for (auto _ : state) benchmark::DoNotOptimize(CompatApi::_listResponse(answer, 1, 100));
}

void BM_ReshapeTrackerList2000(benchmark::State& state) {
    Json items = Json::array();
    // taskUpdatedAt does not fit in 32 bits, so the rows carry a 64-bit number as well as small
    // ones.
    for (int i = 0; i < 2000; ++i)
        items.push_back({{"id", "dl-" + std::to_string(i)}, {"title", "Release." + std::to_string(i)}, {"mediaId", 5000 + i},
                         {"mediaType", "movie"}, {"createTime", 1765000000 + i}, {"taskUpdatedAt", 1765100000000LL}});
    const Json answer{{"items", items}};
    // favoriteRow is handed over as the row function, so this measures that reshaping together
    // with the walk over the list.
    for (auto _ : state) benchmark::DoNotOptimize(CompatApi::reshapedList(answer, &CompatApi::favoriteRow));
}

}  // namespace

BENCHMARK(BM_IdTable100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReshapeCatalogue2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReshapeTrackerList2000)->Unit(benchmark::kMillisecond);

NAS_BENCHMARK_MAIN()
