// The timeline's compact item list: every item reads back equal to the one appended, whatever its texts and numbers,
// across blocks, after taking items out and in copies.
#include "features/photo/library/photo_item_list.h"
#include "features/photo/library/photo_timeline_model.h"

#include <gtest/gtest.h>

#include <limits>

namespace nas {
namespace {

// Checks that a list which stores photos in packed form gives them back unchanged. Each test keeps
// an ordinary vector beside the packed list, makes the same changes to both and compares them item
// by item. The data mixes regular items from this helper, whose fields follow from their number,
// with a fixed set of extreme ones. The last test puts the same data through the timeline model
// and checks that its filter and removal still lead to the right items.
PhotoItem plain(int i) {
    PhotoItem item;
    item.id = QStringLiteral("p%1").arg(i);
    item.libraryId = QStringLiteral("lib-%1").arg(i % 3);
    item.path = QStringLiteral("/photos/trip %1/IMG_%2.jpg").arg(i % 7).arg(i);
    item.takenAt = 1'700'000'000 - qint64(i) * 60;
    item.size = 1000 + i;
    item.width = 4032;
    item.height = 3024;
    item.mime = QStringLiteral("image/jpeg");
    item.mediaKind = QStringLiteral("image");
    return item;
}

// Items whose texts and numbers are at the edges of what the packing keeps.
std::vector<PhotoItem> edgeItems() {
    std::vector<PhotoItem> items;
    // Starts from a regular item numbered by its position and changes only the fields under test,
    // so ids stay distinct unless the change sets them.
    const auto with = [&](auto change) {
        PhotoItem item = plain(int(items.size()));
        change(item);
        items.push_back(item);
    };
    // All texts empty at once, which must not shift the fields that follow.
    with([](PhotoItem& i) { i.id.clear(), i.path.clear(), i.libraryId.clear(), i.mime.clear(), i.mediaKind.clear(); });
    with([](PhotoItem& i) { i.path = QStringLiteral("no-folder.jpg"); });
    // A path that ends in a slash has a folder but no file name; the slash must survive.
    with([](PhotoItem& i) { i.path = QStringLiteral("/a/folder/only/"); });
    with([](PhotoItem& i) { i.path = QStringLiteral("/"); });
    with([](PhotoItem& i) { i.id = QStringLiteral("照片-٣-é"), i.path = QStringLiteral("/相册/夏天/海边 🌊.heic"); });
    // These letters all fit in Latin-1, one byte each, though they lie outside ASCII. The item
    // before needs full Unicode.
    with([](PhotoItem& i) { i.id = QStringLiteral("ÿé-latin"), i.path = QStringLiteral("/fotos/año/señal.jpg"); });
    // A lone surrogate half, as a server's JSON escape can give it.
    with([](PhotoItem& i) { i.id = QString(QChar(0xD800)) + QStringLiteral("x"); });
    // Lengths that need two and three bytes in the packed length.
    with([](PhotoItem& i) { i.id = QString(200, QLatin1Char('i')), i.path = QStringLiteral("/d/") + QString(70000, QLatin1Char('n')); });
    with([](PhotoItem& i) { i.width.reset(), i.height.reset(), i.durationMs.reset(); });
    // Zero is a value of its own and must not read back as missing, as in the item before.
    with([](PhotoItem& i) { i.width = 0, i.height = 0, i.durationMs = 0; });
    // The largest and smallest 64-bit numbers, where a sum or difference taken while packing could
    // overflow.
    with([](PhotoItem& i) {
        i.width = std::numeric_limits<qint64>::max(), i.height = std::numeric_limits<qint64>::min();
        i.takenAt = std::numeric_limits<qint64>::min(), i.size = std::numeric_limits<qint64>::max();
    });
    with([](PhotoItem& i) { i.mediaKind = QStringLiteral("video"), i.durationMs = 30'000, i.liveKind = QStringLiteral("apple"), i.favorite = true; });
    // Only the width is missing while the height stays, so the two must be recorded separately.
    with([](PhotoItem& i) { i.favorite = true, i.width.reset(); });
    // Upper case has to be kept, not turned into the usual lower-case type.
    with([](PhotoItem& i) { i.mime = QStringLiteral("IMAGE/GIF"); });
    with([](PhotoItem& i) { i.width = 9000, i.height = 2400; });
    // A single blank is not the same as no live kind.
    with([](PhotoItem& i) { i.liveKind = QStringLiteral(" "); });
    return items;
}

void expectSame(const PhotoItemList& list, const std::vector<PhotoItem>& items) {
    // Equal sizes are required first, so that the loop never reads past the end of the list.
    ASSERT_EQ(list.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) ASSERT_EQ(list[i], items[i]) << "item " << i << " (" << items[i].id.left(20).toStdString() << ")";
}

TEST(PhotoItemList, EveryItemReadsBackAsItWasAcrossBlocks) {
    // Plain items past three blocks with the edge cases at the start, across a block's end and at the end.
    std::vector<PhotoItem> items = edgeItems();
    for (int i = 0; i < 1030; ++i) items.push_back(plain(i));
    for (const PhotoItem& edge : edgeItems()) items.push_back(edge);
    for (int i = 0; i < 1100; ++i) items.push_back(plain(5000 + i));
    for (const PhotoItem& edge : edgeItems()) items.push_back(edge);

    // The 2178 items go in as ten pages of 199 and a last one of 188.
    PhotoItemList list;
    // Appended in pages of uneven sizes, as the pages arrive.
    for (std::size_t at = 0; at < items.size(); at += 199)
        list.append(std::vector<PhotoItem>(items.begin() + long(at), items.begin() + long(std::min(items.size(), at + 199))));
    expectSame(list, items);
    EXPECT_EQ(list.toVector(), items);
    EXPECT_EQ(std::vector<PhotoItem>(list.begin(), list.end()), items);
    EXPECT_EQ(list.front(), items.front());
    EXPECT_EQ(list.back(), items.back());
    // The index one past the last item must throw and not read foreign memory.
    EXPECT_THROW(list.at(items.size()), std::out_of_range);

    // The filter reads the same from the list as from the items.
    for (PhotoMediaType type : {PhotoMediaType::image, PhotoMediaType::video, PhotoMediaType::live, PhotoMediaType::panorama})
        for (std::size_t i = 0; i < items.size(); ++i)
            ASSERT_EQ(matchesMediaType(list.mediaShapeAt(i), type), matchesMediaType(items[i], type)) << i;
}

TEST(PhotoItemList, TakingItemsOutKeepsTheRestAndCopiesAreTheirOwn) {
    std::vector<PhotoItem> items;
    // Items 9, 509, 1009, 1509 and 2009 are the first five edge cases; the rest are regular.
    for (int i = 0; i < 2500; ++i) items.push_back(i % 500 == 9 ? edgeItems()[std::size_t(i / 500) % edgeItems().size()] : plain(i));
    PhotoItemList list{std::vector<PhotoItem>(items)};
    // Taken before any change, to show that neither erasing from the list nor clearing it reaches
    // the copy.
    const PhotoItemList copy = list;
    const auto drop = [](const PhotoItem& item) { return item.takenAt % 3 == 0 || item.id.isEmpty(); };
    list.eraseIf(drop);
    std::erase_if(items, drop);
    expectSame(list, items);
    EXPECT_EQ(copy.size(), 2500u);
    // Appending after a removal checks that the list can still grow behind what was taken out.
    list.push_back(plain(-1));
    items.push_back(plain(-1));
    expectSame(list, items);
    list.clear();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(copy.size(), 2500u);
}

TEST(PhotoItemList, TheTimelineModelShowsTheItemsItWasGiven) {
    PhotoTimelineModel model{MediaUrls(QStringLiteral("http://127.0.0.1:9"))};
    std::vector<PhotoItem> items = edgeItems();
    model.replace(std::vector<PhotoItem>(items));
    std::vector<PhotoItem> more;
    for (int i = 0; i < 1500; ++i) more.push_back(plain(100 + i));
    model.append(std::vector<PhotoItem>(more));
    items.insert(items.end(), more.begin(), more.end());
    ASSERT_EQ(model.visibleCount(), int(items.size()));
    // Rows picked for the empty texts, the non-Latin texts, the very long texts and the missing
    // width, then one far into the appended part and the last.
    for (int row : {0, 4, 7, 12, 1024, int(items.size()) - 1}) {
        EXPECT_EQ(model.visibleAt(row), items[std::size_t(row)]) << row;
        EXPECT_EQ(model.data(model.index(row), Qt::DisplayRole).toString(), items[std::size_t(row)].path);
    }
    model.setMediaType(PhotoMediaType::video);
    ASSERT_EQ(model.visibleCount(), 1);
    // Item 11 is the only video in the data, so under this filter it moves to row 0.
    EXPECT_EQ(model.visibleAt(0), items[11]);
    // Removed by id while the filter is on, where its row differs from its place in the full list.
    // Without the filter, one item fewer remains and the former item 12 has moved up to row 11.
    model.removeId(items[11].id);
    EXPECT_EQ(model.visibleCount(), 0);
    model.setMediaType(PhotoMediaType::all);
    EXPECT_EQ(model.visibleCount(), int(items.size()) - 1);
    EXPECT_EQ(model.visibleAt(11), items[12]);
}

}  // namespace
}  // namespace nas
