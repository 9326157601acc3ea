#pragma once

// How late a 1 ms timer on the event loop runs while something else happens on it: the longest stall, in ms.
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
            const qint64 now = _clock.elapsed();
            _longest = std::max(_longest, now - _last - 1);
            _last = now;
            ++_ticks;
        });
        _timer.start();
    }
    qint64 longestMs() const { return _longest; }
    // Without ticks there was no measurement at all.
    qint64 ticks() const { return _ticks; }

private:
    QElapsedTimer _clock;
    QTimer _timer;
    qint64 _last = 0;
    qint64 _longest = 0;
    qint64 _ticks = 0;
};

}  // namespace nas::bench
