#pragma once

#include "features/music/playback/playback_state.h"

#include <QObject>
#include <qcoro/qcorotask.h>

namespace nas::music {

// What the playback core drives: one player. Its event signals deliver changes only.
class PlaybackEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Loads the address and starts playing it (at `start` when above 0); completes once it is open, throws when it
    // cannot be opened.
    virtual QCoro::Task<void> open(QString uri, Micros start) = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void seek(Micros position) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setVolume(double volume) = 0;  // 0..1
    virtual void setLoop(PlaybackLoop loop) = 0;

signals:
    void playingChanged(bool playing);
    void positionChanged(nas::music::Micros position);
    void durationChanged(nas::music::Micros duration);
    void bufferedChanged(nas::music::Micros buffered);
    void bufferingChanged(bool buffering);
    void completed();
    void errorOccurred(const nas::music::PlaybackError& error);
    // No sound output could be opened for the track being opened: it cannot be heard, and its open ends in an error.
    void audioOutputMissing();
};

}  // namespace nas::music
