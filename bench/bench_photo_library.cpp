// The photo library's timeline at 100,000 items: appending a page of 200 and switching the media-type filter
// (rows inserted or indexes rebuilt, nothing else), the memory one loaded item costs, one frame of a fast scroll
// and one repaint of a screen of thumbnails without the network, and scrolling the whole
// timeline end to end at a steady speed with pages from the stand-in and thumbnails over loopback: the longest
// event-loop stall, frame times, thumbnail requests against rows shown, and resident memory before and after
// ("rss_growth_mb" against "rss_allowance_mb": the image cache's largest limit during the scroll and 32 MB).
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_tile_delegate.h"
#include "features/photo/library/photo_timeline_model.h"
#include "nas_core/chunked_list.h"
#include "nas_core/settings_store.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/cover_tile.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "core/api_session.h"
#include "support/peer_session.h"
#include "core/credential_store.h"
#include "support/temp_settings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollBar>

#include <malloc.h>

#include <algorithm>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

constexpr int kItems = 100'000;

// Heap bytes in use, small blocks and mapped ones alike.
size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

std::vector<nas::PhotoItem> makeItems(int count, int from = 0) {
    std::vector<nas::PhotoItem> items;
    items.reserve(std::size_t(count));
    for (int i = from; i < from + count; ++i) {
        nas::PhotoItem item;
        item.id = QStringLiteral("p%1").arg(i);
        item.libraryId = QStringLiteral("lib-1");
        item.path = QStringLiteral("/photos/family/2024/IMG_%1.jpg").arg(i);
        item.takenAt = 1'700'000'000 - qint64(i) * 600;
        item.size = 2'000'000;
        item.width = i % 23 == 7 ? 9000 : 4032;
        item.height = i % 23 == 7 ? 2400 : 3024;
        item.mime = QStringLiteral("image/jpeg");
        item.mediaKind = i % 17 == 5 ? QStringLiteral("video") : QStringLiteral("image");
        if (i % 17 == 5) item.durationMs = 30'000;
        if (i % 11 == 3) item.liveKind = QStringLiteral("apple");
        items.push_back(std::move(item));
    }
    return items;
}

// A grid over the model in a shown window, as the page has it.
struct GridHost {
    nas::ui::NasImageLoader loader{[] { return nas::ui::NasImageLoader::Session{}; }, {}};
    QWidget window;
    nas::PhotoTimelineModel model{nas::MediaUrls(QStringLiteral("http://127.0.0.1:9"))};
    nas::ui::NasTileGrid* grid = new nas::ui::NasTileGrid(loader, &window);
    GridHost() {
        grid->setModel(&model);
        grid->setDelegate(std::make_shared<nas::PhotoTileDelegate>(grid, &model));
        grid->setMetrics([](int width) {
            nas::ui::NasTileMetrics m;
            m.columns = nas::photoGridColumns(width, 160);
            m.cellWidth = m.cellHeight = double(width) / m.columns - 3;
            return m;
        });
        grid->resize(1280, 800);
        window.resize(1280, 800);
        window.show();
    }
};

