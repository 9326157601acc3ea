#pragma once

#include "nas_ui/paint/color_math.h"

#include <QColor>
#include <QImage>
#include <QRect>

#include <sstream>
#include <string>
#include <vector>

namespace nas::test {

// Why a keyboard focus ring does not show in `focused` against the same place `unfocused`, or empty when it shows.
// `box` is the control in both pictures (logical pixels), with at least `outside` pixels of what it stands on around
// it. Each side is scanned at its middle from `outside` pixels beyond the edge towards the box's centre: the ring is the
// run of pixels the focus changed around the one that changed most; that one must differ at 3:1 from what was there
// before (the pixels the ring covers) and from the unchanged pixels just before and after the run (what the ring is
// seen against: the ground outside, the fill inside).
inline std::string focusRingFault(const QImage& unfocused, const QImage& focused, const QRect& box, int outside = 3) {
    if (unfocused.size() != focused.size()) return "the two pictures differ in size";
    const double dpr = focused.devicePixelRatio();
    const QRect device(QPoint(int(box.x() * dpr), int(box.y() * dpr)), QSize(int(box.width() * dpr), int(box.height() * dpr)));
    const QPoint centre = device.center();
    const int beyond = int(outside * dpr);
    struct Side {
        const char* name;
        QPoint start, step;
        int length;
    };
    const Side sides[] = {
        {"left", {device.left() - beyond, centre.y()}, {1, 0}, centre.x() - device.left() + beyond},
        {"right", {device.right() + beyond, centre.y()}, {-1, 0}, device.right() - centre.x() + beyond},
        {"top", {centre.x(), device.top() - beyond}, {0, 1}, centre.y() - device.top() + beyond},
        {"bottom", {centre.x(), device.bottom() + beyond}, {0, -1}, device.bottom() - centre.y() + beyond},
    };
    const auto colourAt = [](const QImage& image, const QPoint& at) { return QColor::fromRgb(image.pixel(at) | 0xFF000000u); };
    std::ostringstream out;
    for (const Side& side : sides) {
        std::vector<QColor> before, after;
        for (int i = 0; i < side.length; ++i) {
            const QPoint at = side.start + side.step * i;
            if (!focused.rect().contains(at)) continue;
            before.push_back(colourAt(unfocused, at));
            after.push_back(colourAt(focused, at));
        }
        std::size_t best = 0;
        for (std::size_t i = 0; i < after.size(); ++i)
            if (ui::contrastRatio(after[i], before[i]) > ui::contrastRatio(after[best], before[best])) best = i;
        if (after.empty()) {
            out << side.name << ": outside the picture; ";
            continue;
        }
        const double covered = ui::contrastRatio(after[best], before[best]);
        if (covered < 3) {
            out << side.name << ": the ring differs from the unfocused pixels at only " << covered << ":1; ";
            continue;
        }
        std::size_t first = best, last = best;
        while (first > 0 && after[first - 1] != before[first - 1]) --first;
        while (last + 1 < after.size() && after[last + 1] != before[last + 1]) ++last;
        for (const auto& [where, index] : {std::pair{"outside", first == 0 ? -1 : int(first) - 1},
                                           std::pair{"inside", last + 1 >= after.size() ? -1 : int(last) + 1}}) {
            if (index < 0) continue;
            const double next = ui::contrastRatio(after[best], after[index]);
            if (next < 3)
                out << side.name << ": the ring " << after[best].name().toStdString() << " stands out from the pixels " << where
                    << " it (" << after[index].name().toStdString() << ") at only " << next << ":1; ";
        }
    }
    return out.str();
}

}  // namespace nas::test
