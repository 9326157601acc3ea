// The memory pages under load: 50 pages of memories appended while scrolling, a chapter-book step to a prefetched
// photo, the annual report's sections from a generated year, one heat-strip paint, the export of an 820 x 5,000
// report, and scrolling 20 years of 120 on-this-day tiles. Stalls are the longest lateness of a 1 ms timer on the
// event loop (a frame is 16 ms).
#include "core/platform/native_dialogs.h"
#include "features/photo/memories/annual/photo_annual_export_io.h"
#include "features/photo/memories/annual/photo_annual_painters.h"
#include "features/photo/memories/annual/photo_annual_report.h"
#include "features/photo/memories/photo_chapter_stage.h"
#include "features/photo/memories/photo_chapter_tab.h"
#include "features/photo/memories/photo_memory_page.h"
#include "features/photo/memories/photo_on_this_day_page.h"
#include "features/photo/memories/photo_section_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "support/bench_main.h"
#include "support/bench_peer.h"
#include "support/loop_probe.h"
#include "support/signed_in_session.h"
#include "support/run_task.h"
#include "testserver/data/photo_event_days.h"
#include "testserver/data/photo_library.h"
#include "testserver/routes/photo_ai_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

using namespace std::chrono_literals;
using nas::bench::failBench;

// Keeps a signed-in session and the image loader that draws on it. The loader's lambda captures
// this, so a started Peer must stay at its address. Members are destroyed in reverse order, so the
// loader goes before the session it reads.
struct Peer {
    nas::bench::SignedInSession session;
    std::unique_ptr<nas::ui::NasImageLoader> loader;
    // The session has to be up before the loader exists, because the lambda dereferences it for
    // the address and headers. On false the loader stays null and the benchmarks return at once.
    bool start() {
        if (!session.start()) return false;
        loader = std::make_unique<nas::ui::NasImageLoader>(
            [this] { return nas::ui::NasImageLoader::Session{QUrl(session.session->baseUrl()), session.session->authHeaders()}; },
            nas::ui::NasImageLoader::Options{});
        return true;
    }
    // Dereferences the session and hands out a bare loader pointer, so call it only after start()
    // returned true and keep the Peer alive longer than any page built from it.
    nas::PhotoContext context() { return nas::PhotoContext(*session.session, loader.get()); }
};

// Appends pages by scrolling to the bottom until the page counter reaches 50. The probe starts
// after the first page is in, so opening the page doesn't count towards the stall.
void BM_MemoriesFiftyPages(benchmark::State& state) {
    Peer peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    {
        // The lock lasts only for this block: the library and the memory entries are replaced
        // before any page is built to ask for them.
        std::lock_guard lock(peer.session.server.state().mutex);
        auto& lib = peer.session.server.state().slot<testserver::PhotoLibrary>();
        lib = testserver::PhotoLibrary::generate(7u, 1600);
        auto& ai = testserver::photo_ai::photoAi(peer.session.server.state());
        // Photos with the same dayOf key write to the same entry, so a day with several photos
        // still gives one saved memory.
        for (const auto& e : lib.items) ai.memories[testserver::photo_ai::dayOf(e.takenAt)].status = "saved";
    }
    nas::bench::GapStats stalls;
    qint64 ticks = 0, shown = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(1200, 800);
        auto* page = new nas::PhotoMemoryPage(peer.context(), true, {}, &window);
        page->resize(1200, 800);
        window.show();
        // Waiting for list() as well as for the end of loading matters, since the scroll loop
        // below dereferences it without a check.
        if (!nas::bench::waitUntil([&] { return !page->loading() && page->list(); }, 30s)) return failBench(state, "the memories did not load");
        nas::bench::LoopProbe probe;
        while (page->pageCounter() < 50 && page->more()) {
            const int pages = page->pageCounter();
            page->list()->verticalScrollBar()->setValue(page->list()->verticalScrollBar()->maximum());
            // The counter moving on means the page was appended. The second condition ends the
            // wait when nothing more can follow, which would otherwise run into the 30 s limit.
            if (!nas::bench::waitUntil([&] { return page->pageCounter() > pages || !page->more(); }, 30s)) return failBench(state, "a page did not come");
            // The predicate never holds, so this simply waits 5 ms between two scrolls; its false
            // result is expected and ignored.
            nas::bench::waitUntil([] { return false; }, 5ms);
        }
        // The loop also ends when more() turns false, so a library too small for 50 pages fails
        // here and doesn't report a lighter load as the full one.
        if (page->pageCounter() < 50) return failBench(state, "fewer than 50 pages");
        stalls.merge(probe.stats());
        ticks += probe.ticks();
        shown = qint64(page->shown().size());
    }
    // Without a single tick the stall figure would rest on no measurement, so the run is failed.
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    state.counters["cards"] = double(shown);
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
}
BENCHMARK(BM_MemoriesFiftyPages)->Unit(benchmark::kMillisecond)->Iterations(2);

