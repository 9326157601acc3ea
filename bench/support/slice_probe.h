#pragma once

// The longest stretch the event loop was kept busy while some work ran: a zero-interval timer notes the gaps
// between its turns.
#include "support/gap_stats.h"

#include <QElapsedTimer>
#include <QTimer>

namespace nas::bench {

class SliceProbe {
public:
    SliceProbe() {
        _timer.setInterval(0);
        QObject::connect(&_timer, &QTimer::timeout, [this] { note(); });
        _clock.start();
        _timer.start();
    }
    // Counts the time since the last turn as one slice (call after synchronous work too).
    void note() {
        const qint64 cpu = threadCpuNs();
        _gaps.add(_clock.nsecsElapsed(), cpu - _lastCpu);
        _clock.restart();
        _lastCpu = cpu;
    }
    double longestMs() const { return _gaps.longestMs(); }
    const GapStats& stats() const { return _gaps; }
    void reset() {
        _gaps = GapStats();
        _clock.restart();
        _lastCpu = threadCpuNs();
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _lastCpu = threadCpuNs();
    GapStats _gaps;
};

}  // namespace nas::bench
