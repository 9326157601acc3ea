#pragma once

#include <QFile>
#include <QString>

namespace nas {

// Where a download lands: "<rel>" + kSyncTempSuffix beside the file `rel` below the task folder `root`, moved over `rel`
// once complete. On POSIX systems every folder below the root is created and opened relative to its parent
// without following links, and the file is created and moved within the opened folder, so a folder swapped for a
// link during the download fails this download instead of leading it outside the task folder. Elsewhere the
// folder is checked against the root's real location right before each create and the move.
//
// Raises SyncFsError for every failure. The destructor removes a temporary file that was not moved into place.
class SyncDownloadTarget {
public:
    SyncDownloadTarget(QString root, QString rel);
    ~SyncDownloadTarget();
    SyncDownloadTarget(const SyncDownloadTarget&) = delete;
    SyncDownloadTarget& operator=(const SyncDownloadTarget&) = delete;

    QString target() const { return _root + u'/' + _rel; }
    QString tempPath() const;

    // Creates the missing folders above the file and removes a leftover temporary file.
    void prepare();
    // Creates the temporary file and opens `file` on it for writing.
    void openTemp(QFile& file);
    // Closes the temporary file (with the modification time when `mtimeMs` > 0) and moves it over the target; a
    // target it replaces goes to the trash first (a second link to it does: the target stays in place until the move).
    void commit(QFile& file, qint64 mtimeMs);

private:
    void removeTemp();
    void trashReplaced();

    QString _root;
    QString _rel;
    QString _name;
    int _folder = -1;  // the opened parent folder (POSIX)
    bool _tempCreated = false;
    bool _committed = false;
};

}  // namespace nas
