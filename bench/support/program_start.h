#pragma once

#include "nas_ui/paint/banded_scroll_bar_style.h"
#include "nas_ui/paint/icons.h"

namespace nas::bench {

// What the program's own start does before any window is painted: the icon font is loaded and the scroll bars are
// painted in bands. A page opened in a benchmark then pays what it would pay in the running program.
inline void prepareAsTheProgramStarts() {
    ui::loadNasIconFont();
    ui::useBandedScrollBars();
}

}  // namespace nas::bench
