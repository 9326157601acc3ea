// What the video home decides on its own: card widths by window width, source covers, the continue row's progress,
// libraries made from sources and the chip that shows after the libraries reload.
#include "features/video/shell/video_home_rules.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Calls the home's rule functions directly with hand-made values, so no window, server or event
// loop takes part. Most of them turn their input into a result and keep nothing.
// VideoHomeChipChoice is the exception: it holds an index and a library id, select() sets both,
// and follow() brings them in line with a reloaded list, so the order of calls in its test
// matters.
TEST(VideoHomeRules, CardWidthsFollowTheWindowWidth) {
    const struct {
        double width;
        // The widths sit on both sides of each step, and a step's own width belongs to the wider
        // class. Posters grow at 480 and 900, heroes at 900 and 1200; so 1199 and 1200 share the
        // poster width 136 but differ in hero width, 320 and 360.
        int poster, hero;
    } cases[] = {{479, 104, 270}, {480, 120, 270}, {899, 120, 270}, {900, 136, 320}, {1199, 136, 320}, {1200, 136, 360}};
    for (const auto& c : cases) {
        EXPECT_EQ(videoHomePosterWidth(c.width), c.poster) << c.width;
        EXPECT_EQ(videoHomeHeroWidth(c.width), c.hero) << c.width;
    }
}

TEST(VideoHomeRules, ASourceCoverIsItsFileElseItsItemsArtElseNone) {
    const QString base = QStringLiteral("http://127.0.0.1:9");
    VideoHomeSource source;
    // Holds a space and an ampersand on purpose. Unencoded, the ampersand would end the path
    // value, and the server would get "/pics/a b".
    source.coverPath = QStringLiteral("/pics/a b&c.jpg");
    source.coverId = QStringLiteral("m1");
    EXPECT_EQ(videoHomeSourceCoverUrl(base, source), base + "/api/v1/files/thumb?path=%2Fpics%2Fa%20b%26c.jpg&size=240");
    // Present but empty, unlike the reset() further down; both have to count as no cover file.
    source.coverPath = QString();
    EXPECT_EQ(videoHomeSourceCoverUrl(base, source), base + "/api/v1/video/art?id=m1") << "an empty cover path falls back to the art";
    // A slash or question mark in an id has to be encoded too, here to %2F and %3F.
    source.coverId = QStringLiteral("x/y?");
    EXPECT_EQ(videoHomeSourceCoverUrl(base, source), base + "/api/v1/video/art?id=x%2Fy%3F");
    source.coverPath.reset();
    source.coverId.reset();
    EXPECT_FALSE(videoHomeSourceCoverUrl(base, source));
}

TEST(VideoHomeRules, ProgressIsAFractionAndTheLaterEntryWins) {
    const auto entry = [](const char* id, qint64 percent) {
        VideoProgress p;
        p.itemId = QLatin1String(id);
        p.percent = percent;
        return p;
    };
    // Neither b entry carries a time, so their place in the list decides: 80 is overwritten by 90,
    // giving 0.90.
    const std::vector<VideoProgress> progress = {entry("a", 37), entry("b", 80), entry("b", 90)};
    const QHash<QString, double> of = videoHomeProgressOf(progress);
    EXPECT_DOUBLE_EQ(of.value(QStringLiteral("a")), 0.37);
    EXPECT_DOUBLE_EQ(of.value(QStringLiteral("b")), 0.90);
    EXPECT_FALSE(of.contains(QStringLiteral("c")));
}

TEST(VideoHomeRules, SourcesStandInForAMissingLibraryList) {
    VideoHomeSource tv;
    tv.id = QStringLiteral("lib-tv");
    tv.name = QStringLiteral("TV");
    tv.libType = QStringLiteral("tv");
    tv.items = 7;
    // Copied from tv, so the name and the 7 items carry over; just the id and the type differ.
    VideoHomeSource pics = tv;
    pics.id = QStringLiteral("lib-img");
    pics.libType = QStringLiteral("image");
    const auto libraries = videoLibrariesFromSources({tv, pics});
    ASSERT_EQ(libraries.size(), 2u);
    EXPECT_EQ(libraries[0].id, QStringLiteral("lib-tv"));
    EXPECT_EQ(libraries[0].items, 7);
    EXPECT_EQ(libraries[0].libType, QStringLiteral("tv"));
    EXPECT_EQ(libraries[1].libType, QStringLiteral("image"));
    // A source has no library path to pass on, so the field stays empty.
    EXPECT_TRUE(libraries[1].path.isEmpty());

    VideoHomeResponse home;
    EXPECT_FALSE(videoHomeHasContent(home, {}));
    EXPECT_TRUE(videoHomeHasContent(home, libraries)) << "libraries alone still list (the totals and the chips)";
    // A single row counts as content even without items in it.
    home.recentAdd.push_back({});
    EXPECT_TRUE(videoHomeHasContent(home, {}));
}

// Sets just the ids, which is all the chip choice needs to find a library again.
std::vector<VideoLibraryItem> librariesNamed(std::initializer_list<const char*> ids) {
    std::vector<VideoLibraryItem> out;
    for (const char* id : ids) {
        VideoLibraryItem library;
        library.id = QLatin1String(id);
        out.push_back(library);
    }
    return out;
}

TEST(VideoHomeRules, TheChosenChipFollowsItsLibraryAndClampsWhenItVanished) {
    VideoHomeChipChoice chip;
    // Index 0 is the home's chip, so index 2 is the second library, "b".
    chip.select(2, librariesNamed({"a", "b", "c"}));
    EXPECT_EQ(chip.libraryId, QStringLiteral("b"));

    // "b" is now the third library, so the index goes from 2 to 3 while the id stays.
    chip.follow(librariesNamed({"c", "a", "b"}));
    EXPECT_EQ(chip.index, 3) << "the chip of a moved library moves with it";
    EXPECT_EQ(chip.libraryId, QStringLiteral("b"));

    // Index 3 no longer exists, so it drops to 1. The id changes to "c" as well, so the next
    // reload follows the chip now shown.
    chip.follow(librariesNamed({"c"}));
    EXPECT_EQ(chip.index, 1) << "a vanished library's chip clamps to the last chip";
    EXPECT_EQ(chip.libraryId, QStringLiteral("c"));

    // With no libraries just the home's chip is left: index 0 and no id.
    chip.follow({});
    EXPECT_EQ(chip.index, 0);
    EXPECT_TRUE(chip.libraryId.isEmpty());

    // An index past the end is clamped on selection too: 9 becomes 1 with a single library.
    chip.select(9, librariesNamed({"a"}));
    EXPECT_EQ(chip.index, 1);
    chip.select(0, librariesNamed({"a"}));
    EXPECT_TRUE(chip.libraryId.isEmpty());
}

}  // namespace
}  // namespace nas::test
