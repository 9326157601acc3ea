#pragma once

#include <QString>

#include <memory>

namespace nas {

// Keeps the screen from sleeping while held.
class ScreenWakeLock {
public:
    virtual ~ScreenWakeLock() = default;
    // True when the screen is now kept awake.
    virtual bool acquire() = 0;
    virtual void release() = 0;
};

// Windows: the thread's execution state; Linux: the desktop screen-saver's inhibit over the session bus where one
// is offered; elsewhere nothing is held.
std::unique_ptr<ScreenWakeLock> makeSystemScreenWakeLock(const QString& reason);

class FakeScreenWakeLock : public ScreenWakeLock {
public:
    bool grant = true;
    bool held = false;
    int acquired = 0;
    bool acquire() override {
        ++acquired;
        held = grant;
        return grant;
    }
    void release() override { held = false; }
};

// The computer's name, trimmed (may be empty).
QString deviceHostName();

}  // namespace nas
