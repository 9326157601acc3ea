// What one refresh of the torrent list costs: reading the listing answer and building the rows again
// (50 and 500 torrents).
#include "features/transmission/torrent_listing.h"
#include "features/transmission/torrent_row.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"

#include "support/bench_main.h"

#include <QApplication>

namespace {

using nas::Json;

// Times the two halves of a list refresh apart, on the same synthetic JSON answer. The answer is
// made before either timed loop; one benchmark parses it into a listing on each pass, the other
// parses it once and then only builds widgets from it. Statuses cycle through 0 to 6 and every
// twentieth item carries an error, so rows differ.
QByteArray listingAnswer(int count) {
    Json items = Json::array();
    for (int i = 0; i < count; ++i)
        items.push_back({{"hash", "hash-" + std::to_string(i)}, {"name", "Some.Release.Name." + std::to_string(i) + ".1080p.WEB-DL"},
                         {"status", i % 7}, {"percent", (i % 100) / 100.0}, {"sizeBytes", 1'500'000'000LL + i},
                         {"rateDownload", 2'000'000}, {"rateUpload", 300'000}, {"uploadRatio", 1.25}, {"error", i % 20 == 0 ? "tracker down" : ""}});
    return nas::writeJsonBytes(Json{{"items", items}, {"message", "ok"}, {"webPath", "/transmission/web/"}, {"webReady", true}, {"ok", true}});
}

void BM_ReadTorrentListing(benchmark::State& state) {
    const QByteArray bytes = listingAnswer(int(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(nas::TorrentListing::fromAnswer(nas::parseJsonBytes(bytes)));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_BuildTorrentRows(benchmark::State& state) {
    const nas::TorrentListing listing = nas::TorrentListing::fromAnswer(nas::parseJsonBytes(listingAnswer(int(state.range(0)))));
    const nas::TorrentRow::Context context{QStringLiteral("http://127.0.0.1:1"), nullptr, {}, Qt::gray};
    for (auto _ : state) {
        // A new parent for each pass: it deletes its rows at the end of the pass, so their
        // destruction is timed too.
        QWidget host;
        for (const nas::TorrentItem& item : listing.torrents)
            if (const auto section = nas::torrentSectionOf(item.status))
                new nas::TorrentRow(item, *section, false, context, {[] {}, [] {}, [] {}}, &host);
    }
    // Counts listed torrents, including those skipped for having no section: 10 passes over 50
    // give 500.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_ReadTorrentListing)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildTorrentRows)->Arg(50)->Arg(500)->Unit(benchmark::kMillisecond);

// QWidget needs a QApplication to exist first.
NAS_BENCHMARK_WIDGETS_MAIN()
