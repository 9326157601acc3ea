#include "nas_ui/paint/blur.h"

#include <algorithm>
#include <array>
#include <cmath>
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
// and `lineStride` the stride between lines (both in uint32 units).
void boxPass(const quint32* src, quint32* dst, int count, int length, int step, int lineStride, int radius) {
    if (radius <= 0) {
        for (int line = 0; line < count; ++line) {
            for (int i = 0; i < length; ++i) dst[line * lineStride + i * step] = src[line * lineStride + i * step];
        }
        return;
    }
    const int window = 2 * radius + 1;
    for (int line = 0; line < count; ++line) {
        const quint32* in = src + line * lineStride;
        quint32* out = dst + line * lineStride;
        auto at = [&](int i) { return in[std::clamp(i, 0, length - 1) * step]; };
        std::array<int, 4> sum{};
        for (int i = -radius - 1; i < radius; ++i) {
            const quint32 p = at(i);
            for (int c = 0; c < 4; ++c) sum[static_cast<size_t>(c)] += static_cast<int>((p >> (8 * c)) & 0xFF);
        }
        for (int i = 0; i < length; ++i) {
            const quint32 add = at(i + radius);
            const quint32 sub = at(i - radius - 1);
            quint32 value = 0;
            for (int c = 0; c < 4; ++c) {
                auto& s = sum[static_cast<size_t>(c)];
                s += static_cast<int>((add >> (8 * c)) & 0xFF) - static_cast<int>((sub >> (8 * c)) & 0xFF);
                value |= static_cast<quint32>((s + window / 2) / window) << (8 * c);
            }
            out[i * step] = value;
        }
    }
}

}  // namespace

int gaussianBlurReach(double sigma) {
    if (sigma <= 0) return 0;
    int reach = 0;
    for (int box : boxesForGauss(sigma)) reach += (box - 1) / 2;
    return reach;
}

QImage gaussianBlurred(const QImage& image, double sigma) {
    QImage a = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (sigma <= 0 || a.isNull()) return a;
    QImage b(a.size(), a.format());
    b.setDevicePixelRatio(a.devicePixelRatio());
    const int w = a.width();
    const int h = a.height();
    const int stride = static_cast<int>(a.bytesPerLine() / 4);
    for (int box : boxesForGauss(sigma * a.devicePixelRatio())) {
        const int radius = (box - 1) / 2;
        auto* pa = reinterpret_cast<quint32*>(a.bits());
        auto* pb = reinterpret_cast<quint32*>(b.bits());
        boxPass(pa, pb, h, w, 1, stride, radius);
        boxPass(pb, pa, w, h, stride, 1, radius);
    }
    return a;
}

}  // namespace nas::ui
