#pragma once

#include "nas_ui/paint/icons.h"
#include "nas_ui/paint/paint_start.h"

namespace nas::bench {

// What the program's own start does before any window is painted, and what it does once the first window is painted
// (the icon font is read then). A page opened in a benchmark then pays what it would pay in the running program, where
// a user's first page opens after the first window has been painted.
inline void prepareAsTheProgramStarts() {
    ui::prepareForFirstPaint();
    ui::loadNasIconFont();
}

}  // namespace nas::bench
