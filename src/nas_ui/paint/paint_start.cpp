/*
 * Applies the program-wide scroll bar, focus and thread pool settings in one call.
 */
#include "nas_ui/paint/paint_start.h"

#include "nas_ui/controls/scroll_area_focus.h"
#include "nas_ui/paint/banded_scroll_bar_style.h"

#include <QThreadPool>

namespace nas::ui {

void prepareForFirstPaint() {
    useBandedScrollBars();
    keepScrollAreaFocusSeen();
    // A negative timeout means that idle threads never expire.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
}

}  // namespace nas::ui
