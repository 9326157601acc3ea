#pragma once

#include <functional>
#include <memory>

class QTimer;

namespace nas::music {

// A restartable one-shot timer. Controllers take one so that tests can fire it by hand instead of waiting.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Replaces a pending start.
    virtual void start(int delayMs, std::function<void()> fire) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

// The event loop's timer.
class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer();
    ~QtOneShotTimer() override;
    void start(int delayMs, std::function<void()> fire) override;
    void stop() override;
    bool isActive() const override;

private:
    std::unique_ptr<QTimer> _timer;
    std::function<void()> _fire;
};

}  // namespace nas::music
