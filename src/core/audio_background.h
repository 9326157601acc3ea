#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

namespace nas {

// Publishes the current item to the system's media controls and keeps audio alive in the background. The desktop
// has no such service: its variant does nothing, and the calls stay in place for platforms that have one.
class AudioBackground {
public:
    virtual ~AudioBackground() = default;
    virtual QCoro::Task<void> activate(const QString& channelName) = 0;
    virtual void publish(const QString& title) = 0;
    virtual void clear() = 0;
};

class NoopAudioBackground final : public AudioBackground {
public:
    QCoro::Task<void> activate(const QString&) override { co_return; }
    void publish(const QString&) override {}
    void clear() override {}
};

// The process-wide service, made on first use.
AudioBackground& audioBackground();

}  // namespace nas
