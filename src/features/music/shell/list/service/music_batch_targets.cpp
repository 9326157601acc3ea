/*
 * Works out which files and index ids a batch action on music rows touches, and takes the rows out
 * of the list afterwards. musicFilePathOf decides a row's path both when targets are collected and
 * when rows are dropped, so the two match by the same text. Paths are kept sorted, which the
 * binary search in removeRowsWithPaths relies on.
 */
#include "features/music/shell/list/service/music_batch_targets.h"

#include "features/music/shell/compat/music_text_table.h"

#include <algorithm>

namespace nas::music {
namespace {

constexpr qint64 kTotalCeiling = qint64(1) << 30;
constexpr qsizetype kListedPathsAtMost = 5;

template <class Drop>
qint64 eraseRows(std::vector<MusicListItem>& rows, Drop&& drop) {
    const auto before = rows.size();
    std::erase_if(rows, drop);
    return qint64(before - rows.size());
}

}  // namespace

std::vector<qint64> sortedIndexIds(const std::vector<qint64>& ids) {
    std::vector<qint64> out;
    std::copy_if(ids.begin(), ids.end(), std::back_inserter(out), [](qint64 id) { return id > 0; });
    std::sort(out.begin(), out.end());
    // unique drops only equal neighbours, so the sort has to come first: 3, 0, 7, 3 ends as 3, 7.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QString musicFilePathOf(const MusicListItem& row) {
    const QString full = row.fullPath.trimmed();
    if (!full.isEmpty()) return full;
    const QString folder = row.path.trimmed(), name = row.filename.trimmed();
    if (folder.isEmpty() || name.isEmpty()) return {};
    return folder + u'/' + name;
}

QStringList musicPathsOf(const std::vector<MusicListItem>& rows) {
    QStringList out;
    for (const auto& row : rows)
        if (QString p = musicFilePathOf(row); !p.isEmpty()) out.append(std::move(p));
    out.sort();
    out.removeDuplicates();
    return out;
}

MusicDeleteTargets musicDeleteTargetsOf(const std::vector<MusicListItem>& rows) {
    MusicDeleteTargets targets;
    for (const auto& row : rows) {
        const QString p = musicFilePathOf(row);
        if (p.isEmpty()) continue;
        targets.paths.append(p);
        // A row without an index id still has its file deleted; only the id is left out.
        if (row.id > 0) targets.ids.insert(row.id);
    }
    targets.paths.sort();
    targets.paths.removeDuplicates();
    return targets;
}

QString musicDeletionQuestion(const QStringList& paths) {
    // Five paths are still listed one by one; six give the count alone.
    if (paths.size() > kListedPathsAtMost)
        return CompatTrParams::trParams(QStringLiteral("book_delete_confirm_count"), {{QStringLiteral("count"), QString::number(paths.size())}});
    QStringList lines{MusicCompatTr::tr(QStringLiteral("book_delete_confirm_list"))};
    for (const auto& p : paths)
        lines.append(CompatTrParams::trParams(QStringLiteral("book_delete_confirm_path_line"), {{QStringLiteral("path"), p}}));
    return lines.join(u'\n');
}

// Removing 5 from a total of 3 gives 0, not -2.
qint64 lowerMusicTotal(qint64 total, qint64 removed) { return std::clamp(total - removed, qint64(0), kTotalCeiling); }

qint64 removeRowsWithPaths(std::vector<MusicListItem>& rows, const QStringList& paths) {
    return eraseRows(rows, [&](const MusicListItem& row) {
        const QString p = musicFilePathOf(row);
        // Rows without a path stay in the list whatever was deleted.
        return !p.isEmpty() && std::binary_search(paths.begin(), paths.end(), p);
    });
}

void dropDeletedRows(std::vector<MusicListItem>& rows, qint64& total, const QStringList& deletedPaths) {
    QStringList sorted = deletedPaths;
    sorted.sort();
    // The total falls by the rows removed, not by the paths given: two rows of one file lower it
    // by 2.
    total = lowerMusicTotal(total, removeRowsWithPaths(rows, sorted));
}

qint64 removeRowsWithIds(std::vector<MusicListItem>& rows, const std::vector<qint64>& ids) {
    return eraseRows(rows, [&](const MusicListItem& row) { return std::find(ids.begin(), ids.end(), row.id) != ids.end(); });
}

}  // namespace nas::music
