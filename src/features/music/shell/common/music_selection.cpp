/*
 * Keeps the ids a list has selected together with the multi-select flag, and answers questions
 * about them against rows passed in by the caller. No rows are stored here, so ids of rows that
 * are not passed in stay selected and simply go unseen. Ids of 0 or less are kept out wherever ids
 * are added, which lets the row queries treat such rows as not selectable.
 */
#include "features/music/shell/common/music_selection.h"

#include <algorithm>

namespace nas::music {

void MusicSelection::toggle(qint64 id) {
    if (id <= 0) return;
    // remove() tells whether the id was there, so a single lookup decides between taking out and
    // adding.
    if (!_ids.remove(id)) _ids.insert(id);
    if (_ids.isEmpty()) return clear();
    _multiSelect = true;
}

void MusicSelection::clear() {
    _multiSelect = false;
    _ids.clear();
}

void MusicSelection::setMultiSelect(bool on) {
    if (!on) return clear();
    _multiSelect = true;
}

void MusicSelection::setSelected(const QSet<qint64>& ids) {
    _ids.clear();
    for (qint64 id : ids)
        if (id > 0) _ids.insert(id);
    // An empty set leaves the flag as it was, so multi-select mode can go on with nothing
    // selected.
    if (!_ids.isEmpty()) _multiSelect = true;
}

void MusicSelection::replaceIds(const QSet<qint64>& ids) {
    _ids.clear();
    for (qint64 id : ids)
        if (id > 0) _ids.insert(id);
}

bool MusicSelection::isAllSelected(const std::vector<MusicListItem>& rows) const {
    // Stays false for an empty list or one whose rows all lack a valid id, so that "all selected"
    // is not reported for nothing.
    bool any = false;
    for (const auto& row : rows) {
        if (row.id <= 0) continue;
        if (!_ids.contains(row.id)) return false;
        any = true;
    }
    return any;
}

void MusicSelection::toggleSelectAll(const std::vector<MusicListItem>& rows) {
    const bool anyIndexed = std::any_of(rows.begin(), rows.end(), [](const MusicListItem& r) { return r.id > 0; });
    if (!anyIndexed) return;
    // This empties the whole selection, including ids outside these rows: {1, 2, 9} with rows 1
    // and 2 ends empty.
    if (isAllSelected(rows)) return clear();
    _ids.reserve(_ids.size() + qsizetype(rows.size()));
    // Adds to what is selected already: {9} with rows 1 and 2 gives {1, 2, 9}.
    for (const auto& row : rows)
        if (row.id > 0) _ids.insert(row.id);
    _multiSelect = true;
}

std::vector<MusicListItem> MusicSelection::selectedRows(const std::vector<MusicListItem>& rows) const {
    std::vector<MusicListItem> out;
    for (const auto& row : rows)
        if (_ids.contains(row.id)) out.push_back(row);
    return out;
}

bool MusicSelection::isSelectedAllFavorited(const std::vector<MusicListItem>& rows) const {
    bool any = false;
    for (const auto& row : rows) {
        if (!_ids.contains(row.id)) continue;
        if (!row.isFavorite) return false;
        any = true;
    }
    return any;
}

}  // namespace nas::music
