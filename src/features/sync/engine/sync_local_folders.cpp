/*
 * Remembers chosen folders as a JSON array of strings under one settings key. Lookup and addition
 * share the same normalized spelling, so variants of one folder compare equal and are stored once.
 * An addition writes the whole array back, not a single entry.
 */
#include "features/sync/engine/sync_local_folders.h"

#include "nas_core/settings_store.h"

#include <QDir>

namespace nas {
namespace {

const QString kFoldersKey = QStringLiteral("sync.localFolders");

}  // namespace

SyncLocalFolders SyncLocalFolders::instance() { return SyncLocalFolders(SettingsStore::instance()); }

QString SyncLocalFolders::normalized(const QString& folder) {
    const QString trimmed = folder.trimmed();
    if (trimmed.isEmpty()) return {};
    // "/data/./photos/" and "/data/photos" both come out as "/data/photos".
    return QDir::cleanPath(QDir::fromNativeSeparators(trimmed));
}

bool SyncLocalFolders::contains(const QString& folder) const {
    const QString wanted = normalized(folder);
    // A blank folder never counts as chosen, whatever the stored list holds.
    if (wanted.isEmpty()) return false;
    const Json& values = _store->values();
    const auto list = values.find(kFoldersKey.toStdString());
    if (list == values.end() || !list->is_array()) return false;
    const std::string key = wanted.toStdString();
    for (const Json& entry : *list)
        if (entry.is_string() && entry.get<std::string>() == key) return true;
    return false;
}

namespace {

// The stored list with `folder` added at the end.
Json withFolder(const Json& values, const QString& folder) {
    const auto list = values.find(kFoldersKey.toStdString());
    // A missing value, or one that is not an array, starts a new list.
    Json folders = list != values.end() && list->is_array() ? *list : Json::array();
    folders.push_back(folder.toStdString());
    return folders;
}

}  // namespace

QCoro::Task<void> SyncLocalFolders::add(QString folder) {
    const QString chosen = normalized(folder);
    if (chosen.isEmpty() || contains(chosen)) co_return;
    Json folders = withFolder(_store->values(), chosen);
    co_await _store->setString(kFoldersKey, std::move(folders));
}

}  // namespace nas
