#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <coroutine>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

class QThreadPool;

namespace nas {

// Replaces a file whole, atomically (temporary file + rename), on a thread of its own: the commit syncs the file to
// disk, which takes from a millisecond to a tenth of a second and more while the disk is busy. Writes land in the
// order they were issued; contents queued while an earlier one is being written fold into one write of the latest
// (one writer serves one file, whose path each write names).
// Awaiting a write completes, on this object's thread, once the file holds those contents or later ones. When the
// writer goes it finishes the writes under way, and a coroutine still waiting on one is never resumed: whatever it
// works on may be gone with the writer.
class WholeFileWriter : public QObject {
    struct Waiter {
        quint64 generation;
        std::coroutine_handle<> handle;
    };
    using Waiters = std::vector<Waiter>;

public:
    class Written {
    public:
        Written(std::weak_ptr<Waiters> waiters, quint64 generation) : _waiters(std::move(waiters)), _generation(generation) {}
        Written(Written&& other) noexcept
            : _waiters(std::move(other._waiters)), _generation(other._generation), _handle(std::exchange(other._handle, {})) {}
        Written& operator=(Written&&) = delete;
        ~Written();
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle);
        void await_resume() noexcept { _handle = {}; }

    private:
        std::weak_ptr<Waiters> _waiters;
        quint64 _generation;
        std::coroutine_handle<> _handle;
    };

    WholeFileWriter();
    ~WholeFileWriter() override;

    Written write(QString path, QByteArray contents);
    // Blocks until every write issued so far is in the file.
    void finish() const;

private:
    // What the writer thread shares with this object.
    struct Queue {
        std::mutex lock;
        QString path;
        QByteArray latest;
        quint64 queued = 0;
        quint64 written = 0;
    };

    void confirm(quint64 generation);

    quint64 _issued = 0;
    std::shared_ptr<Queue> _queue = std::make_shared<Queue>();
    std::shared_ptr<Waiters> _waiters = std::make_shared<Waiters>();
    std::unique_ptr<QThreadPool> _thread;  // one thread, so that writes keep their order
};

}  // namespace nas
