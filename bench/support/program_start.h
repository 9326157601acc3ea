#pragma once

#include "nas_ui/paint/paint_start.h"

namespace nas::bench {

// What the program's own start does before any window is painted. A page opened in a benchmark then pays what it
// would pay in the running program.
inline void prepareAsTheProgramStarts() { ui::prepareForFirstPaint(); }

}  // namespace nas::bench
