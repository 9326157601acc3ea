/*
 * A scoped guard raises one process-wide flag and puts it back when it ends.
 */
#include "nas_ui/paint/painting_ahead.h"

namespace nas::ui {

namespace {

bool gPaintingAhead = false;

}  // namespace

bool paintingAhead() { return gPaintingAhead; }

PaintingAhead::PaintingAhead() : _was(gPaintingAhead) { gPaintingAhead = true; }

// Restores the earlier value rather than false, so an inner guard's end leaves an outer one in
// force.
PaintingAhead::~PaintingAhead() { gPaintingAhead = _was; }

}  // namespace nas::ui
