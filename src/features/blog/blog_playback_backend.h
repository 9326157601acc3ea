#pragma once

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>

namespace nas::blog {

// What the episode player needs of a playback engine: open an address (playback starts at once), pause, switch
// between playing and paused, stop, seek, speed, and notifications of position, length, playing, end and errors.
// Times are in milliseconds.
class BlogPlaybackBackend : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Completes once the address is open and playing; throws with the reason when it cannot be opened.
    virtual QCoro::Task<void> open(QString address) = 0;
    virtual void pause() = 0;
    virtual void playOrPause() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual void setRate(double rate) = 0;

signals:
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);
    void playingChanged(bool playing);
    void completed();
    void errorOccurred(const QString& message);
};

// The engine of the installed build: one libmpv player, audio only, no request headers (the address carries its
// own permission), http(s) addresses only. `audioOutput` empty is the platform's default; "null" plays silently.
std::unique_ptr<BlogPlaybackBackend> makeMpvBlogBackend(const QString& audioOutput = {});

}  // namespace nas::blog
