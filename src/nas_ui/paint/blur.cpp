#include "nas_ui/paint/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

namespace nas::ui {

namespace {

// Box widths whose three passes approximate a Gaussian of `sigma`.
std::array<int, 3> boxesForGauss(double sigma) {
    const double ideal = std::sqrt(12.0 * sigma * sigma / 3 + 1);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0) --lower;
    const int upper = lower + 2;
    const double m = std::round((12 * sigma * sigma - 3.0 * lower * lower - 12.0 * lower - 9) / (-4.0 * lower - 4));
    std::array<int, 3> sizes{};
    for (int i = 0; i < 3; ++i) sizes[static_cast<size_t>(i)] = i < m ? lower : upper;
    return sizes;
}

// One running-sum box pass over `count` lines of `length` pixels; `step` is the pixel stride along a line
// and `lineStride` the stride between lines (both in pixels). Each byte of a pixel is a channel of its own.
template <typename Pixel>
void boxPass(const Pixel* src, Pixel* dst, int count, int length, int step, int lineStride, int radius) {
    constexpr int kChannels = int(sizeof(Pixel));
    if (radius <= 0) {
        for (int line = 0; line < count; ++line) {
            for (int i = 0; i < length; ++i) dst[line * lineStride + i * step] = src[line * lineStride + i * step];
        }
        return;
    }
    const int window = 2 * radius + 1;
    for (int line = 0; line < count; ++line) {
        const Pixel* in = src + line * lineStride;
        Pixel* out = dst + line * lineStride;
        auto at = [&](int i) { return quint32(in[std::clamp(i, 0, length - 1) * step]); };
        std::array<int, kChannels> sum{};
        for (int i = -radius - 1; i < radius; ++i) {
            const quint32 p = at(i);
            for (int c = 0; c < kChannels; ++c) sum[static_cast<size_t>(c)] += static_cast<int>((p >> (8 * c)) & 0xFF);
        }
        for (int i = 0; i < length; ++i) {
            const quint32 add = at(i + radius);
            const quint32 sub = at(i - radius - 1);
            quint32 value = 0;
            for (int c = 0; c < kChannels; ++c) {
                auto& s = sum[static_cast<size_t>(c)];
                s += static_cast<int>((add >> (8 * c)) & 0xFF) - static_cast<int>((sub >> (8 * c)) & 0xFF);
                value |= static_cast<quint32>((s + window / 2) / window) << (8 * c);
            }
            out[i * step] = static_cast<Pixel>(value);
        }
    }
}

template <typename Pixel>
void blurInPlace(QImage& a, double sigma) {
    QImage b(a.size(), a.format());
    const int w = a.width();
    const int h = a.height();
    const int stride = static_cast<int>(a.bytesPerLine() / qsizetype(sizeof(Pixel)));
    for (int box : boxesForGauss(sigma)) {
        const int radius = (box - 1) / 2;
        auto* pa = reinterpret_cast<Pixel*>(a.bits());
        auto* pb = reinterpret_cast<Pixel*>(b.bits());
        boxPass(pa, pb, h, w, 1, stride, radius);
        boxPass(pb, pa, w, h, stride, 1, radius);
    }
}

}  // namespace

int gaussianBlurReach(double sigma) {
    if (sigma <= 0) return 0;
    int reach = 0;
    for (int box : boxesForGauss(sigma)) reach += (box - 1) / 2;
    return reach;
}

QImage gaussianBlurred(QImage image, double sigma) {
    // An alpha mask is blurred as it is, a quarter of the work and memory of a colour image.
    QImage a = image.format() == QImage::Format_Alpha8 ? std::move(image)
                                                       : std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || a.isNull()) return a;
    const double pixelSigma = sigma * a.devicePixelRatio();
    if (a.format() == QImage::Format_Alpha8) {
        blurInPlace<quint8>(a, pixelSigma);
    } else {
        blurInPlace<quint32>(a, pixelSigma);
    }
    return a;
}

}  // namespace nas::ui
