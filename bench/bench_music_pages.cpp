// The music pages' selection on a 10,000-song list: select all and clear (the goal is 16 ms or less each), and one
// toggle in a full selection.
#include "features/music/shell/common/music_selection.h"
#include "support/bench_main.h"

#include <vector>

namespace {

using nas::music::MusicListItem;
using nas::music::MusicSelection;

std::vector<MusicListItem> songs(int count) {
    std::vector<MusicListItem> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        rows[std::size_t(i)].id = i + 1;
        rows[std::size_t(i)].isFavorite = i % 2 == 0;
    }
    return rows;
}

void BM_SelectAllThenClear(benchmark::State& state) {
    const auto rows = songs(int(state.range(0)));
    for (auto _ : state) {
        MusicSelection selection;
        selection.toggleSelectAll(rows);
        if (!selection.isAllSelected(rows)) return nas::bench::failBench(state, "select all left rows out");
        selection.toggleSelectAll(rows);
        benchmark::DoNotOptimize(selection.multiSelect());
    }
}
BENCHMARK(BM_SelectAllThenClear)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ToggleOneInAFullSelection(benchmark::State& state) {
    const auto rows = songs(int(state.range(0)));
    MusicSelection selection;
    selection.toggleSelectAll(rows);
    for (auto _ : state) {
        selection.toggle(5000);
        benchmark::DoNotOptimize(selection.isSelected(5000));
    }
}
BENCHMARK(BM_ToggleOneInAFullSelection)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

NAS_BENCHMARK_MAIN();
