// The multi-select state of the song lists.
#include "features/music/shell/common/music_selection.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using music::MusicListItem;
using music::MusicSelection;

// Sets nothing but the id, and keeps the given order, which the selection tests rely on.
std::vector<MusicListItem> rowsWithIds(std::initializer_list<qint64> ids) {
    std::vector<MusicListItem> rows;
    for (const qint64 id : ids) {
        MusicListItem r;
        r.id = id;
        rows.push_back(r);
    }
    return rows;
}

// Ids of 0 and below are ignored, so the first two toggles do not enter multi-select. The mode
// follows the set: 5 and 7 turn it on, and it ends only when the second of them is removed.
TEST(MusicSelectionTest, TheLastRemovedIdLeavesMultiSelect) {
    MusicSelection s;
    s.toggle(0);
    s.toggle(-4);
    EXPECT_FALSE(s.multiSelect());
    s.toggle(5);
    s.toggle(7);
    EXPECT_TRUE(s.multiSelect());
    s.toggle(5);
    EXPECT_TRUE(s.multiSelect());
    s.toggle(7);
    EXPECT_FALSE(s.multiSelect());
    EXPECT_TRUE(s.selectedIds().isEmpty());
}

TEST(MusicSelectionTest, SelectAllCountsOnlyIndexEntries) {
    MusicSelection s;
    // Neither row can be selected. Such a list must not count as fully selected, although none of
    // its rows is left out.
    const auto noIndex = rowsWithIds({0, -1});
    s.toggleSelectAll(noIndex);
    EXPECT_FALSE(s.multiSelect());
    EXPECT_FALSE(s.isAllSelected(noIndex));

    auto rows = rowsWithIds({3, 0, 1, 2});
    s.toggle(1);
    EXPECT_FALSE(s.isAllSelected(rows));
    // One of the three selectable rows is already chosen, so this fills up the rest instead of
    // clearing. The row with id 0 does not count, and 1, 2 and 3 are the full selection of four
    // rows.
    s.toggleSelectAll(rows);
    EXPECT_TRUE(s.isAllSelected(rows));
    EXPECT_EQ(s.selectedIds(), (QSet<qint64>{1, 2, 3}));
    EXPECT_EQ(s.selectedRows(rows).size(), 3u);
    EXPECT_EQ(s.selectedRows(rows)[0].id, 3);  // list order

    EXPECT_FALSE(s.isSelectedAllFavorited(rows));
    // Every row but 2 becomes a favourite. With 2 selected the answer is false, and once it is
    // toggled out only 1 and 3 remain and the answer turns true.
    for (auto& r : rows) r.isFavorite = r.id != 2;
    EXPECT_FALSE(s.isSelectedAllFavorited(rows));
    s.toggle(2);
    EXPECT_TRUE(s.isSelectedAllFavorited(rows));

    s.toggle(2);
    s.toggleSelectAll(rows);  // all selected: clears and leaves
    EXPECT_FALSE(s.multiSelect());
    EXPECT_TRUE(s.selectedIds().isEmpty());
    // An empty selection answers false, not true for want of a counterexample.
    EXPECT_FALSE(s.isSelectedAllFavorited(rows));
}

}  // namespace
}  // namespace nas::test
