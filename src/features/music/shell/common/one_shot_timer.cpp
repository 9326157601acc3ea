#include "features/music/shell/common/one_shot_timer.h"

#include <QTimer>

namespace nas::music {

QtOneShotTimer::QtOneShotTimer() : _timer(std::make_unique<QTimer>()) {
    _timer->setSingleShot(true);
    QObject::connect(_timer.get(), &QTimer::timeout, [this] {
        // The action may start the timer again or destroy its owner: take it out first.
        auto fire = std::move(_fire);
        _fire = nullptr;
        if (fire) fire();
    });
}

QtOneShotTimer::~QtOneShotTimer() = default;

void QtOneShotTimer::start(int delayMs, std::function<void()> fire) {
    _fire = std::move(fire);
    _timer->start(delayMs);
}

void QtOneShotTimer::stop() {
    _timer->stop();
    _fire = nullptr;
}

bool QtOneShotTimer::isActive() const { return _timer->isActive(); }

}  // namespace nas::music
