/*
 * Keeps the client's settings as one JSON object in memory, which the getters read without
 * touching the disk. load() fills that object from the file, and each later change serialises the
 * whole object and hands it to the file writer. Until load() has run, changes stay in memory only.
 */
#include "nas_core/settings_store.h"

#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"
#include "nas_core/whole_file_writer.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace nas {

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore(QString filePath) : _filePath(std::move(filePath)), _file(std::make_unique<WholeFileWriter>()) {}

// Defined here, where WholeFileWriter is complete; the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
SettingsStore::~SettingsStore() = default;

void SettingsStore::finishWrites() const { _file->finish(); }

QString SettingsStore::filePath() const {
    // Resolved at first use, since the platform directory depends on the application name, then
    // kept.
    if (_filePath.isEmpty()) {
        _filePath = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath("settings.json");
    }
    return _filePath;
}

std::optional<QString> SettingsStore::readAll() const {
    finishWrites();  // the file as this store left it
    QFile file(filePath());
    if (!file.exists() || !file.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(file.readAll());
}

QCoro::Task<void> SettingsStore::writeAll(QString text) { co_await _file->write(filePath(), text.toUtf8()); }

QCoro::Task<void> SettingsStore::load() {
    if (auto text = readAll(); text && !text->isEmpty()) {
        try {
            Json parsed = parseJson(text->toStdString());
            if (parsed.is_object()) _map = std::move(parsed);
        } catch (const std::exception&) {
            // A malformed file counts as no file.
        }
    }
    // Set even when no usable file was found, so that the first change can create one.
    _loaded = true;
    co_return;
}

std::optional<QString> SettingsStore::getString(const QString& key) const {
    auto it = _map.find(key.toStdString());
    // A value of another type counts as absent: a stored 5 yields nullopt here, and the caller's
    // default applies.
    if (it == _map.end() || !it->is_string()) return std::nullopt;
    return jsonString(*it);
}

std::optional<bool> SettingsStore::getBool(const QString& key) const {
    auto it = _map.find(key.toStdString());
    if (it == _map.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

std::optional<qint64> SettingsStore::getInt(const QString& key) const {
    auto it = _map.find(key.toStdString());
    if (it == _map.end() || !isJsonInt(*it)) return std::nullopt;
    return it->is_number_unsigned() ? static_cast<qint64>(it->get<quint64>()) : it->get<qint64>();
}

bool SettingsStore::contains(const QString& key) const { return _map.contains(key.toStdString()); }

QCoro::Task<void> SettingsStore::setString(const QString& key, Json value) {
    writeJson(value);  // a value without a JSON form (NaN) fails here, before the map changes
    if (value.is_null()) {
        _map.erase(key.toStdString());
    } else {
        _map[key.toStdString()] = std::move(value);
    }
    // Writing before load() would replace the file with a map that lacks its entries.
    if (!_loaded) co_return;
    // The text is a snapshot taken before suspending; `key` is a reference and must not be used
    // after this await.
    co_await writeAll(QString::fromStdString(writeJson(_map)));
}

}  // namespace nas
