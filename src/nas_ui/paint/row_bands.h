#pragma once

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

}  // namespace nas::ui
