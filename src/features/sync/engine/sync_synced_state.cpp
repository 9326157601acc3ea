/*
 * Remembers, per task and local folder, how the files looked after their last sync, as a JSON list
 * of five-element rows. load() and save() derive the same file name through fileOf() and must
 * agree on the row order: path, size, modification time, change time, inode. editedSinceSynced()
 * compares a fresh scan entry with what load() returned.
 */
#include "features/sync/engine/sync_synced_state.h"

#include "features/sync/engine/sync_local_folders.h"
#include "features/sync/engine/sync_task.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace nas {

SyncedStateStore::SyncedStateStore(QString folder)
    : _folder(folder.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/sync-state") : std::move(folder)) {}

QString SyncedStateStore::fileOf(const SyncTask& task) const {
    // A task id names a pairing only together with its folder here (a server may reuse ids).
    const QByteArray key = (task.id + u'\n' + SyncLocalFolders::normalized(task.localDir)).toUtf8();
    // 32 hex digits keep 128 bits of the hash, giving a short name free of characters from the id
    // or path. Pointing a task at another folder changes the name, so it starts with nothing
    // known.
    return _folder + u'/' + QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32)) + QStringLiteral(".json");
}

SyncedFiles SyncedStateStore::load(const SyncTask& task) const {
    SyncedFiles files;
    QFile file(fileOf(task));
    if (!file.open(QIODevice::ReadOnly)) return files;
    Json list;
    try {
        list = parseJson(file.readAll().toStdString());
    } catch (...) {
        return files;
    }
    if (!list.is_array()) return files;
    for (const Json& e : list) {
        // A malformed row is skipped by itself and the others still count. If a path occurs twice,
        // the later row wins.
        if (!e.is_array() || e.size() != 5 || !e[0].is_string() || !e[1].is_number_integer() || !e[2].is_number_integer() ||
            !e[3].is_number_integer() || !e[4].is_number_integer())
            continue;
        const QString path = QString::fromStdString(e[0].get<std::string>());
        files.insert(path, SyncLocalEntry{path, e[1].get<qint64>(), e[2].get<qint64>(), e[3].get<qint64>(), e[4].get<quint64>()});
    }
    return files;
}

void SyncedStateStore::save(const SyncTask& task, const SyncedFiles& files) const {
    Json list = Json::array();
    for (const SyncLocalEntry& f : files) list.push_back(Json::array({f.path.toStdString(), f.size, f.mtimeMs, f.changeNs, f.inode}));
    QDir().mkpath(_folder);
    // QSaveFile leaves the previous file in place until commit(), so an interrupted write does not
    // destroy the known state.
    QSaveFile out(fileOf(task));
    if (!out.open(QIODevice::WriteOnly)) return;
    out.write(QByteArray::fromStdString(writeJson(list)));
    out.commit();
}

bool editedSinceSynced(const SyncedFiles& synced, const SyncLocalEntry& now) {
    const auto it = synced.constFind(now.path);
    return it != synced.constEnd() && !(*it == now);
}

}  // namespace nas
