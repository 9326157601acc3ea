#pragma once

#include <QImage>
#include <QSize>

namespace nas::ui {

// `source` scaled to cover `pixels` and cropped to it (centred), with corners rounded by `radius` pixels; the
// result is marked with the display's pixel ratio `ratio`. Safe on any thread: views make these on a worker so
// that painting a cell is a copy of pixels, not a resampling.
QImage coverTile(const QImage& source, QSize pixels, double radius, double ratio);
// The same with `source` scaled to fit inside `pixels` (centred), the rest left transparent.
QImage containTile(const QImage& source, QSize pixels, double radius, double ratio);

}  // namespace nas::ui
