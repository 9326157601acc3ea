#pragma once

#include <QImage>

namespace nas::ui {

// Gaussian blur of `image` with standard deviation `sigma` in both directions (three box passes per axis).
// The result has the same size; edges are clamped. An alpha-only image (Format_Alpha8) is blurred as it is, a quarter
// of the work; any other comes back premultiplied ARGB32.
QImage gaussianBlurred(QImage image, double sigma);

// How many pixels away, along either axis, the pixels that make up one pixel of a blur of `sigma` (in pixels) lie.
int gaussianBlurReach(double sigma);

}  // namespace nas::ui
