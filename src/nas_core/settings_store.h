#pragma once

#include "nas_core/api/json/json_value.h"

#include <QString>
#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace nas {

class WholeFileWriter;

// The persistent client settings: one JSON object kept in memory and written whole to "settings.json" in the
// application-support directory after every change. Reads are synchronous; each write replaces the file
// atomically (temporary file + rename) on a thread of the store's own, so the UI thread never waits for the disk.
// An awaited change completes, on the store's thread, once the file holds it: a process killed after that keeps it.
// Writes land in the order they were issued; reading the file or a store that goes finishes the ones still under
// way first, and a caller still waiting when the store goes is never resumed.
class SettingsStore {
public:
    // The process-wide store over the real application-support directory.
    static SettingsStore& instance();

    // A store over an explicit file (tests); an empty path means the application-support directory.
    explicit SettingsStore(QString filePath = {});
    ~SettingsStore();
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Replaces the map with the file's object when the file holds one; a missing or malformed file is ignored.
    QCoro::Task<void> load();
    bool isLoaded() const { return _loaded; }

    std::optional<QString> getString(const QString& key) const;
    std::optional<bool> getBool(const QString& key) const;
    std::optional<qint64> getInt(const QString& key) const;
    // Any JSON value despite the name; null removes the key. An existing key keeps its position.
    QCoro::Task<void> setString(const QString& key, Json value);
    QCoro::Task<void> setString(const QString& key, const QString& value) { return setString(key, jsonOf(value)); }
    QCoro::Task<void> setString(const QString& key, const char* value) { return setString(key, QString::fromUtf8(value)); }
    QCoro::Task<void> setBool(const QString& key, bool value) { return setString(key, Json(value)); }
    QCoro::Task<void> remove(const QString& key) { return setString(key, Json(nullptr)); }

    bool contains(const QString& key) const;
    const Json& values() const { return _map; }
    QString filePath() const;

    // Backend.
    std::optional<QString> readAll() const;
    QCoro::Task<void> writeAll(QString text);
    // Blocks until every write issued so far is in the file.
    void finishWrites() const;

private:
    Json _map = Json::object();
    bool _loaded = false;
    mutable QString _filePath;
    std::unique_ptr<WholeFileWriter> _file;
};

}  // namespace nas
