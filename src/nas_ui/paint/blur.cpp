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

// One running-sum box pass over `count` lines of `length` pixels of `Channels` bytes each (packed into a Pixel);
// `step` is the pixel stride along a line and `lineStride` the stride between lines (both in pixels).
template <class Pixel, int Channels>
void boxPass(const Pixel* src, Pixel* dst, int count, int length, int step, int lineStride, int radius) {
    if (radius <= 0) {
        for (int line = 0; line < count; ++line) {
            for (int i = 0; i < length; ++i) dst[line * lineStride + i * step] = src[line * lineStride + i * step];
        }
        return;
    }
    const int window = 2 * radius + 1;
    // Dividing by the window as a multiplication and a shift, at a fraction of the cost of a division per channel:
    // the same quotient for every sum a window of up to 4,000 pixels holds (checked for each of them).
    const quint64 reciprocal = ((quint64(1) << 32) + quint64(window) - 1) / quint64(window);
    const bool exact = window < 4000;
    const auto divided = [reciprocal, window, exact](int s) {
        return exact ? Pixel((quint64(s) * reciprocal) >> 32) : Pixel(s / window);
    };
    for (int line = 0; line < count; ++line) {
        const Pixel* in = src + line * lineStride;
        Pixel* out = dst + line * lineStride;
        auto at = [&](int i) { return in[std::clamp(i, 0, length - 1) * step]; };
        std::array<int, Channels> sum{};
        for (int i = -radius - 1; i < radius; ++i) {
            const Pixel p = at(i);
            for (int c = 0; c < Channels; ++c) sum[static_cast<size_t>(c)] += static_cast<int>((p >> (8 * c)) & 0xFF);
        }
        for (int i = 0; i < length; ++i) {
            const Pixel add = at(i + radius);
            const Pixel sub = at(i - radius - 1);
            Pixel value = 0;
            for (int c = 0; c < Channels; ++c) {
                auto& s = sum[static_cast<size_t>(c)];
                s += static_cast<int>((add >> (8 * c)) & 0xFF) - static_cast<int>((sub >> (8 * c)) & 0xFF);
                value |= Pixel(divided(s + window / 2) << (8 * c));
            }
            out[i * step] = static_cast<Pixel>(value);
        }
    }
}

// The three box passes along each axis over an image whose pixels are `Pixel`s of `Channels` bytes.
template <class Pixel, int Channels>
QImage blurredAs(QImage a, double sigma) {
    QImage b(a.size(), a.format());
    b.setDevicePixelRatio(a.devicePixelRatio());
    const int w = a.width();
    const int h = a.height();
    const int stride = static_cast<int>(a.bytesPerLine() / sizeof(Pixel));
    for (int box : boxesForGauss(sigma * a.devicePixelRatio())) {
        const int radius = (box - 1) / 2;
        auto* pa = reinterpret_cast<Pixel*>(a.bits());
        auto* pb = reinterpret_cast<Pixel*>(b.bits());
        boxPass<Pixel, Channels>(pa, pb, h, w, 1, stride, radius);
        boxPass<Pixel, Channels>(pb, pa, w, h, stride, 1, radius);
    }
    return a;
}

}  // namespace

int gaussianBlurReach(double sigma) {
    if (sigma <= 0) return 0;
    int reach = 0;
    for (int box : boxesForGauss(sigma)) reach += (box - 1) / 2;
    return reach;
}

QImage gaussianBlurred(QImage image, double sigma) {
    // Taken by value and moved on: a caller's image it was given alone is blurred in place, without a copy.
    if (image.format() == QImage::Format_Alpha8) {
        if (sigma <= 0 || image.isNull()) return image;
        return blurredAs<quint8, 1>(std::move(image), sigma);
    }
    QImage a = std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || a.isNull()) return a;
    return blurredAs<quint32, 4>(std::move(a), sigma);
}

}  // namespace nas::ui
