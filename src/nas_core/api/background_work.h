#pragma once

class QThreadPool;

namespace nas {

// The pool for the program's own work off the UI thread: decoding and cutting pictures, blurring backdrops,
// reading, hashing and writing files. None of it goes to Qt's global pool: Qt's raster engine splits the drawing
// of a large image among that pool's threads while the UI thread waits for them, so work of ours queued there
// would hold a paint up. The pool is waited for when the application ends, as the global one is.
QThreadPool* backgroundWork();

}  // namespace nas
