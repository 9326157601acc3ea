#pragma once

#include <QByteArray>
#include <QTemporaryFile>

namespace nas::test {

// While it lives, the sound system has no device configured: every ALSA output fails to open, as on a machine
// without a sound card. Players made meanwhile with the "alsa" output find no sound output.
class NoSoundDevice {
public:
    NoSoundDevice() : _previous(qgetenv("ALSA_CONFIG_PATH")) {
        if (_emptyConfig.open()) qputenv("ALSA_CONFIG_PATH", _emptyConfig.fileName().toLocal8Bit());
    }
    ~NoSoundDevice() {
        if (_previous.isNull()) qunsetenv("ALSA_CONFIG_PATH");
        else qputenv("ALSA_CONFIG_PATH", _previous);
    }
    NoSoundDevice(const NoSoundDevice&) = delete;
    NoSoundDevice& operator=(const NoSoundDevice&) = delete;

private:
    QByteArray _previous;
    QTemporaryFile _emptyConfig;
};

}  // namespace nas::test
