#pragma once

#include <QPointF>

class QImage;
class QPainter;

namespace nas::ui {

// Draws `image` unscaled with its top-left at `at`, in bands of rows few enough that Qt's raster engine blends
// them on the painting thread (see kUnthreadedRows) instead of waiting for its thread pool, which is often busy
// decoding pictures just then.
void drawImageInBands(QPainter& painter, const QPointF& at, const QImage& image);

}  // namespace nas::ui
