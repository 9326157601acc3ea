#pragma once

#include "features/music/playback/playback_engine.h"

#include <QSet>
#include <qcoro/qcorosignal.h>

#include <memory>
#include <stdexcept>
#include <vector>

namespace nas::music {

// One held open, released by the test.
class OpenGate : public QObject {
    Q_OBJECT
public:
    void release() { emit released(); }
signals:
    void released();
};

// A playback engine that records what it is asked and reports only what the test emits.
class ScriptedEngine : public PlaybackEngine {
    Q_OBJECT
public:
    using PlaybackEngine::PlaybackEngine;

    struct Open {
        QString uri;
        Micros start;
    };
    std::vector<Open> opens;
    std::vector<Micros> seeks;
    int plays = 0;
    int pauses = 0;
    bool holdOpens = false;
    QSet<QString> failing;  // addresses whose open throws
    std::vector<std::shared_ptr<OpenGate>> gates;

    QCoro::Task<void> open(QString uri, Micros start) override {
        opens.push_back({uri, start});
        if (holdOpens) {
            auto gate = std::make_shared<OpenGate>();
            gates.push_back(gate);
            co_await qCoro(gate.get(), &OpenGate::released);
        }
        if (failing.contains(uri)) throw std::runtime_error("cannot open");
    }
    // Like a real player, pausing and resuming report the playing flag.
    void play() override {
        ++plays;
        emit playingChanged(true);
    }
    void pause() override {
        ++pauses;
        emit playingChanged(false);
    }
    void seek(Micros position) override { seeks.push_back(position); }
    void setRate(double) override {}
    void setVolume(double) override {}
    void setLoop(PlaybackLoop) override {}
};

}  // namespace nas::music
