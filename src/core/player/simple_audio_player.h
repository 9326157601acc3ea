#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <qcoro/qcorotask.h>

#include <memory>

namespace nas {

// A plain audio player for pages with a queue of their own (podcast episodes, the standalone music player): open
// an address (playback starts at once), play, pause, switch between the two, stop, seek, speed, an audio filter,
// and notifications of position, length, playing, end and errors. Times are in milliseconds. Tests put a scripted
// player in its place.
class SimpleAudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Completes once the address is open and playing; throws with the reason when it cannot be opened.
    virtual QCoro::Task<void> open(QString address) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playOrPause() = 0;
    virtual void stop() = 0;
    virtual void seek(qint64 ms) = 0;
    virtual void setRate(double rate) = 0;
    // libmpv's audio filter chain ("af"); empty removes every filter.
    virtual void setAudioFilter(const QString& filter) = 0;

signals:
    void positionChanged(qint64 ms);
    void durationChanged(qint64 ms);
    void playingChanged(bool playing);
    void completed();
    // The engine's own words, for the log: pages tell the user in their language.
    void errorOccurred(const QString& message);
    // No sound output could be opened for the address being played (no sound device, a broken audio server).
    void audioOutputMissing();
};

// One libmpv player, audio only, no request headers (the address carries its own permission): http(s) addresses,
// and local files inside `localFolders`. `audioOutput` empty is the platform's default; "null" plays silently.
std::unique_ptr<SimpleAudioPlayer> makeMpvAudioPlayer(const QString& audioOutput = {}, const QStringList& localFolders = {});

}  // namespace nas
