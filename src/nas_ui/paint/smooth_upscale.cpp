#include "nas_ui/paint/smooth_upscale.h"

#include <QImage>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace nas::ui {

namespace {

// Where target pixel `i` of `count` samples a line of `from` source pixels: the two neighbours and the weight of the
// second (0-256).
struct Tap {
    int first;
    int second;
    uint32_t weight;
};

std::vector<Tap> taps(int begin, int end, int count, int from) {
    std::vector<Tap> result;
    result.reserve(std::size_t(std::max(0, end - begin)));
    for (int i = begin; i < end; ++i) {
        // (i + 0.5) * from / count - 0.5, in 1/256ths of a source pixel.
        const int64_t at = ((2 * int64_t(i) + 1) * from * 256) / (2 * int64_t(count)) - 128;
        if (at <= 0) {
            result.push_back({0, 0, 0});
            continue;
        }
        const int first = std::min(int(at >> 8), from - 1);
        result.push_back({first, std::min(first + 1, from - 1), uint32_t(at & 0xff)});
    }
    return result;
}

// a * (256 - w) + b * w over the four 8-bit channels, divided by 256.
inline uint32_t mix(uint32_t a, uint32_t b, uint32_t w) {
    const uint32_t keep = 256 - w;
    const uint32_t redBlue = ((((a & 0xff00ff) * keep) + ((b & 0xff00ff) * w)) >> 8) & 0xff00ff;
    const uint32_t alphaGreen = ((((a >> 8) & 0xff00ff) * keep) + (((b >> 8) & 0xff00ff) * w)) & 0xff00ff00;
    return redBlue | alphaGreen;
}

}  // namespace

void upscaleSmoothly(const QImage& source, QSize size, const QRect& area, QImage& out) {
    if (source.isNull() || area.isEmpty()) return;
    const QImage pixels = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32_Premultiplied
                              ? source
                              : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const std::vector<Tap> columns = taps(area.left(), area.left() + area.width(), size.width(), pixels.width());
    const std::vector<Tap> rows = taps(area.top(), area.top() + area.height(), size.height(), pixels.height());
    // The source rows scaled across, two at a time: each serves the several target rows between them.
    std::vector<uint32_t> across[2] = {std::vector<uint32_t>(columns.size()), std::vector<uint32_t>(columns.size())};
    int held[2] = {-1, -1};
    const auto scaledAcross = [&](int row) -> const uint32_t* {
        for (int i = 0; i < 2; ++i)
            if (held[i] == row) return across[i].data();
        const int slot = held[0] == -1 || (held[1] != -1 && held[0] < held[1]) ? 0 : 1;
        const auto* line = reinterpret_cast<const uint32_t*>(pixels.constScanLine(row));
        uint32_t* target = across[slot].data();
        for (std::size_t x = 0; x < columns.size(); ++x) target[x] = mix(line[columns[x].first], line[columns[x].second], columns[x].weight);
        held[slot] = row;
        return target;
    };
    for (std::size_t y = 0; y < rows.size() && int(y) < out.height(); ++y) {
        const uint32_t* top = scaledAcross(rows[y].first);
        const uint32_t* bottom = scaledAcross(rows[y].second);
        auto* line = reinterpret_cast<uint32_t*>(out.scanLine(int(y)));
        const uint32_t w = rows[y].weight;
        const std::size_t width = std::min<std::size_t>(columns.size(), std::size_t(out.width()));
        for (std::size_t x = 0; x < width; ++x) line[x] = 0xff000000u | mix(top[x], bottom[x], w);
    }
}

}  // namespace nas::ui
