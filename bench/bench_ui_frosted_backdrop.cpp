// Cost of the frosted-panel backdrop (blur of a window-sized backdrop, done once per size and style) and of
// decoding a thumbnail at its display width rather than full size.
#include "nas_ui/paint/blur.h"
#include "nas_ui/surfaces/nas_backdrop_view.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"
#include "support/bench_main.h"

#include <QApplication>
#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <benchmark/benchmark.h>

using namespace nas::ui;

namespace {

QImage backdropImage(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    NasBackdrop{NasBackdropKind::aurora, true, QColor(0x2F, 0x6F, 0xED)}.paint(painter, QRectF(QPointF(), QSizeF(size)));
    return image;
}

// Full-resolution blur: what a naive frosted panel would pay on every paint.
void BM_BlurFullResolution(benchmark::State& state) {
    const QImage image = backdropImage({1280, 800});
    const double sigma = double(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(gaussianBlurred(image, sigma));
}
BENCHMARK(BM_BlurFullResolution)->Arg(16)->Arg(30)->Unit(benchmark::kMillisecond);

// The backdrop view's cached path: first call renders the reduced blur, later calls are lookups.
void BM_BackdropBlurFirstAndCached(benchmark::State& state) {
    for (auto _ : state) {
        NasBackdropView view;
        const NasTheme theme = NasTheme::styled(NasBrightness::dark, std::nullopt, "shadBlue", "windows11", "fluent");
        NasStyleScope::install(&view, theme, nasStyleSpec(NasUiStyle::fluent, NasBrightness::dark, theme.colors));
        view.resize(1280, 800);
        benchmark::DoNotOptimize(view.blurred(30).width());
        for (int i = 0; i < 100; ++i) benchmark::DoNotOptimize(view.blurred(30).width());
    }
}
BENCHMARK(BM_BackdropBlurFirstAndCached)->Unit(benchmark::kMillisecond);

// The window's backdrop painted for a new size: the window's first paint and every step of a resize pay it.
void BM_BackdropForANewSize(benchmark::State& state) {
    NasBackdropView view;
    const NasTheme theme = NasTheme::styled(NasBrightness::dark, std::nullopt, "shadBlue", "windows11", "aurora");
    NasStyleScope::install(&view, theme, nasStyleSpec(NasUiStyle::aurora, NasBrightness::dark, theme.colors));
    QImage target(1281, 800, QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        view.resize(1280 + (++step % 2), 800);
        view.render(&target);  // paints it, with the copy of the backdrop every paint makes
    }
}
BENCHMARK(BM_BackdropForANewSize)->Unit(benchmark::kMillisecond);

QByteArray photoJpeg() {
    QImage image(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 4000, 3000);
    gradient.setColorAt(0, Qt::darkBlue);
    gradient.setColorAt(1, Qt::yellow);
    painter.fillRect(image.rect(), gradient);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return bytes;
}

// Decoding a 12-megapixel photo at 240 pixels wide (range) versus full size (0).
void BM_DecodeAtWidth(benchmark::State& state) {
    static const QByteArray jpeg = photoJpeg();
    const int width = int(state.range(0));
    for (auto _ : state) {
        QBuffer buffer;
        buffer.setData(jpeg);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        if (width > 0) reader.setScaledSize(QSize(width, width * 3 / 4));
        const QImage image = reader.read();
        state.counters["bytes"] = double(image.sizeInBytes());
    }
}
BENCHMARK(BM_DecodeAtWidth)->Arg(240)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return nas::bench::runBenchmarks(argc, argv);
}
