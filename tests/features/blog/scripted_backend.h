#pragma once

#include "features/blog/blog_playback_backend.h"

#include <QStringList>
#include <qcoro/qcorosignal.h>

#include <stdexcept>

namespace nas::blog::test {

// A playback engine that records what it was asked and plays nothing. Opens complete at once, fail when told to,
// or wait for `release()` while `holdOpens` is set.
class ScriptedBackend : public BlogPlaybackBackend {
    Q_OBJECT
public:
    QStringList opened;
    int pauses = 0;
    int toggles = 0;
    int stops = 0;
    QList<qint64> seeks;
    double rate = 1.0;
    bool failOpens = false;
    bool holdOpens = false;

    QCoro::Task<void> open(QString address) override {
        opened << address;
        if (holdOpens) co_await qCoro(this, &ScriptedBackend::released);
        if (failOpens) throw std::runtime_error("cannot open");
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
    void release() { emit released(); }
    void finish() { emit completed(); }

signals:
    void released();
};

}  // namespace nas::blog::test
