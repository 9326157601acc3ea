#pragma once

class QWidget;

namespace nas {

class MpvPlayer;

// Whether this display's OpenGL draws on the processor (llvmpipe and the like) or is missing: drawing video frames
// with it on the UI thread would hold the window for tens of milliseconds per frame. Probed once per process.
bool openGlIsSoftware();

// The picture surface for a player made with videoOutput "libmpv": OpenGL when the display has it in hardware,
// else libmpv's software renderer on a thread of its own.
QWidget* makeVideoSurface(MpvPlayer* player, QWidget* parent);

// The picture surface inside `page` (either kind), or null; and the frames it has shown (0 for anything else).
QWidget* findVideoSurface(const QWidget* page);
int framesDrawnBy(const QWidget* surface);

}  // namespace nas
