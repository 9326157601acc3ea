#include "nas_core/settings_store.h"

#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThreadPool>

namespace nas {

namespace {

void replaceFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
}

}  // namespace

SettingsStore& SettingsStore::instance() {
    static SettingsStore store;
    return store;
}

SettingsStore::SettingsStore(QString filePath) : _filePath(std::move(filePath)), _writer(std::make_unique<QThreadPool>()) {
    _writer->setMaxThreadCount(1);
}

SettingsStore::~SettingsStore() { finishWrites(); }

void SettingsStore::finishWrites() const { _writer->waitForDone(); }

QString SettingsStore::filePath() const {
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

QCoro::Task<void> SettingsStore::writeAll(QString text) {
    // The commit syncs the file to disk, which takes from a millisecond to a tenth of a second and more while the
    // disk is busy: never on the caller's thread, and the caller is not resumed after it either (whatever it works
    // on, this store among them, may be gone by then). The store's single writer thread keeps the writes in order;
    // reading the file and the store's end wait for them.
    _writer->start([path = filePath(), bytes = text.toUtf8()] { replaceFile(path, bytes); });
    co_return;
}

QCoro::Task<void> SettingsStore::load() {
    if (auto text = readAll(); text && !text->isEmpty()) {
        try {
            Json parsed = parseJson(text->toStdString());
            if (parsed.is_object()) _map = std::move(parsed);
        } catch (const std::exception&) {
            // A malformed file counts as no file.
        }
    }
    _loaded = true;
    co_return;
}

std::optional<QString> SettingsStore::getString(const QString& key) const {
    auto it = _map.find(key.toStdString());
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
    if (!_loaded) co_return;
    co_await writeAll(QString::fromStdString(writeJson(_map)));
}

}  // namespace nas
