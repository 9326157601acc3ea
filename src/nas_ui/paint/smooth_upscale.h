#pragma once

#include <QRect>

class QImage;

namespace nas::ui {

// Fills `out` (an image of 32-bit pixels) with the part `area` of opaque `source` scaled bilinearly to `size`, pixel
// centres mapped onto pixel centres: out's pixel (x, y) is the scaled image's (area.left() + x, area.top() + y).
// `area` lies within `size` and is at most out's size. For enlarging smooth pictures such as gradients: several
// times cheaper than Qt's smooth transformed drawing, on the calling thread alone.
void upscaleSmoothly(const QImage& source, QSize size, const QRect& area, QImage& out);

}  // namespace nas::ui
