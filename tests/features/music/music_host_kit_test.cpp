// The music host kit's headless parts: settings of the run, texts, formats, the folder of a path, the registry.
#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/compat/format_util.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/paged_list_loader.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>

namespace nas::music {
namespace {

// Exercises the host kit directly, without a window or a server: settings are stored and read back
// by type, texts are looked up and filled in, durations and paths become strings, and a registry
// and a paged loader are taken through their rules. The settings live in a singleton, so their
// test clears the store before and after itself. The loader reaches its rows and its loading flag
// only through callbacks, here over locals of the test, and its tasks are run to their end with
// runTask.
TEST(MusicHostKitTest, SettingsOfTheRunReadBackByKind) {
    CacheManager& store = CacheManager::instance();
    store.clear();
    store.setDouble("v", 0.6);
    store.setDouble("one", 1.0);
    store.setDouble("nan", std::numeric_limits<double>::quiet_NaN());
    store.setInt("i", -12);
    store.setBool("b", true);
    store.setString("s", "12x");
    store.setStringList("l", {"/music", "/recordings"});
    EXPECT_EQ(store.getDouble("v"), 0.6);
    EXPECT_EQ(store.getString("one"), "1");
    EXPECT_EQ(store.getDouble("nan"), std::nullopt);
    EXPECT_EQ(store.getInt("i"), -12);
    EXPECT_EQ(store.getBool("b"), true);
    // The whole string has to be a number: "12x" gives no value rather than 12.
    EXPECT_EQ(store.getInt("s"), std::nullopt);
    EXPECT_EQ(store.getDouble("s"), std::nullopt);
    EXPECT_EQ(store.getStringList("l"), QStringList({"/music", "/recordings"}));
    EXPECT_EQ(store.getStringList("s"), std::nullopt);
    store.remove("i");
    EXPECT_EQ(store.getInt("i"), std::nullopt);
    store.clear();
}

TEST(MusicHostKitTest, TextsAndParameters) {
    EXPECT_EQ(MusicCompatTr::tr("cancel"), QStringLiteral("取消"));
    EXPECT_EQ(MusicCompatTr::tr("no_such_key"), "no_such_key");
    EXPECT_EQ(CompatTrParams::trParams("music_list_page_of", {{"page", "2"}, {"total", "9"}}), QStringLiteral("第 2 / 9 页"));
    // A placeholder without a value stays in the text as written.
    EXPECT_EQ(CompatTrParams::trParams("music_list_page_of", {{"page", "2"}}), QStringLiteral("第 2 / {total} 页"));
}

TEST(MusicHostKitTest, DurationsAndTheFolderOfAPath) {
    using std::chrono::microseconds;
    EXPECT_EQ(FormatUtil::formatDurationSeconds(-5), "00:00");
    EXPECT_EQ(FormatUtil::formatDurationSeconds(59), "00:59");
    EXPECT_EQ(FormatUtil::formatDurationSeconds(3599), "59:59");
    EXPECT_EQ(FormatUtil::formatDurationSeconds(3600), "1:00:00");
    // Parts of a second are cut off, not rounded: 61'999'999 microseconds count as 61 seconds,
    // which gives 01:01.
    EXPECT_EQ(FormatUtil::formatDuration(microseconds(61'999'999)), "01:01");

    struct Case {
        const char* path;
        const char* folder;
    };
    // A last segment that looks like a file name is dropped, while a trailing slash marks a
    // folder, so /music/v1.2/ keeps its dotted name. Backslashes count as separators, and a file
    // directly under the root leaves an empty folder.
    const Case cases[] = {
        {"/music/Night Drive/Glass River.mp3", "/music/Night Drive"},
        {"/music/Night Drive", "/music/Night Drive"},
        {"/music/v1.2/", "/music/v1.2"},
        {"\\music\\a\\b.flac", "/music/a"},
        {"/song.mp3", ""},
        {"song.mp3", ""},
        {"///", ""},
        {"  ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(browseFolderPathMusic(QString::fromUtf8(c.path)), QString::fromUtf8(c.folder)) << c.path;
}

TEST(MusicHostKitTest, RegistryByTypeAndTag) {
    struct Player {
        int n = 0;
    };
    struct Page {};
    MusicRegistry registry;
    auto player = registry.put(std::make_shared<Player>(Player{7}), {}, true);
    registry.put(std::make_shared<Page>(), "albums");
    EXPECT_EQ(registry.find<Player>()->n, 7);
    EXPECT_EQ(registry.find<Player>("other"), nullptr);
    EXPECT_TRUE(registry.isRegistered<Page>("albums"));
    // The tag is part of the key, so a Page stored under "albums" is not found without it.
    EXPECT_FALSE(registry.isRegistered<Page>());
    EXPECT_FALSE(registry.remove<Player>());  // permanent
    EXPECT_TRUE(registry.remove<Player>({}, true));
    EXPECT_TRUE(registry.remove<Page>("albums"));
    EXPECT_FALSE(registry.remove<Page>("albums"));
    EXPECT_EQ(player->n, 7);  // the caller's reference stays valid
}

QCoro::Task<std::optional<ListPage<QString>>> pageOf(std::vector<QString> rows, bool fail) {
    // Thrown inside the coroutine, the error comes out where the task is awaited, not at the call
    // that creates it.
    if (fail) throw std::runtime_error("no answer");
    co_return ListPage<QString>{std::move(rows), 1, 3, 5, true};
}

TEST(MusicHostKitTest, PagedLoaderReplacesAppendsNewRowsAndAlwaysClearsLoading) {
    std::vector<QString> rows;
    bool loading = false;
    int loadingChanges = 0;
    std::vector<QString> next = {"a", "b", "a"};
    bool fail = false;
    PagedListLoader<QString> loader;
    loader.request = [&](int) { return pageOf(next, fail); };
    loader.isBusy = [&] { return loading; };
    // Counting the calls lets the last check tell a load that never started from one that set the
    // flag and cleared it again.
    loader.setLoading = [&](bool on) {
        loading = on;
        ++loadingChanges;
    };
    loader.items = [&]() -> const std::vector<QString>& { return rows; };
    loader.assignItems = [&](std::vector<QString> all) { rows = std::move(all); };
    loader.appendItem = [&](const QString& row) { rows.push_back(row); };
    loader.applyPage = [](const ListPage<QString>&) {};
    loader.keyOf = [](const QString& row) { return row; };

    test::runTask(loader.load(false, 1));
    EXPECT_EQ(rows, std::vector<QString>({"a", "b", "a"}));  // a first page is taken as it is
    next = {"b", "c", "c", "d"};
    // Of b, c, c, d, the b is already in the rows and the second c repeats the one just appended,
    // so only c and d are added.
    test::runTask(loader.load(true, 2));
    EXPECT_EQ(rows, std::vector<QString>({"a", "b", "a", "c", "d"}));
    fail = true;
    EXPECT_THROW(test::runTask(loader.load(true, 3)), std::runtime_error);
    // If the flag stayed set after a failure, isBusy would turn away each later load.
    EXPECT_FALSE(loading);
    loading = true;  // busy: a second load does not start
    const int before = loadingChanges;
    test::runTask(loader.load(true, 3));
    EXPECT_EQ(loadingChanges, before);
}

}  // namespace
}  // namespace nas::music
