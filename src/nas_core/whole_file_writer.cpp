#include "nas_core/whole_file_writer.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QThreadPool>

#include <algorithm>

namespace nas {

namespace {

void replaceFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

}  // namespace

WholeFileWriter::Written::~Written() {
    if (!_handle) return;
    // The waiting frame went away before its write was confirmed.
    if (auto waiters = _waiters.lock()) std::erase_if(*waiters, [&](const Waiter& w) { return w.handle == _handle; });
}

void WholeFileWriter::Written::await_suspend(std::coroutine_handle<> handle) {
    _handle = handle;
    // A writer gone already never resumes it.
    if (auto waiters = _waiters.lock()) waiters->push_back({_generation, handle});
}

WholeFileWriter::WholeFileWriter() : _thread(std::make_unique<QThreadPool>()) {
    _thread->setMaxThreadCount(1);
    // Kept between writes: starting a thread again would be done on the thread that issues the write.
    _thread->setExpiryTimeout(-1);
}

WholeFileWriter::~WholeFileWriter() {
    finish();
    // Confirmations still queued to this object die with it.
    _waiters.reset();
}

void WholeFileWriter::finish() const { _thread->waitForDone(); }

WholeFileWriter::Written WholeFileWriter::write(QString path, QByteArray contents) {
    const quint64 generation = ++_issued;
    {
        std::lock_guard guard(_queue->lock);
        _queue->path = std::move(path);
        _queue->latest = std::move(contents);
        _queue->queued = generation;
    }
    _thread->start([this, queue = _queue] {
        QString path;
        QByteArray bytes;
        quint64 taken = 0;
        {
            std::lock_guard guard(queue->lock);
            if (queue->queued == queue->written) return;  // an earlier run wrote these contents with its own
            path = queue->path;
            bytes = std::move(queue->latest);
            taken = queue->queued;
        }
        replaceFile(path, bytes);
        {
            std::lock_guard guard(queue->lock);
            queue->written = taken;
        }
        // This object waits for its thread before it goes, so it is still there to be posted to.
        QMetaObject::invokeMethod(this, [this, taken] { confirm(taken); }, Qt::QueuedConnection);
    });
    return Written(_waiters, generation);
}

void WholeFileWriter::confirm(quint64 generation) {
    // One at a time, in the order they waited: a resumed caller may end this writer (its store with it), after which
    // the others stay where they are, or end another waiting frame, which then leaves the list itself.
    const std::weak_ptr<Waiters> alive = _waiters;
    while (auto waiters = alive.lock()) {
        const auto next = std::find_if(waiters->begin(), waiters->end(), [&](const Waiter& w) { return w.generation <= generation; });
        if (next == waiters->end()) return;
        const std::coroutine_handle<> handle = next->handle;
        waiters->erase(next);
        waiters.reset();
        handle.resume();
    }
}

}  // namespace nas
