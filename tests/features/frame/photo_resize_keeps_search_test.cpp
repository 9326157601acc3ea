// The photo timeline in the started window keeps its search and its place in the grid when the window goes from wide
// to phone width (the narrow layout) and back.
#include "features/photo/library/photo_page.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"

#include <QCoreApplication>
#include <QScrollBar>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

// Drives one timeline through a search, a scroll and two width changes, reading its state back
// from the widget tree after each change.
class PhotoResizeKeepsSearchTest : public AppWindowFixture {
protected:
    // Looked up afresh on each call, since a change of layout may replace the page and leave an
    // earlier pointer dangling.
    PhotoPage* timeline() const { return root->findChild<PhotoPage*>(); }
    void resizeTo(int width) {
        root->window()->resize(width, 900);
        spinFor(300ms);
        // Destroys at once what was handed to deleteLater, so the next timeline() cannot find a
        // page that is on its way out.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(PhotoResizeKeepsSearchTest, SearchAndScrollOutliveTheNarrowLayout) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    root->window()->resize(1600, 900);
    shell->open(QStringLiteral("photo"));
    spinFor(150ms);
    auto* nav = root->findChild<AppNavShell*>();
    ASSERT_TRUE(nav);
    nav->select(QStringLiteral("timeline"));
    ASSERT_TRUE(spinUntil([&] { return timeline() && !timeline()->loading() && timeline()->items().size() > 0; }));
    timeline()->searchController()->setText(QStringLiteral("beach"));
    timeline()->submitSearch(QStringLiteral("beach"));
    ASSERT_TRUE(spinUntil([&] { return !timeline()->loading() && timeline()->items().size() > 0; }));
    const int found = int(timeline()->items().size());
    QScrollBar* bar = timeline()->grid()->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "the results fill more than the window";
    // Half way down leaves a clear distance from the top: a maximum of 3000 gives 1500.
    bar->setValue(bar->maximum() / 2);

    // The second round starts from what the first left, so a search lost on either change of width
    // shows.
    for (const int width : {420, 1600}) {
        SCOPED_TRACE(width);
        resizeTo(width);
        PhotoPage* page = timeline();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->query(), QStringLiteral("beach"));
        EXPECT_EQ(page->searchController()->text(), QStringLiteral("beach")) << "the search box is empty";
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        // An upper bound: with 40 results, 40 or fewer pass and an unfiltered 200 fail.
        EXPECT_LE(int(page->items().size()), found) << "the grid shows every photo, not the results";
        // Asks only for a place below the top, not the same offset, because the two widths lay the
        // grid out differently.
        EXPECT_TRUE(spinUntil([&] { return page->grid()->verticalScrollBar()->value() > 0; })) << "the grid is back at its top";
    }
}

}  // namespace
}  // namespace nas::frame_test