void BM_TimelineAppendPageTo100k(benchmark::State& state) {
    GridHost host;
    host.model.replace(makeItems(kItems));
    int next = kItems;
    for (auto _ : state) {
        std::vector<nas::PhotoItem> page = makeItems(200, next);
        next += 200;
        QElapsedTimer clock;
        clock.start();
        host.model.append(std::move(page));
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
    if (host.model.visibleCount() != next) return failBench(state, "rows were lost");
}
BENCHMARK(BM_TimelineAppendPageTo100k)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(50);

void BM_TimelineMediaFilterChangeOver100k(benchmark::State& state) {
    GridHost host;
    host.model.replace(makeItems(kItems));
    const nas::PhotoMediaType types[] = {nas::PhotoMediaType::video, nas::PhotoMediaType::panorama, nas::PhotoMediaType::live,
                                         nas::PhotoMediaType::image, nas::PhotoMediaType::all};
    int i = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        host.model.setMediaType(types[i++ % 5]);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_TimelineMediaFilterChangeOver100k)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(25);

// What the model holds per item once the answer's records are gone ("bytes_per_item"), and, as the reference, what
// the same items cost kept as the decoded records themselves ("bytes_per_record_item").
void BM_TimelineBytesPerLoadedItem(benchmark::State& state) {
    for (auto _ : state) {
        nas::PhotoTimelineModel model{nas::MediaUrls(QStringLiteral("http://127.0.0.1:9"))};
        malloc_trim(0);
        size_t before = heapInUse();
        model.replace(makeItems(kItems));
        state.counters["bytes_per_item"] = double(heapInUse() - before) / kItems;
        before = heapInUse();
        {
            nas::ChunkedList<nas::PhotoItem> records(makeItems(kItems));
            state.counters["bytes_per_record_item"] = double(heapInUse() - before) / kItems;
        }
    }
}
BENCHMARK(BM_TimelineBytesPerLoadedItem)->Unit(benchmark::kMillisecond)->Iterations(1);

// One frame of a fast scroll over 100,000 items without the network: the scroll step (placing cells, asking for
// their thumbnails) and painting the cells in view, thumbnails not yet there.
void BM_TimelineScrollFrameOver100k(benchmark::State& state) {
    GridHost host;
    host.model.replace(makeItems(kItems));
    QScrollBar* bar = host.grid->verticalScrollBar();
    QImage target(host.grid->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    int value = 0;
    for (auto _ : state) {
        value = value + 4000 > bar->maximum() ? 0 : value + 4000;
        QElapsedTimer clock;
        clock.start();
        bar->setValue(value);
        host.grid->viewport()->render(&target);
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
        // What the loads left behind runs between frames, as it would in the event loop.
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_TimelineScrollFrameOver100k)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);

// Painting a settled screen again (hover, a heart, a thumbnail arriving): 42 cells of 180 px with their
// thumbnails of 320 x 240.
void BM_TimelineRepaintScreenWithThumbnails(benchmark::State& state) {
    GridHost host;
    host.model.replace(makeItems(42));
    nas::PhotoTileDelegate delegate(host.grid, &host.model);
    std::vector<QImage> thumbs, pictures;
    for (int i = 0; i < 42; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 8 % 360, 120, 200));
        thumbs.push_back(image);
        // Cut to the cell as the grid does on a worker.
        pictures.push_back(nas::ui::coverTile(image, QSizeF(178.5, 178.5).toSize(), delegate.pictureRadius(), 1));
    }
    QImage target(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        QPainter painter(&target);
        for (int i = 0; i < 42; ++i) {
            nas::ui::NasTileCell cell;
            cell.row = i;
            cell.rect = QRectF(8 + (i % 7) * 181.5, 4 + (i / 7) * 181.5, 178.5, 178.5);
            cell.image = &thumbs[std::size_t(i)];
            cell.picture = &pictures[std::size_t(i)];
            painter.save();
            delegate.paint(painter, host.model.index(i, 0), cell);
            painter.restore();
        }
        painter.end();
        state.SetIterationTime(double(clock.nsecsElapsed()) / 1e9);
    }
}
BENCHMARK(BM_TimelineRepaintScreenWithThumbnails)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(200);

std::int64_t percentile(std::vector<std::int64_t> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(p * double(v.size() - 1)))];
}