// Walks the book from its first photo to its last, timing each step by hand. The pauses lie inside
// the benchmark loop and count in its own time, so the step counters are the figures to read.
void BM_ChapterBookStep(benchmark::State& state) {
    Peer peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    {
        std::lock_guard lock(peer.session.server.state().mutex);
        testserver::addPhotoEventDays(peer.session.server.state().slot<testserver::PhotoLibrary>());
    }
    QWidget window;
    window.resize(1200, 800);
    auto* tab = new nas::_ChapterTab(peer.context(), 2025, QStringLiteral("2025-07-20"), {}, {}, &window);
    tab->resize(1200, 800);
    window.show();
    if (!nas::bench::waitUntil([&] { return !tab->loading() && tab->stage() && tab->stage()->loaded(); }, 30s)) return failBench(state, "the book did not load");
    const int photos = int(tab->photos().size());
    double worstUs = 0, totalUs = 0;
    int steps = 0, spinners = 0;
    for (auto _ : state) {
        // Steps between neighbours: 5 photos give 4 steps, and none or one photo gives no step at
        // all.
        for (int i = 0; i + 1 < photos; ++i) {
            nas::bench::waitUntil([] { return false; }, 300ms);  // a step 300 ms after the last
            QElapsedTimer clock;
            clock.start();
            tab->_stepPhoto(+1);
            // repaint() paints before it returns, so the clock covers the drawing too; update()
            // would only queue it for later.
            tab->stage()->repaint();
            const double us = clock.nsecsElapsed() / 1000.0;
            // Read after the clock has stopped. It counts steps whose photo was still not loaded
            // once the repaint was done, which means the time measured was not that of a ready
            // picture.
            if (!tab->stage()->loaded()) ++spinners;
            worstUs = std::max(worstUs, us);
            totalUs += us;
            ++steps;
        }
        // Back to the first photo, so that the next iteration walks the same steps.
        tab->_selectPhoto(0);
    }
    state.counters["steps"] = steps;
    state.counters["worst_step_ms"] = worstUs / 1000.0;
    state.counters["mean_step_ms"] = steps ? totalUs / steps / 1000.0 : 0;
    state.counters["steps_not_ready"] = spinners;
}
BENCHMARK(BM_ChapterBookStep)->Unit(benchmark::kMillisecond)->Iterations(2);

// A generated year: 366 day entries, 30 picks, months, places and labels.
nas::_ReportData generatedYear() {
    nas::_ReportData data;
    nas::Json byDay = nas::Json::array();
    for (int i = 0; i < 366; ++i) {
        const QDate day = QDate(2024, 1, 1).addDays(i);
        // Counts run from 0 to 22 in a fixed pattern: day 3 gets 21, day 4 gets 28 % 23 = 5, and
        // day 23 gets 0, so empty days occur too. 2024 is a leap year, so index 365 is 31
        // December.
        byDay.push_back({{"date", day.toString(Qt::ISODate).toStdString()}, {"count", (i * 7) % 23}});
    }
    data.stats.byDay = nas::LazyList<nas::JsonObject>::fromJson(byDay);
    data.report.year = 2024;
    data.report.totalPhotos = 4321;
    for (int m = 1; m <= 12; ++m) data.report.months.push_back({m, m * 31});
    for (int i = 0; i < 12; ++i) {
        data.report.scenes.push_back({QStringLiteral("scene %1").arg(i), 100 - i});
        data.report.activities.push_back({QStringLiteral("activity %1").arg(i), 50 - i});
        data.report.people.push_back({QStringLiteral("Person %1").arg(i), 40 - i});
        data.report.places.push_back({QStringLiteral("wx4g%1").arg(i), QStringLiteral("Town %1").arg(i), 30 - i, {}});
    }
    data.report.busiestDays.push_back({QStringLiteral("2024-05-01 Town"), 60});
    nas::Json picks = nas::Json::array();
    // Picks lie one day (86,400 s) apart, starting at the same second as earliest. The reason is
    // filled when i is divisible by 3, so 10 of the 30 picks have one and the others carry an
    // empty string.
    for (int i = 0; i < 30; ++i) picks.push_back({{"path", "/photos/y/" + std::to_string(i) + ".jpg"}, {"takenAt", 1704067200 + i * 86400}, {"reason", i % 3 ? "" : "smiles"}});
    data.report.picks = nas::LazyList<nas::JsonObject>::fromJson(picks);
    data.report.earliest = 1704067200;
    // 31,536,000 s after earliest, which is 365 days, so the span reaches the last day of the leap
    // year.
    data.report.latest = 1735603200;
    return data;
}

