// The video area's rules over large inputs: the default choice among 200 groups of 10 duplicates, grouping the
// region values of a 2,000-value sample into filter choices, and the summary lines of a page of items. The goal for
// the first two is well under 5 ms per call.
#include "features/video/cards/video_card_facts.h"
#include "features/video/duplicates/video_duplicate_selection.h"
#include "nas_core/api/models/video_series.h"
#include "features/video/labels/video_region_labels.h"
#include "nas_core/api/models/video_items.h"

#include <benchmark/benchmark.h>

namespace {

// Every seventh value, from 0 on, is an "Island" name with one of 40 numbers, and the others walk
// through the 11 listed forms: value 0 is "Island 0", value 1 "美国", value 11 "USA". At 2,000
// values that makes 51 distinct strings, so nearly all of the input is repeats.
QStringList regionSample(int count) {
    const QStringList forms = {"USA", QStringLiteral("美国"), "United States of America", "Hong Kong, China", "HK",
                               QStringLiteral("日本"), "Japan", "JP", "U.K.", "France", "Czech Republic"};
    QStringList values;
    for (int i = 0; i < count; ++i)
        values << (i % 7 == 0 ? QStringLiteral("Island %1").arg(i % 40) : forms[i % forms.size()]);
    return values;
}

void BM_GroupRegions2000(benchmark::State& state) {
    // Built before the timed loop, so that only the grouping is measured.
    const QStringList values = regionSample(2000);
    for (auto _ : state) benchmark::DoNotOptimize(nas::groupRegions(values, QStringLiteral("zh-CN")));
}
BENCHMARK(BM_GroupRegions2000)->Unit(benchmark::kMillisecond);

void BM_RegionQueryValues2000(benchmark::State& state) {
    const QStringList values = regionSample(2000);
    for (auto _ : state) benchmark::DoNotOptimize(nas::regionQueryValues(values));
}
BENCHMARK(BM_RegionQueryValues2000)->Unit(benchmark::kMillisecond);

void BM_DefaultSelection200x10(benchmark::State& state) {
    nas::VideoDuplicatesResponse response;
    for (int g = 0; g < 200; ++g) {
        nas::VideoDuplicateGroup group;
        for (int i = 0; i < 10; ++i) {
            nas::VideoDuplicateItem item;
            item.id = QStringLiteral("g%1-%2").arg(g).arg(i);
            // Items 0 to 5 carry no part, 6 and 8 are cd1, 7 and 9 are cd2, so each group mixes
            // items with and without one.
            item.part = i < 6 ? QString() : QStringLiteral("cd%1").arg(i % 2 + 1);
            // The largest sum is 9 * 97 + 199 = 1,072, so the remainder never wraps here and
            // heights run from 720 to 1,792.
            item.height = 720 + (i * 97 + g) % 1500;
            item.width = item.height.value() * 16 / 9;
            item.size = 1'000'000 + (i * 7919 + g) % 5000;
            item.mtime = 1 + (i * 31 + g) % 100;
            item.isJp = i % 3 != 0;
            item.uncensored = i % 4 == 1;
            item.actorKeys = nas::LazyList<QString>::of({QStringLiteral("act-%1").arg(i)});
            group.items.push_back(item);
        }
        response.groups.push_back(group);
    }
    // Item 5 alone has this key in each group, so the exclusion meets one item per group, 200 in
    // all.
    const QSet<QString> excluded = {QStringLiteral("act-5")};
    for (auto _ : state) benchmark::DoNotOptimize(nas::defaultDuplicateSelection(response, excluded));
}
BENCHMARK(BM_DefaultSelection200x10)->Unit(benchmark::kMillisecond);

void BM_MetaLinePage(benchmark::State& state) {
    std::vector<nas::VideoItem> page(24);
    for (int i = 0; i < 24; ++i) {
        page[i].year = 2000 + i;
        page[i].height = 1080;
        page[i].videoCodec = QStringLiteral("hevc");
        page[i].durationMs = 5'400'000;
        page[i].genres = nas::LazyList<QString>::of({QStringLiteral("Sci-Fi & Fantasy")});
    }
    // One iteration makes all 24 lines, so the reported time is for the page, not for a line.
    for (auto _ : state)
        for (const auto& item : page) benchmark::DoNotOptimize(nas::videoMetaLine(item));
}
BENCHMARK(BM_MetaLinePage)->Unit(benchmark::kMicrosecond);

}  // namespace

// This main creates no Qt application object, so a benchmark that needs an event loop or widgets
// cannot simply be added here.
BENCHMARK_MAIN();
