#pragma once

#include "features/music/shell/compat/music_list_item.h"

#include <QSet>

#include <vector>

namespace nas::music {

// The multi-select state of a song list: the selected index ids and the multi-select flag. Leaving multi-select
// always empties the selection, and removing the last selected id leaves it.
class MusicSelection {
public:
    const QSet<qint64>& selectedIds() const { return _ids; }
    bool multiSelect() const { return _multiSelect; }
    bool isSelected(qint64 id) const { return _ids.contains(id); }

    // Adds or removes one id (0 or less is ignored).
    void toggle(qint64 id);
    void clear();
    // Turns multi-select mode on (with nothing selected yet) or off (emptying the selection).
    void setMultiSelect(bool on);
    // Replaces the selected ids (0 or less are dropped); a non-empty selection turns multi-select mode on.
    void setSelected(const QSet<qint64>& ids);

    // Replaces the selected ids (0 or less are dropped) and leaves the multi-select flag as it is: the rubber band's
    // preview while it is drawn.
    void replaceIds(const QSet<qint64>& ids);

    // True when the rows have an index entry and all of them are selected.
    bool isAllSelected(const std::vector<MusicListItem>& rows) const;
    // Clears when all rows are selected, else selects them all; rows without an index entry change nothing.
    void toggleSelectAll(const std::vector<MusicListItem>& rows);
    // The selected rows, in list order.
    std::vector<MusicListItem> selectedRows(const std::vector<MusicListItem>& rows) const;
    // True when a row is selected and every selected row is a favourite.
    bool isSelectedAllFavorited(const std::vector<MusicListItem>& rows) const;

private:
    QSet<qint64> _ids;
    bool _multiSelect = false;
};

}  // namespace nas::music
