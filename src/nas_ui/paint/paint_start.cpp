#include "nas_ui/paint/paint_start.h"

#include "nas_ui/paint/banded_scroll_bar_style.h"
#include "nas_ui/paint/icons.h"

#include <QThreadPool>

namespace nas::ui {

void prepareForFirstPaint() {
    loadNasIconFont();  // a missing font is reported now rather than at the first icon
    useBandedScrollBars();
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
}

}  // namespace nas::ui
