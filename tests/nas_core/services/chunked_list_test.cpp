/*
 * Fills a block-based list with the decimal text of each row's own index, so a lost, doubled or
 * swapped row shows up as a wrong number. The tests append pages of several sizes, compare row
 * addresses before and after growth, then filter, copy and clear. Rows are read both by index and
 * through iterators, as the two must agree.
 */
#include "nas_core/chunked_list.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>

namespace nas {
namespace {

using Rows = ChunkedList<QString>;
constexpr std::size_t kBlock = Rows::kBlockRows;

std::vector<QString> numbered(std::size_t from, std::size_t count) {
    std::vector<QString> rows;
    for (std::size_t i = from; i < from + count; ++i) rows.push_back(QString::number(i));
    return rows;
}

// The size check comes first: it keeps the indexing in range and gives std::equal a second
// sequence as long as the first.
bool inOrder(const Rows& rows, std::size_t count) {
    if (rows.size() != count) return false;
    for (std::size_t i = 0; i < count; ++i)
        if (rows[i] != QString::number(i)) return false;
    return std::equal(rows.begin(), rows.end(), numbered(0, count).begin());
}

TEST(ChunkedList, PagesOfAnySizeKeepTheirOrderAcrossBlocks) {
    // Sizes just under, at and just over a block shift the page edge against the block edge, and
    // the last one spans several blocks in a single append.
    for (const std::size_t page : {std::size_t(1), std::size_t(200), kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 7}) {
        Rows rows;
        std::size_t count = 0;
        while (count < 4 * kBlock) {
            rows.append(numbered(count, page));
            count += page;
            ASSERT_TRUE(inOrder(rows, count)) << page << " " << count;
        }
        EXPECT_EQ(rows.back(), QString::number(count - 1));
        EXPECT_EQ(rows.end() - rows.begin(), std::ptrdiff_t(count));
    }
}

TEST(ChunkedList, GrowingNeverMovesARowAlreadyThere) {
    Rows rows(numbered(0, 10));
    const QString* first = &rows[0];
    const QString* tenth = &rows[9];
    // A pointer to a row must stay usable while the list grows by whole blocks.
    rows.append(numbered(10, 5 * kBlock));
    EXPECT_EQ(&rows[0], first);
    EXPECT_EQ(&rows[9], tenth);
    EXPECT_TRUE(inOrder(rows, 5 * kBlock + 10));
}

TEST(ChunkedList, EraseKeepsTheOthersInOrderAndCopiesGrowOnTheirOwn) {
    Rows rows(numbered(0, 3 * kBlock));
    // Drops 1, 4, 7 and so on: one row in three, so 3 * kBlock rows leave exactly 2 * kBlock.
    rows.eraseIf([](const QString& row) { return row.toInt() % 3 == 1; });
    ASSERT_EQ(rows.size(), 2 * kBlock);
    for (std::size_t i = 0; i < rows.size(); ++i) ASSERT_NE(rows[i].toInt() % 3, 1);
    // Compares as numbers, because as text "10" sorts before "2".
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); }));

    Rows copy = rows;
    copy.push_back(QStringLiteral("more"));
    EXPECT_EQ(copy.size(), rows.size() + 1);
    EXPECT_EQ(copy.back(), "more");
    // Without its added last row the copy must equal the original, which shows that the push did
    // not reach the source.
    EXPECT_EQ(rows.toVector(), std::vector<QString>(copy.begin(), copy.end() - 1));
    rows.clear();
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(rows.begin(), rows.end());
}

}  // namespace
}  // namespace nas
