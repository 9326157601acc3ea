#include "nas_core/api/background_work.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

#include <malloc.h>

namespace nas {

QThreadPool* backgroundWork() {
    static QThreadPool* const pool = [] {
        static QThreadPool work;
        work.setMaxThreadCount(QThread::idealThreadCount());
        // Threads are kept between bursts of work: starting one again is made on the thread that hands the work
        // over, the UI thread most of the time.
        work.setExpiryTimeout(-1);
        // The allocator gives each new thread an arena of its own, up to eight a core, and an arena keeps what was
        // freed in it for later: every pool thread that decoded and cut pictures kept its own share of that, about
        // 40 MB over a 100,000-photo timeline scrolled to its end. Threads made from now on share the arenas there
        // are, the main one included (set before the pool's threads exist).
        mallopt(M_ARENA_MAX, 2);
        qAddPostRoutine([] { work.waitForDone(); });
        return &work;
    }();
    return pool;
}

}  // namespace nas
