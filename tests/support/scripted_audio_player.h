#pragma once

#include "core/player/simple_audio_player.h"

#include <QStringList>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <stdexcept>

namespace nas::test {

// An audio player that records what it was asked and plays nothing. Opens complete at once, fail when told to,
// or wait while `holdOpens` is set.
class ScriptedAudioPlayer : public SimpleAudioPlayer {
public:
    QStringList opened;
    int pauses = 0;
    int plays = 0;
    int toggles = 0;
    int stops = 0;
    QList<qint64> seeks;
    double rate = 1.0;
    QString filter;
    bool failOpens = false;
    bool holdOpens = false;

    QCoro::Task<void> open(QString address) override {
        opened << address;
        while (holdOpens) co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        if (failOpens) throw std::runtime_error("cannot open");
        emit playingChanged(true);
    }
    void play() override {
        ++plays;
        emit playingChanged(true);
    }
    void pause() override {
        ++pauses;
        emit playingChanged(false);
    }
    void playOrPause() override { ++toggles; }
    void stop() override { ++stops; }
    void seek(qint64 ms) override { seeks << ms; }
    void setRate(double r) override { rate = r; }
    void setAudioFilter(const QString& f) override { filter = f; }
    void finish() { emit completed(); }
};

}  // namespace nas::test
