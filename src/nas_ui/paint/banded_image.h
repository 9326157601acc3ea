#pragma once

#include <QPointF>
#include <QRect>

class QImage;
class QPainter;

namespace nas::ui {

// Draws `image` unscaled with its top-left at `at`, in bands of rows few enough that Qt's raster engine blends
// them on the painting thread (see kUnthreadedRows) instead of waking the threads of its pool and waiting for them.
void drawImageInBands(QPainter& painter, const QPointF& at, const QImage& image);
// The same for the part `source` of `image` (in the image's pixels), its top-left at `at`.
void drawImageInBands(QPainter& painter, const QPointF& at, const QImage& image, const QRect& source);

// Whether what `painter` paints ends as pixels (a window's backing store, an image): there a kept picture of a
// painted part may stand in for painting it again. A device that keeps what is drawn (a print, a recording) is
// given the paint itself.
bool paintsPixels(const QPainter& painter);

}  // namespace nas::ui
