/*
 * Walks a task's local folder, once to list the files to sync and once to clean up what earlier
 * transfers left behind. Both walks use the error-code form of the directory iterator and do not
 * follow links. They share the names to look for: files with the temporary suffix and the
 * replaced-files folder, which scanTree passes over and removeTemporaryFiles deletes.
 */
#include "features/sync/engine/sync_scan.h"

#include "features/sync/engine/sync_patterns.h"

#include <QFile>

#include <algorithm>
#include <filesystem>

namespace nas {
namespace {

namespace fs = std::filesystem;

QString fromNative(const fs::path& p) {
#ifdef Q_OS_WIN
    return QString::fromStdWString(p.native());
#else
    // Going through Qt's file name encoding in both directions lets a path converted here be
    // opened again under the same name.
    return QFile::decodeName(QByteArray::fromStdString(p.native()));
#endif
}

fs::path toNative(const QString& s) {
#ifdef Q_OS_WIN
    return fs::path(s.toStdWString());
#else
    return fs::path(QFile::encodeName(s).toStdString());
#endif
}

// The listed path relative to the root: cut the root text, drop leading separators, "\" to "/", trim "/".
QString relativeOf(const QString& full, qsizetype rootLength) {
    // The iterator builds its paths on the root text it was given, so cutting that length leaves
    // the relative part: "/data/a.txt" under "/data" becomes "/a.txt", then "a.txt".
    QString rel = full.mid(rootLength);
    qsizetype start = 0;
    while (start < rel.size() && (rel[start] == u'/' || rel[start] == u'\\')) ++start;
    return normalizeRel(rel.mid(start));
}

bool isReplacedFolder(const fs::path& p) { return fromNative(p.filename()) == kSyncReplacedFolder; }

}  // namespace

std::vector<SyncLocalEntry> scanTree(const QString& root, const QStringList& exclude, const SyncFilterConfig& filter,
                                     const QStringList& include) {
    const SyncScope scope(include, exclude);
    std::vector<SyncLocalEntry> entries;
    std::error_code ec;
    fs::recursive_directory_iterator it(toNative(root), fs::directory_options::none, ec);
    const fs::recursive_directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        const fs::file_status status = it->symlink_status(ec);
        if (ec) {
            // Left set, the error would end the loop and raise below, failing the scan over one
            // file.
            ec.clear();  // vanished meanwhile
            continue;
        }
        if (fs::is_directory(status) && isReplacedFolder(it->path())) {
            // Without this the walk would go down into the folder and list its files as the
            // user's.
            it.disable_recursion_pending();
            continue;
        }
        if (!fs::is_regular_file(status)) continue;
        const QString full = fromNative(it->path());
        const QString rel = relativeOf(full, root.size());
        if (rel.isEmpty() || rel.endsWith(kSyncTempSuffix) || !scope.contains(rel)) continue;
        // The entry's size, times and inode come from this one look at the file, which may have
        // changed or gone since the status above.
        const auto st = statLocal(full);
        if (!st || !st->regular) continue;
        if (filterExcluded(rel, st->size, filter)) continue;
        entries.push_back({rel, st->size, st->mtimeMs, st->changeNs, st->inode});
    }
    // A partial list must not be returned: files missing from it would look deleted.
    if (ec) throw SyncFsError(QStringLiteral("cannot list %1: %2").arg(root, QString::fromStdString(ec.message())), root);
    std::sort(entries.begin(), entries.end(), [](const SyncLocalEntry& a, const SyncLocalEntry& b) { return a.path < b.path; });
    return entries;
}

int removeTemporaryFiles(const QString& root) {
    int removed = 0;
    std::error_code ec;
    fs::recursive_directory_iterator it(toNative(root), fs::directory_options::none, ec);
    const fs::recursive_directory_iterator end;
    for (; !ec && it != end; it.increment(ec)) {
        // A separate error keeps one unreadable entry from ending the walk, which stops on `ec`.
        std::error_code statError;
        const fs::file_status status = it->symlink_status(statError);
        if (!statError && fs::is_directory(status) && isReplacedFolder(it->path())) {
            // The folder is about to be removed, so the iterator must not try to enter it.
            it.disable_recursion_pending();
            std::error_code removeError;
            removed += int(fs::remove_all(it->path(), removeError));
            continue;
        }
        if (!fs::is_regular_file(status) || statError) continue;
        if (!fromNative(it->path().filename()).endsWith(kSyncTempSuffix)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

}  // namespace nas
