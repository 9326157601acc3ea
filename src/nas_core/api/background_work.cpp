#include "nas_core/api/background_work.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace nas {

QThreadPool* backgroundWork() {
    static QThreadPool* const pool = [] {
        static QThreadPool work;
        work.setMaxThreadCount(QThread::idealThreadCount());
        // Threads are kept between bursts of work: starting one again is made on the thread that hands the work
        // over, the UI thread most of the time.
        work.setExpiryTimeout(-1);
        qAddPostRoutine([] { work.waitForDone(); });
        return &work;
    }();
    return pool;
}

}  // namespace nas
