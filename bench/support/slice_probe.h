#pragma once

// The longest stretch the event loop was kept busy while some work ran: a zero-interval timer notes the gaps
// between its turns.
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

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
        _longestNs = std::max(_longestNs, _clock.nsecsElapsed());
        _clock.restart();
    }
    double longestMs() const { return double(_longestNs) / 1e6; }
    void reset() {
        _longestNs = 0;
        _clock.restart();
    }

private:
    QTimer _timer;
    QElapsedTimer _clock;
    qint64 _longestNs = 0;
};

}  // namespace nas::bench
