#pragma once

// How late a 1 ms timer on the event loop runs while something else happens on it: the longest stall, in ms, and
// every gap past the timer's own interval for the 99th percentile.
#include "support/gap_stats.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace nas::bench {

class LoopProbe {
public:
    LoopProbe() {
        _clock.start();
        _timer.setInterval(1);
        QObject::connect(&_timer, &QTimer::timeout, [this] {
            const qint64 now = _clock.nsecsElapsed();
            const qint64 cpu = threadCpuNs();
            _gaps.add(now - _last - kIntervalNs, cpu - _lastCpu);
            _last = now;
            _lastCpu = cpu;
        });
        _timer.start();
    }
    qint64 longestMs() const { return qint64(_gaps.longestMs()); }
    // Without ticks there was no measurement at all.
    qint64 ticks() const { return _gaps.count(); }
    const GapStats& stats() const { return _gaps; }

private:
    static constexpr qint64 kIntervalNs = 1'000'000;
    QElapsedTimer _clock;
    QTimer _timer;
    qint64 _last = 0;
    qint64 _lastCpu = threadCpuNs();
    GapStats _gaps;
};

}  // namespace nas::bench
