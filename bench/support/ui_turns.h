#pragma once

#include "support/gap_stats.h"

#include <QDir>
#include <QFile>

#include <algorithm>

#include <dlfcn.h>
#include <sys/resource.h>

namespace nas::bench {

// What the UI thread does between its sleeps: how often the thread wakes, and each busy stretch from a wake-up to the
// next sleep with the processor time the thread spent in it. Told by the poll of the thread's main loop itself (glib's,
// which Qt's event dispatcher runs on), so that measuring adds no wake-ups and next to no work; a poll that does not
// gives up the processor is not a sleep. Found at run time, so that nothing but this header knows glib.
class UiTurns {
public:
    // Stretches of more UI-thread processor time than this are counted (a frame at 60 Hz).
    static constexpr qint64 kFrameNs = 16'000'000;

    struct Figures {
        qint64 wakeups = 0;
        qint64 busyNs = 0;  // the UI thread's processor time in all stretches
        qint64 stretchesOverFrame = 0;
        qint64 longestStretchNs = 0;
    };

    UiTurns() {
        if (!glib().setPoll || current()) return;
        _context = glib().defaultContext();
        _previousPoll = glib().getPoll(_context);
        current() = this;
        glib().setPoll(_context, &UiTurns::poll);
    }
    ~UiTurns() {
        if (current() != this) return;
        glib().setPoll(_context, _previousPoll);
        current() = nullptr;
    }
    UiTurns(const UiTurns&) = delete;
    UiTurns& operator=(const UiTurns&) = delete;

    // False where the main loop is not glib's (or another UiTurns measures already): nothing is measured.
    bool measuring() const { return current() == this; }

    // The figures so far, the stretch still running counted up to now.
    Figures figures() const {
        Figures now = _figures;
        addStretch(now, threadCpuNs() - _awakeSince);
        return now;
    }

private:
    struct PollFd;
    using PollFunc = int (*)(PollFd*, unsigned, int);
    struct Glib {
        void* (*defaultContext)() = nullptr;
        PollFunc (*getPoll)(void*) = nullptr;
        void (*setPoll)(void*, PollFunc) = nullptr;
    };
    static const Glib& glib() {
        static const Glib functions = [] {
            Glib g;
            g.defaultContext = reinterpret_cast<void* (*)()>(dlsym(RTLD_DEFAULT, "g_main_context_default"));
            g.getPoll = reinterpret_cast<PollFunc (*)(void*)>(dlsym(RTLD_DEFAULT, "g_main_context_get_poll_func"));
            g.setPoll = reinterpret_cast<void (*)(void*, PollFunc)>(dlsym(RTLD_DEFAULT, "g_main_context_set_poll_func"));
            if (!g.defaultContext || !g.getPoll) g.setPoll = nullptr;
            return g;
        }();
        return functions;
    }
    static UiTurns*& current() {
        static UiTurns* measuring = nullptr;
        return measuring;
    }
    // A poll is a sleep when the thread gave up the processor in it.
    static int poll(PollFd* fds, unsigned count, int timeoutMs) {
        UiTurns* self = current();
        const qint64 cpu = threadCpuNs();
        const long switchesBefore = voluntarySwitches();
        const int ready = self->_previousPoll(fds, count, timeoutMs);
        if (timeoutMs != 0 && voluntarySwitches() != switchesBefore) {
            addStretch(self->_figures, cpu - self->_awakeSince);
            ++self->_figures.wakeups;
            self->_awakeSince = threadCpuNs();
        }
        return ready;
    }
    static long voluntarySwitches() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }
    static void addStretch(Figures& f, qint64 cpuNs) {
        f.busyNs += cpuNs;
        if (cpuNs > kFrameNs) ++f.stretchesOverFrame;
        f.longestStretchNs = std::max(f.longestStretchNs, cpuNs);
    }

    void* _context = nullptr;
    PollFunc _previousPoll = nullptr;
    qint64 _awakeSince = threadCpuNs();  // measuring starts inside a stretch
    Figures _figures;
};

// Times any thread of this process went to sleep so far: its voluntary context switches, every thread added up
// (the network thread, the picture pool, Qt's own threads).
inline qint64 processSleeps() {
    qint64 total = 0;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
        if (!status.open(QIODevice::ReadOnly)) continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("voluntary_ctxt_switches:")) total += line.mid(24).trimmed().toLongLong();
    }
    return total;
}

}  // namespace nas::bench
