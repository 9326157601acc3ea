#pragma once

#include <functional>

class QObject;
class QWidget;

namespace nas {

class MpvPlayer;

// Tells `answer` whether this display's OpenGL draws on the processor (llvmpipe and the like) or is missing: drawing
// video frames with it on the UI thread would hold the window for tens of milliseconds per frame. Probed once per
// process, off the UI thread's current turn (making the first context loads the driver, tens of milliseconds);
// `answer` runs on the UI thread, at once when the answer is known, never once `context` is gone.
void whenOpenGlKnown(QObject* context, std::function<void(bool software)> answer);

// The picture surface for a player made with videoOutput "libmpv": OpenGL when the display has it in hardware,
// else libmpv's software renderer on a thread of its own. Until the display's OpenGL is known, a black holder
// that takes the surface as soon as it is.
QWidget* makeVideoSurface(MpvPlayer* player, QWidget* parent);

// The picture surface inside `page` (either kind, or its holder), or null; and the frames it has shown (0 for
// anything else, and for a holder still without its surface).
QWidget* findVideoSurface(const QWidget* page);
int framesDrawnBy(const QWidget* surface);

}  // namespace nas
