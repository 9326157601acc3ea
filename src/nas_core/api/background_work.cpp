#include "nas_core/api/background_work.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>

namespace nas {

QThreadPool* backgroundWork() {
    static QThreadPool* const pool = [] {
        static QThreadPool work;
        work.setMaxThreadCount(QThread::idealThreadCount());
        qAddPostRoutine([] { work.waitForDone(); });
        return &work;
    }();
    return pool;
}

}  // namespace nas
