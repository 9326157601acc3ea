// Grouping the region values of a 2,000-value sample into filter choices, and the summary line of a page of items.
// The goal for grouping is well under 5 ms per call.
#include "features/video/cards/video_card_facts.h"
#include "features/video/labels/video_region_labels.h"
#include "nas_core/api/models/video_items.h"

#include <benchmark/benchmark.h>

namespace {

// Every index divisible by 7 gives an "Island" value and the rest cycle through the 11 spellings:
// 7 gives "Island 7", 8 gives forms[8], "U.K.". Because 7 and 40 share no factor, a 2,000-value
// sample holds all 40 island names, so 51 distinct values repeated many times.
QStringList regionSample(int count) {
    const QStringList forms = {"USA", QStringLiteral("美国"), "United States of America", "Hong Kong, China", "HK",
                               QStringLiteral("日本"), "Japan", "JP", "U.K.", "France", "Czech Republic"};
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << (i % 7 == 0 ? QStringLiteral("Island %1").arg(i % 40) : forms[i % forms.size()]);
    return values;
}

// The sample is built before the loop, so only the grouping is timed.
void BM_GroupRegions2000(benchmark::State& state) {
    const QStringList values = regionSample(2000);
    for (auto _ : state) benchmark::DoNotOptimize(nas::groupRegions(values, QStringLiteral("zh-CN")));
}
BENCHMARK(BM_GroupRegions2000)->Unit(benchmark::kMillisecond);

void BM_RegionQueryValues2000(benchmark::State& state) {
    const QStringList values = regionSample(2000);
    for (auto _ : state) benchmark::DoNotOptimize(nas::regionQueryValues(values));
}
BENCHMARK(BM_RegionQueryValues2000)->Unit(benchmark::kMillisecond);

void BM_MetaLinePage(benchmark::State& state) {
    // The vector starts with 24 default items, and the loop fills only some of their fields.
    std::vector<nas::VideoItem> page(24);
    for (int i = 0; i < 24; ++i) {
        page[i].year = 2000 + i;
        page[i].height = 1080;
        page[i].videoCodec = QStringLiteral("hevc");
        page[i].durationMs = 5'400'000;
        page[i].genres = nas::LazyList<QString>::of({QStringLiteral("Sci-Fi & Fantasy")});
    }
    // One iteration formats all 24 items, so the reported time is for the page, not for one line.
    for (auto _ : state)
        for (const auto& item : page) benchmark::DoNotOptimize(nas::videoMetaLine(item));
}
BENCHMARK(BM_MetaLinePage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
