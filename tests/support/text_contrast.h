#pragma once

#include "nas_ui/paint/color_math.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <algorithm>

namespace nas::test {

// The contrast of what is drawn in `area` of `image` against its background: the most common colour there is the
// background, the pixel furthest from it in luminance is the ink (the core of a glyph). 21 is black on white; 1 is
// nothing to see.
inline double inkContrastIn(const QImage& image, const QRect& area) {
    const QRect box = area.intersected(image.rect());
    QHash<QRgb, int> counts;
    for (int y = box.top(); y <= box.bottom(); ++y)
        for (int x = box.left(); x <= box.right(); ++x) ++counts[image.pixel(x, y) | 0xFF000000u];
    if (counts.isEmpty()) return 1;
    QRgb background = counts.constBegin().key();
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        if (it.value() > counts.value(background)) background = it.key();
    double best = 1;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) best = std::max(best, ui::contrastRatio(QColor(background), QColor(it.key())));
    return best;
}

}  // namespace nas::test
