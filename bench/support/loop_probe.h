#pragma once

// How late a 1 ms timer on the event loop runs while something else happens on it: the longest stall, in ms, and
// every gap past the timer's own interval for the 99th percentile. With NAS_GAP_LOG set, each gap over a frame (or
// over NAS_GAP_LOG ms, when it holds a number) is printed with the UI thread's page faults in it and the monotonic
// time it ended, to be matched with a profile taken on that clock (`perf record -k mono`):
// `perf report --time <end - gap>,<end> --tid <UI thread>` shows what the event loop did in it.
#include "support/gap_stats.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <limits>

#include <sys/resource.h>

namespace nas::bench {

class LoopProbe {
public:
    LoopProbe() {
        _clock.start();
        _timer.setInterval(1);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const qint64 now = _clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            const long faults = threadFaults();
            _gaps.add(now - _last - kIntervalNs, cpu - _lastCpu);
            if (now - _last > _loggedGapNs) {
                timespec ts;
                clock_gettime(CLOCK_MONOTONIC, &ts);
                std::fprintf(stderr, "GAP %.1f ms cpu %.1f ms faults %ld end %ld.%06ld\n", (now - _last) / 1e6, (cpu - _lastCpu) / 1e6,
                             faults - _lastFaults, long(ts.tv_sec), long(ts.tv_nsec / 1000));
            }
            _last = now;
            _lastCpu = cpu;
            _lastFaults = faults;
        });
        _timer.start();
    }
    qint64 longestMs() const { return qint64(_gaps.longestMs()); }
    // Without ticks there was no measurement at all.
    qint64 ticks() const { return _gaps.count(); }
    const GapStats& stats() const { return _gaps; }

private:
    // Page faults of the UI thread so far: first touches of new memory, costly on some machines.
    static long threadFaults() {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        return usage.ru_minflt + usage.ru_majflt;
    }

    static qint64 loggedGapNs() {
        if (!qEnvironmentVariableIsSet("NAS_GAP_LOG")) return std::numeric_limits<qint64>::max();
        const int ms = qEnvironmentVariableIntValue("NAS_GAP_LOG");
        return (ms > 1 ? ms : 16) * qint64(1'000'000);
    }

    static constexpr qint64 kIntervalNs = 1'000'000;
    const qint64 _loggedGapNs = loggedGapNs();
    QElapsedTimer _clock;
    QTimer _timer;
    qint64 _last = 0;
    qint64 _lastCpu = threadCpuNs();
    long _lastFaults = threadFaults();
    GapStats _gaps;
};

}  // namespace nas::bench
