#pragma once

#include "nas_core/api/json/json_value.h"

#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace nas {

class SettingsStore;

// A server folder offered as a shortcut.
struct FileShortcut {
    QString path;
    QString name;

    // A shortcut only for an object with a non-empty "path"; a missing or empty name becomes the path.
    static std::optional<FileShortcut> fromJson(const Json& value);
    Json toJson() const;
    bool operator==(const FileShortcut&) const = default;
};

// The user's favourite folders (newest first) and the 20 most recently opened ones, kept in the settings store.
class FileShortcuts : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxRecent = 20;

    explicit FileShortcuts(SettingsStore& store, QObject* parent = nullptr);
    static FileShortcuts& instance();

    const std::vector<FileShortcut>& favorites() const { return _favorites; }
    const std::vector<FileShortcut>& recent() const { return _recent; }
    bool hasRecent() const { return !_recent.empty(); }
    bool isFavorite(const QString& path) const;

    // Reads both lists on the first call only.
    void ensureLoaded();
    // True when the folder is a favourite afterwards.
    QCoro::Task<bool> toggleFavorite(FileShortcut shortcut);
    QCoro::Task<void> recordRecent(FileShortcut shortcut);
    QCoro::Task<void> forget(QString path);
    QCoro::Task<void> clearRecent();

signals:
    void changed();

private:
    QCoro::Task<void> write(const char* key, const std::vector<FileShortcut>& list);

    SettingsStore& _store;
    std::vector<FileShortcut> _favorites;
    std::vector<FileShortcut> _recent;
    bool _loaded = false;
};

}  // namespace nas
