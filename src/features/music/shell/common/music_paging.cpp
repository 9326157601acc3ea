/*
 * Judges from the scroll bar's value and maximum alone whether more rows are due; no earlier
 * request is remembered, so loadMore can run on several events in a row.
 */
#include "features/music/shell/common/music_paging.h"

#include <QScrollBar>

namespace nas::music {

// With a maximum of 1000 the end begins at 640; with a maximum of 200 even value 0 counts.
bool nearPagedEnd(int value, int maximum) { return maximum > 0 && value >= maximum - kPagedScrollWithin; }

void attachPagedScroll(const QScrollBar* bar, const std::function<void()>& loadMore, const std::function<void()>& onScrolling) {
    if (!bar) return;
    if (onScrolling) onScrolling();
    if (loadMore && nearPagedEnd(bar->value(), bar->maximum())) loadMore();
}

}  // namespace nas::music
