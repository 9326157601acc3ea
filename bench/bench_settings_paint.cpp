// The settings page's heaviest drawing: a 200-line page of the server log laid out and painted, and the three
// style miniatures of the preview painted together.
#include "features/settings/log_lines_view.h"
#include "features/settings/style_preview_page.h"
#include "support/bench_main.h"

#include <QHBoxLayout>
#include <QImage>
#include <QVBoxLayout>

namespace {

std::vector<nas::LogRowText> logRows(int count) {
    const char* levels[] = {"info", "warn", "error", "debug"};
    std::vector<nas::LogRowText> rows;
    for (int i = 0; i < count; ++i) {
        nas::Json line = {{"time", "2024-05-01T12:34:" + std::to_string(10 + i % 50) + ".123+08:00"},
                          {"level", levels[i % 4]},
                          {"msg", "request " + std::to_string(i) + " /api/v1/photo/timeline took " + std::to_string(i * 3 % 900) +
                                      " ms" + (i % 5 == 0 ? std::string(" while the thumbnail cache was being warmed for the library") : "")}};
        rows.push_back(*nas::logRowOf(line));
    }
    return rows;
}

void BM_LogPageLayoutAndPaint(benchmark::State& state) {
    const std::vector<nas::LogRowText> rows = logRows(int(state.range(0)));
    QWidget window;
    auto* view = new nas::LogLinesView;
    (new QVBoxLayout(&window))->addWidget(view);
    window.resize(1000, 800);
    window.show();
    // Painted into an image: a repaint() of an offscreen window may paint nothing at all.
    QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view->setLines(rows);
        window.render(&target);
    }
}

void BM_StyleMiniatures(benchmark::State& state) {
    QWidget window;
    auto* row = new QHBoxLayout(&window);
    for (const QString& id : nas::kStyleIds) row->addWidget(new nas::StyleThumb(id));
    window.resize(3 * 360, 240);
    window.show();
    QImage target(window.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) window.render(&target);
}

}  // namespace

BENCHMARK(BM_LogPageLayoutAndPaint)->Arg(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StyleMiniatures)->Unit(benchmark::kMillisecond);

NAS_BENCHMARK_WIDGETS_MAIN()