// Times showReport() with the same data on one living report, so each pass after the first
// replaces sections that are already there.
void BM_AnnualSectionsBuild(benchmark::State& state) {
    Peer peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    QWidget window;
    window.resize(1000, 900);
    auto* report = new nas::PhotoAnnualReport(peer.context(), [] { return QDate(2024, 12, 31); }, &window);
    report->resize(1000, 900);
    window.show();
    // The report's own load has to finish first, so that its result doesn't arrive in the middle
    // of the timed builds.
    if (!nas::bench::waitUntil([&] { return !report->loading(); }, 30s)) return failBench(state, "the report did not load");
    const nas::_ReportData data = generatedYear();
    double worstMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        report->showReport(data);
        // Delivers the pending layout requests of all widgets now, so that laying out the new
        // sections falls within the clock. Painting is not part of the figure.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        worstMs = std::max(worstMs, clock.nsecsElapsed() / 1e6);
    }
    state.counters["worst_build_ms"] = worstMs;
}
BENCHMARK(BM_AnnualSectionsBuild)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_HeatStripPaint(benchmark::State& state) {
    const nas::_ReportData data = generatedYear();
    nas::_HeatPainter heat(nas::dayCounts(data.stats, 2024), 2024, QColor(200, 200, 200), QColor(40, 90, 220));
    // With a pixel ratio of 2 the 1600 x 108 image is 800 x 54 in logical units, which the 788 x
    // 54 strip fits into.
    QImage image(1600, 108, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    for (auto _ : state) {
        // Cleared on each pass, since antialiased edges would otherwise blend with those of the
        // pass before. The fill is part of the measured time.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        heat.paintStrip(painter, QSizeF(788, 54));
    }
}
BENCHMARK(BM_HeatStripPaint)->Unit(benchmark::kMicrosecond);

// Exports the report through a fake save dialog and measures time, stall and memory, then encodes
// one rendered image by itself to tell that step's stall from the whole.
void BM_AnnualExport(benchmark::State& state) {
    Peer peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    QTemporaryDir dir;
    auto dialogs = std::make_shared<nas::FakeNativeDialogs>();
    nas::setNativeDialogs(dialogs);
    QWidget window;
    window.resize(900, 900);
    auto* report = new nas::PhotoAnnualReport(peer.context(), [] { return QDate(2024, 12, 31); }, &window);
    report->resize(900, 900);
    window.show();
    if (!nas::bench::waitUntil([&] { return !report->loading(); }, 30s)) return failBench(state, "the report did not load");
    report->showReport(generatedYear());
    report->boundary()->setFixedHeight(5000);
    nas::bench::waitUntil([] { return false; }, 200ms);
    const QSize logical = report->boundary()->size();
    // Bytes of the uncompressed image at twice the logical size and 4 bytes a pixel: 820 x 5000
    // gives 1640 x 10000 x 4 = 65,600,000.
    const double imageBytes = logical.width() * 2.0 * logical.height() * 2.0 * 4;
    double seconds = 0;
    nas::bench::GapStats stalls;
    qint64 growth = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("report-%1.png").arg(state.iterations()));
        // The answer is queued before the export starts, as the dialog is asked for a path while
        // it runs.
        dialogs->saveAnswers.push_back(path);
        // VmHWM is the highest resident size so far, so an earlier peak would hide this export's.
        // It is reset first, then VmRSS is read as the baseline to subtract.
        nas::bench::resetPeak();
        const qint64 before = nas::bench::statusBytes("VmRSS:");
        QElapsedTimer clock;
        clock.start();
        nas::bench::LoopProbe probe;
        nas::test::runTask(report->_export(), std::chrono::minutes(2));
        seconds = clock.elapsed() / 1000.0;
        growth = std::max(growth, nas::bench::statusBytes("VmHWM:") - before);
        stalls.merge(probe.stats());
        if (!QFileInfo::exists(path)) return failBench(state, "no image was written");
    }
    nas::setNativeDialogs(nullptr);
    state.counters["width_px"] = logical.width() * 2;
    state.counters["height_px"] = logical.height() * 2;
    state.counters["export_s"] = seconds;
    // A ratio to the raw image: 1.0 means memory rose by one full copy of it. The growth is the
    // largest of the iterations, while export_s is that of the last.
    state.counters["peak_growth_over_image"] = double(growth) / imageBytes;
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    // The encoding step alone, which runs beside the event loop.
    const QImage image = nas::test::runTask(report->renderReport());
    nas::bench::LoopProbe probe;
    QFuture<QByteArray> encoding = nas::encodePngOffThread(image);
    // result() blocks until the future is done, so it is read only after the wait succeeded; an
    // empty array counts as a failed encoding.
    if (!nas::bench::waitUntil([&] { return encoding.isFinished(); }, 120s) || encoding.result().isEmpty()) return failBench(state, "the encoding failed");
    nas::bench::reportStall(state, "encode_stall_ms", probe.stats());
}
BENCHMARK(BM_AnnualExport)->Unit(benchmark::kMillisecond)->Iterations(2);

