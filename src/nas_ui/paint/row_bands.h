#pragma once

#include <QPainter>

#include <algorithm>

namespace nas::ui {

// Qt's raster engine hands a fill or a stretched copy of more than about a hundred rows to a thread pool and waits
// for its threads; on a busy machine that wait cost a page's first paint milliseconds, for a one-pixel divider as
// much as for a card. Drawn in bands of at most this many device rows, the same pixels come from the painting
// thread alone.
inline constexpr int kUnthreadedRows = 64;

// Calls draw(bandTop, bandHeight) for the consecutive bands of at most `bandRows` rows that cover the rows from `top`
// to `top + height`.
template <class Draw>
void forRowBands(int top, int height, int bandRows, Draw&& draw) {
    for (int y = 0; y < height; y += bandRows) draw(top + y, std::min(bandRows, height - y));
}

// Calls paint() once for each band of at most kUnthreadedRows of the `size` device pixels `painter` paints on, with
// the painter clipped to the band; what paint() changes in the painter is undone after each band.
template <class Paint>
void paintInUnthreadedBands(QPainter& painter, QSize size, Paint&& paint) {
    forRowBands(0, size.height(), kUnthreadedRows, [&](int top, int rows) {
        painter.save();
        painter.setClipRect(QRect(0, top, size.width(), rows));
        paint();
        painter.restore();
    });
}

}  // namespace nas::ui
