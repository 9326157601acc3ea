#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas {

class SettingsStore;

// The client's stored playback choices, read from and written to the settings store.
class PlayPreferences {
public:
    explicit PlayPreferences(SettingsStore& store) : _store(store) {}
    static PlayPreferences instance();

    QString preset() const;   // a known preset id; "1080p_3m" by default
    QString codec() const;    // a known codec id; "h264" by default
    int leadMinutes() const;  // 0..60; 3 when missing, malformed or negative
    bool audioNormalize() const;
    bool audioDownmix() const;

    QCoro::Task<void> save(QString codecId, QString presetId);
    QCoro::Task<void> savePreset(QString id);
    QCoro::Task<void> saveCodec(QString id);
    QCoro::Task<void> saveLeadMinutes(int minutes);
    QCoro::Task<void> saveAudio(std::optional<bool> normalize, std::optional<bool> downmix);

private:
    SettingsStore& _store;
};

}  // namespace nas