// Serves one canned answer for the whole page, then scrolls through it in fixed steps, painting at
// each.
void BM_OnThisDayScroll(benchmark::State& state) {
    Peer peer;
    if (!peer.start()) return failBench(state, "the stand-in server did not start");
    std::string body = R"({"years":[)";
    for (int y = 0; y < 20; ++y) {
        body += (y ? "," : "") + std::string(R"({"year":)") + std::to_string(2025 - y) + R"(,"date":")" + std::to_string(2025 - y) +
                R"(-07-20","photoCount":300,"items":[)";
        for (int i = 0; i < 120; ++i)
            body += (i ? "," : "") + std::string(R"({"id":"p)") + std::to_string(y * 1000 + i) + R"(","libraryId":"lib-1","path":"/photos/y)" +
                    std::to_string(y) + "/" + std::to_string(i) +
                    R"(.jpg","takenAt":1721476800,"size":1,"width":4,"height":3,"mime":"image/jpeg","favorite":false,"mediaKind":"image","durationMs":null,"liveKind":""})";
        body += "]}";
    }
    body += "]}";
    // Registered before the first page is built, so that its request already gets this body.
    peer.session.server.addKnob({.pathRegex = "/api/v1/photo/on-this-day", .status = 200, .body = body});
    nas::bench::GapStats stalls;
    qint64 ticks = 0;
    double worstPaintMs = 0;
    for (auto _ : state) {
        QWidget window;
        window.resize(1200, 800);
        auto* page = new nas::PhotoOnThisDayPage(peer.context(), true, &window);
        page->resize(1200, 800);
        window.show();
        if (!nas::bench::waitUntil([&] { return !page->loading() && page->grid(); }, 30s)) return failBench(state, "the years did not load");
        auto* scroll = page->findChild<QScrollArea*>();
        nas::bench::LoopProbe probe;
        QScrollBar* bar = scroll->verticalScrollBar();
        // Stops at the last multiple of 200 within the range: a maximum of 1050 ends at 1000. The
        // maximum is read again on each pass, so a range that changes while scrolling is followed.
        for (int y = 0; y <= bar->maximum(); y += 200) {
            bar->setValue(y);
            QElapsedTimer clock;
            // Started after setValue(), so work done in the scroll itself shows up in the stall
            // and not in the paint time.
            clock.start();
            scroll->viewport()->repaint();
            worstPaintMs = std::max(worstPaintMs, clock.nsecsElapsed() / 1e6);
            nas::bench::waitUntil([] { return false; }, 16ms);
        }
        stalls.merge(probe.stats());
        ticks += probe.ticks();
    }
    if (ticks == 0) return failBench(state, "the probe timer never ran");
    // 20 years of 120 items, taken from the body built above and not counted on the page.
    state.counters["tiles"] = 2400;
    nas::bench::reportStall(state, "longest_stall_ms", stalls);
    state.counters["worst_scroll_paint_ms"] = worstPaintMs;
}
BENCHMARK(BM_OnThisDayScroll)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

NAS_BENCHMARK_WIDGETS_MAIN()
