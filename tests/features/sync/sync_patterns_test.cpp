/*
 * Pins down how sync paths are matched, scoped, filtered and joined, using plain strings and sizes
 * with no disk access. The pattern and filter tests loop over tables of expected results, while
 * the scope and path tests call the helpers directly. No state is shared between tests, so they
 * can run in any order.
 */
#include "features/sync/engine/sync_patterns.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

TEST(SyncPatterns, MatchTable) {
    struct Case {
        const char* pattern;
        const char* path;
        bool match;
    } cases[] = {
        {"docs", "docs", true},
        {"docs", "docs/a/b.txt", true},
        {"docs", "docs2/a.txt", false},
        {"docs", "my/docs/a.txt", false},
        {"*.tmp", "a.tmp", true},
        {"*.tmp", "x/a.tmp", false},
        {"**/*.tmp", "x/a.tmp", true},
        {"**/*.tmp", "x/y/a.tmp", true},
        {"**/*.tmp", "a.tmp", false},
        {"a?c", "abc", true},
        {"a?c", "a/c", false},
        {"a?c", "ac", false},
        {"/docs/", "docs/x", true},
        {"docs\\", "docs/x", true},
        {"///", "docs", false},
        {"", "docs", false},
        {"Docs", "docs/x", false},
        {"***.log", "a/b.log", true},  // "**" then "*"
        {"a+b(c)", "a+b(c)", true},    // regular-expression characters stand for themselves
        {"a.c", "abc", false},
        {"photos", "\\photos\\a.jpg", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.path);
        // The path is the first argument, the reverse of the column order in the table.
        EXPECT_EQ(matchSyncPattern(QString::fromUtf8(c.path), QString::fromUtf8(c.pattern)), c.match);
    }
}

TEST(SyncPatterns, ScopeExclusionWins) {
    const QStringList include{"photos"}, exclude{"photos/tmp"};
    EXPECT_FALSE(inSyncScope("photos/tmp/a.jpg", include, exclude));
    EXPECT_TRUE(inSyncScope("photos/a.jpg", include, exclude));
    EXPECT_FALSE(inSyncScope("notes.txt", include, exclude));
    // An empty include list admits every path that is not excluded.
    EXPECT_TRUE(inSyncScope("notes.txt", {}, exclude));
    EXPECT_FALSE(inSyncScope("photos/tmp", {}, exclude));
}

TEST(SyncPatterns, FilterTable) {
    const SyncFilterConfig hidden = SyncFilterConfig{}.copyWith({.excludeHidden = true});
    // The leading dot and upper case must not matter: ".JPG" also excludes "IMG_1.jpg".
    const SyncFilterConfig ext = SyncFilterConfig{}.copyWith({.excludeExtensionEnabled = true, .excludeExtensions = QStringList{".JPG"}});
    // With no unit given, 1 means 1024 bytes here; 1023 is excluded and 1024 is kept.
    const SyncFilterConfig small = SyncFilterConfig{}.copyWith({.excludeSmallEnabled = true, .excludeSmallSize = 1});
    // The default unit differs from the small limit: 1 means 1048576 bytes, and a file of exactly
    // that size is kept.
    const SyncFilterConfig large = SyncFilterConfig{}.copyWith({.excludeLargeEnabled = true, .excludeLargeSize = 1});
    const SyncFilterConfig zero = SyncFilterConfig{}.copyWith({.excludeSmallEnabled = true, .excludeSmallSize = 0});
    // An unrecognised unit counts as KB, so the limit is 2 * 1024 = 2048 bytes.
    const SyncFilterConfig odd = SyncFilterConfig{}.copyWith({.excludeSmallEnabled = true, .excludeSmallSize = 2, .excludeSmallUnit = "TB"});
    // Converting this limit to bytes exceeds qint64. A wrapped, negative limit would exclude every
    // file, so the largest possible size must still be kept.
    const SyncFilterConfig huge = SyncFilterConfig{}.copyWith(
        {.excludeLargeEnabled = true, .excludeLargeSize = std::numeric_limits<qint64>::max(), .excludeLargeUnit = "GB"});
    struct Case {
        const SyncFilterConfig* cfg;
        const char* path;
        qint64 size;
        bool excluded;
    } cases[] = {
        {&hidden, ".git/config", 1, true},   {&hidden, "a/.cache/b", 1, true},   {&hidden, ".env", 1, true},
        {&hidden, "a.b/c", 1, false},        {&hidden, "a\\.x\\b", 1, true},     {&ext, "IMG_1.jpg", 1, true},
        {&ext, "x/IMG_2.JPG", 1, true},      {&ext, "README", 1, false},         {&ext, "a.jpeg", 1, false},
        {&small, "a", 1023, true},           {&small, "a", 1024, false},         {&large, "a", 1048576, false},
        {&large, "a", 1048577, true},        {&zero, "a", 0, false},             {&odd, "a", 2047, true},
        {&odd, "a", 2048, false},            {&huge, "a", std::numeric_limits<qint64>::max(), false},
    };
    for (const Case& c : cases) {
        // EXPECT_EQ carries on after a failure, so the trace identifies the row at fault.
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.size));
        EXPECT_EQ(filterExcluded(QString::fromUtf8(c.path), c.size, *c.cfg), c.excluded);
    }
}

TEST(SyncPatterns, PathHelpers) {
    EXPECT_EQ(joinPosix({"/photos/", "./2024//a.jpg"}), "photos/2024/a.jpg");
    EXPECT_EQ(joinPosix({"", "a"}), "a");
    // ".." is kept as written, whereas "." and empty segments are dropped.
    EXPECT_EQ(joinPosix({"a\\b", "../c"}), "a/b/../c");
    EXPECT_EQ(normalizeRel("\\\\a\\b//"), "a/b");
    EXPECT_EQ(normalizeRel("///"), "");
}

}  // namespace
}  // namespace nas