// Scrolls a 100,000-item library to its end and back at a steady speed, loading pages as the page does. The
// stand-in runs as a program of its own, so that only the client's memory and work are measured.
void BM_TimelineScrollEndToEnd(benchmark::State& state) {
    nas::bench::Peer peer;
    if (!peer.start({"--photos", QString::number(kItems)})) return failBench(state, "the stand-in server did not start");
    nas::bench::PeerSession signedIn;
    if (!signedIn.signIn(peer.base, R"({"guide.seen.v1":true,"photo.page.size":200})")) return failBench(state, "the sign-in failed");
    nas::ApiSession& session = *signedIn.session;
    nas::test::TempSettings& settings = signedIn.settings;
    for (auto _ : state) {
        nas::ui::NasImageLoader loader([&] { return nas::ui::NasImageLoader::Session{QUrl(session.baseUrl()), session.authHeaders()}; }, {});
        QWidget window;
        auto* page = new nas::PhotoPage(nas::PhotoContext(session, &loader), settings.store, {}, &window);
        page->resize(1280, 800);
        window.resize(1280, 800);
        window.show();
        if (!nas::bench::waitUntil([&] { return !page->loading(); }, 60s)) return failBench(state, "the first page did not load");
        nas::bench::waitUntil([] { return false; }, 500ms);
        malloc_trim(0);
        const qint64 rssBefore = nas::bench::statusBytes("VmRSS:");
        const std::size_t itemsBefore = page->items().size();
        QScrollBar* bar = page->grid()->verticalScrollBar();
        nas::bench::LoopProbe probe;
        std::vector<std::int64_t> frames, scrollParts;
        qint64 rowsShown = 0;
        int lastRow = -1;
        // 4,000 px a frame: about a screen of rows every 16 ms, a fast steady scroll.
        const int step = 4000;
        qint64 cacheLimit = loader.cacheLimit();
        QElapsedTimer frame, whole;
        whole.start();
        bool down = true;
        while (true) {
            if (whole.elapsed() > 600'000) return failBench(state, "the scroll did not reach the end within 10 minutes");
            frame.start();
            if (down) bar->setValue(std::min(bar->maximum(), bar->value() + step));
            else bar->setValue(std::max(0, bar->value() - step));
            scrollParts.push_back(frame.nsecsElapsed() / 1000);
            page->grid()->viewport()->repaint();
            frames.push_back(frame.nsecsElapsed() / 1000);
            cacheLimit = std::max(cacheLimit, loader.cacheLimit());
            const auto [first, last] = page->grid()->visibleRows();
            // Cells that came into view this frame, in either direction.
            if (down && last > lastRow) rowsShown += last - std::max(first - 1, lastRow);
            if (!down && first < lastRow) rowsShown += std::min(last + 1, lastRow) - first;
            lastRow = down ? std::max(lastRow, last) : first;
            nas::bench::waitUntil([] { return false; }, 16ms);
            if (down && bar->value() >= bar->maximum()) {
                nas::bench::waitUntil([&] { return !page->loadingMore(); }, 30s);
                if (!page->nextCursor() && !page->loadingMore() && bar->value() >= bar->maximum()) down = false;
            }
            if (!down && bar->value() == 0) break;
        }
        if (int(page->items().size()) != kItems) return failBench(state, "not every item was loaded");
        if (probe.ticks() == 0) return failBench(state, "the probe timer never ran");
        nas::bench::waitUntil([] { return false; }, 500ms);
        malloc_trim(0);
        const qint64 rssAfter = nas::bench::statusBytes("VmRSS:");
        // What the loaded items themselves hold is counted apart from the growth that the scroll may cause.
        nas::PhotoTimelineModel probeModel{nas::MediaUrls(session.baseUrl())};
        const size_t heapBefore = heapInUse();
        probeModel.replace(page->items().toVector());
        const double itemBytes = double(heapInUse() - heapBefore) * double(kItems - itemsBefore) / double(kItems);
        nas::bench::reportStall(state, "longest_stall_ms", probe.stats());
        state.counters["frame_p50_us"] = double(percentile(frames, 0.5));
        state.counters["frame_p99_us"] = double(percentile(frames, 0.99));
        state.counters["scroll_p50_us"] = double(percentile(scrollParts, 0.5));
        state.counters["scroll_p99_us"] = double(percentile(scrollParts, 0.99));
        state.counters["thumb_requests"] = loader.networkRequests();
        state.counters["thumb_cancelled"] = loader.cancelled();
        state.counters["cells_shown"] = double(rowsShown);
        state.counters["item_bytes_mb"] = itemBytes / 1048576.0;
        state.counters["rss_growth_mb"] = double(rssAfter - rssBefore) / 1048576.0;
        state.counters["rss_growth_less_items_mb"] = (double(rssAfter - rssBefore) - itemBytes) / 1048576.0;
        // The image cache's largest size during the scroll (room for two screens of thumbnails on top of its base)
        // and 32 MB for the rest.
        state.counters["image_cache_mb"] = double(loader.cachedBytes()) / 1048576.0;
        state.counters["image_cache_limit_mb"] = double(cacheLimit) / 1048576.0;
        state.counters["rss_allowance_mb"] = double(cacheLimit + 32LL * 1024 * 1024) / 1048576.0;
    }
}
BENCHMARK(BM_TimelineScrollEndToEnd)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
