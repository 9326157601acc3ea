#include "testserver/data/media_clips.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <map>
#include <mutex>
#include <optional>

#ifndef TESTSERVER_MEDIA_DIR
#define TESTSERVER_MEDIA_DIR ""
#endif

namespace testserver {

std::string mediaClipDir() {
    const QByteArray fromEnvironment = qgetenv("VIDIZOVOS_TEST_MEDIA");
    return fromEnvironment.isEmpty() ? std::string(TESTSERVER_MEDIA_DIR) : fromEnvironment.toStdString();
}

const std::string* mediaClip(const std::string& name) {
    static std::mutex mutex;
    static std::map<std::string, std::optional<std::string>> clips;
    std::lock_guard lock(mutex);
    auto it = clips.find(name);
    if (it == clips.end()) {
        std::optional<std::string> bytes;
        QFile file(QString::fromStdString(mediaClipDir() + "/" + name));
        if (!mediaClipDir().empty() && file.open(QIODevice::ReadOnly)) bytes = file.readAll().toStdString();
        it = clips.emplace(name, std::move(bytes)).first;
    }
    return it->second ? &*it->second : nullptr;
}

const std::string& mediaClipOr(const std::string& name, const std::string& fallback) {
    const std::string* clip = mediaClip(name);
    return clip ? *clip : fallback;
}

}  // namespace testserver
