#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QString>
#include <QStringList>

#include <set>
#include <vector>

namespace nas::music {

// What a delete removes: the server file paths (unique, ascending) and the index ids of the rows that have one.
struct MusicDeleteTargets {
    QStringList paths;
    std::set<qint64> ids;

    bool isEmpty() const { return paths.isEmpty(); }
};

// The positive ids of a selection, unique and ascending.
std::vector<qint64> sortedIndexIds(const std::vector<qint64>& ids);
// The row's file on the server: the full path, else folder and name joined by "/", else empty.
QString musicFilePathOf(const MusicListItem& row);
// The file paths of rows, empty ones dropped, unique and ascending.
QStringList musicPathsOf(const std::vector<MusicListItem>& rows);
MusicDeleteTargets musicDeleteTargetsOf(const std::vector<MusicListItem>& rows);

// The question asked before a delete: a count above five paths, else the paths one per line.
QString musicDeletionQuestion(const QStringList& paths);

// A shown total after `removed` rows left it, kept within 0 and 2^30.
qint64 lowerMusicTotal(qint64 total, qint64 removed);

// Drops the rows whose file is one of `paths` (sorted ascending) (a deleted file leaves the list whether or not it had an index id);
// answers how many left.
qint64 removeRowsWithPaths(std::vector<MusicListItem>& rows, const QStringList& paths);
// After a delete: drops the rows of the deleted files and lowers the total by as many.
void dropDeletedRows(std::vector<MusicListItem>& rows, qint64& total, const QStringList& deletedPaths);
// Drops the rows whose id is one of `ids`; answers how many left.
qint64 removeRowsWithIds(std::vector<MusicListItem>& rows, const std::vector<qint64>& ids);

}  // namespace nas::music
