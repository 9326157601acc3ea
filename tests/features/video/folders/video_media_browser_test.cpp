// The media browser: libraries, walking folders with relative paths, full paths and stale listings.
#include "features/video/folders/video_folders_fixture.h"
#include "features/video/folders/video_media_browser_page.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "shell/shell_back.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using VideoMediaBrowserTest = VideoFoldersTest;

// Checks the media browser against the fixture's server: how full paths are joined, how folders
// are walked and what happens to answers that arrive late. Except for the plain path test, each
// test hosts a page and waits until its libraries, and mostly its listing too, have loaded before
// acting. Paths stay relative to the selected library, and the root is an empty path that is left
// out of the query. Results are read both from the page's state and from the recorded browse
// queries.
TEST(VideoBrowseFullPath, JoinsTheLibraryRootWithoutLeadingSlashes) {
    VideoLibraryItem library;
    library.path = QStringLiteral("/media");
    VideoBrowseItem entry;
    entry.path = QStringLiteral("photos/x.jpg");
    EXPECT_EQ(videoBrowseFullPath(entry, &library), QStringLiteral("media/photos/x.jpg"));
    EXPECT_EQ(videoBrowseFullPath(entry, nullptr), QStringLiteral("photos/x.jpg"));
    // A root made of slashes alone strips down to nothing, and the join must then not put a slash
    // in front of the entry's path.
    library.path = QStringLiteral("//");
    EXPECT_EQ(videoBrowseFullPath(entry, &library), QStringLiteral("photos/x.jpg"));
    // An entry without a path has no full path at all, even when the library is known.
    entry.path.clear();
    EXPECT_EQ(videoBrowseFullPath(entry, &library), std::nullopt);
}

TEST_F(VideoMediaBrowserTest, WalksDownAndUpWithPathsRelativeToTheLibrary) {
    auto* page = host(new VideoMediaBrowserPage(*session, nullptr, &images));
    // Libraries load first and the listing follows, so both flags are awaited. The entries are
    // checked too, since between the two loads neither flag need be set.
    ASSERT_TRUE(spinUntil([&] { return !page->librariesLoading() && !page->loading() && !page->entries().empty(); }));
    EXPECT_EQ(page->selectedLibrary(), QStringLiteral("lib-movie")) << "the first library";
    EXPECT_FALSE(queriesOf("/api/v1/video/browse").front().hasQueryItem("path")) << "the root is sent as no path";
    EXPECT_FALSE(page->backScope()->isActive());
    EXPECT_FALSE(window->findChild<QWidget*>(QStringLiteral("videoBrowseUp"))->isEnabled());

    page->selectLibrary(QString::fromLatin1(testserver::kVideoPictureLibraryId));
    // Checks the selection as well as the loading flag, so that the listing of the first library
    // is not taken for the new one.
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->selectedLibrary() == QStringLiteral("lib-pics"); }));
    const auto year = std::find_if(page->entries().begin(), page->entries().end(), [](const VideoBrowseItem& e) { return e.name == "2021"; });
    ASSERT_NE(year, page->entries().end());
    // On the first level the relative path is just the folder's name, without the library's root.
    EXPECT_EQ(year->path, QStringLiteral("2021"));
    page->_enter(*year);
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->path() == "2021"; }));
    const auto month = std::find_if(page->entries().begin(), page->entries().end(), [](const VideoBrowseItem& e) { return e.dir; });
    ASSERT_NE(month, page->entries().end());
    page->_enter(*month);
    // One slash means two segments, the year and the folder below it.
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->path().count(u'/') == 1; }));
    // The value is decoded before the comparison because the slash between the segments may be
    // percent-encoded in the query.
    EXPECT_EQ(queriesOf("/api/v1/video/browse").back().queryItemValue("path", QUrl::FullyDecoded), page->path());
    EXPECT_TRUE(page->backScope()->isActive());
    // Each step up drops one segment: from year and month to 2021, then to the empty root path,
    // which again leaves the query without a path.
    page->_up();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->path() == "2021"; }));
    page->_up();
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->path().isEmpty(); }));
    EXPECT_FALSE(queriesOf("/api/v1/video/browse").back().hasQueryItem("path"));
}

TEST_F(VideoMediaBrowserTest, WithoutLibrariesOnlyTheNoLibraryStateShows) {
    // The override answers with an empty list, so there is no library to select and no browse
    // request may go out.
    server.addKnob({.pathRegex = "/api/v1/video/libraries", .status = 200, .body = R"({"items":[]})"});
    auto* page = host(new VideoMediaBrowserPage(*session, nullptr, &images));
    ASSERT_TRUE(spinUntil([&] { return !page->librariesLoading(); }));
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("videoBrowseNoLibrary"))->isVisible());
    EXPECT_TRUE(queriesOf("/api/v1/video/browse").empty());
}

TEST_F(VideoMediaBrowserTest, AnUnindexedVideoSaysSoAndALateListingOfTheOldLibraryIsDropped) {
    auto* page = host(new VideoMediaBrowserPage(*session, nullptr, &images));
    ASSERT_TRUE(spinUntil([&] { return !page->librariesLoading() && !page->loading(); }));
    // Thumbnails may still be on their way: count only item lookups.
    const auto lookups = [&] {
        // The list is kept in a local so that begin and end below belong to the same container.
        const auto sent = server.requests();
        return std::count_if(sent.begin(), sent.end(), [](const auto& r) { return r.target.rfind("/api/v1/video/item?", 0) == 0; });
    };
    const auto before = lookups();
    // The entry carries just a name, a path and a media type, with nothing that ties it to an
    // indexed item.
    VideoBrowseItem loose;
    loose.name = loose.path = QStringLiteral("loose.mkv");
    loose.mediaType = QStringLiteral("video");
    runTask(page->_openVideo(loose));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("This video is not indexed yet"));
    EXPECT_EQ(lookups(), before) << "no item lookup";

    // The delay applies to one browse request only: the listing of lib-tv is held back for 700 ms
    // while that of lib-img comes at once.
    server.addKnob({.pathRegex = "/api/v1/video/browse", .latencyMs = 700, .times = 1});
    page->selectLibrary(QStringLiteral("lib-tv"));
    // Gives the first request time to leave, so that it, and not the second one, uses up the
    // delay.
    spinFor(std::chrono::milliseconds(50));
    page->selectLibrary(QStringLiteral("lib-img"));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    // Waits past the 700 ms so that the old listing has arrived before the check. Had it been
    // applied, the trips folder of lib-img would be gone from the entries.
    spinFor(std::chrono::milliseconds(900));
    EXPECT_EQ(page->selectedLibrary(), QStringLiteral("lib-img"));
    ASSERT_FALSE(page->entries().empty());
    EXPECT_TRUE(std::any_of(page->entries().begin(), page->entries().end(), [](const VideoBrowseItem& e) { return e.name == "trips"; }));
}

}  // namespace
}  // namespace nas::test
