// Screenshots of the photo library in the light and the dark theme, into "<test program dir>/screenshots":
// the timeline wide and compact, the selection bar, the years and months of the year view, the search rows, the
// delete and filter dialogs and the pickers of dates, people and scenes.
#include "features/photo/library/photo_album_pickers.h"
#include "features/photo/library/photo_date_range_dialog.h"
#include "features/photo/library/photo_filter_sheet.h"
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_timeline_tab.h"
#include "features/photo/library/photo_year_view_page.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "../photo_page_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>

namespace nas::test {
namespace {

// The first half of a pair ends up in the file names and the second goes to host(), so the
// pictures of the two themes get different names and neither set overwrites the other.
const std::pair<const char*, ui::NasBrightness> kLibraryThemes[] = {{"light", ui::NasBrightness::light}, {"dark", ui::NasBrightness::dark}};

// settle() has to come before shoot(): the rows in view are worth polling only after the first
// page has landed. Dialogs are saved through saveWithDialog() instead, and the year view, which
// has no PhotoPage, through saveScreenshot().
class PhotoLibraryScreenshots : public PhotoPageTest {
protected:
    // Waits until the thumbnails in view are there, then saves the window.
    void shoot(PhotoPage* page, const QString& name) {
        const auto [first, last] = page->grid()->visibleRows();
        // Both ends of the row range are inclusive. The result is not asserted, so a thumbnail
        // that does not come leaves a gap in the picture without failing the test.
        spinUntil([&] {
            for (int row = first; row <= last; ++row)
                if (!page->grid()->thumbnailLoaded(row)) return false;
            return true;
        });
        spinFor(150ms);
        saveScreenshot(*window, name);
    }
    void settle(PhotoPage* page) {
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->loadingMore(); }));
        spinFor(50ms);
    }
};

TEST_F(PhotoLibraryScreenshots, TimelineYearViewAndSelectionInBothThemes) {
    for (const auto& [theme, brightness] : kLibraryThemes) {
        const QString t = QLatin1String(theme);
        auto* page = host(new PhotoPage(context(), settings.store), QSize(1280, 800), brightness);
        settle(page);
        // The search suggestions load apart from the photos, so settle() does not cover them.
        // Without this wait the row of hot searches could be missing from the picture.
        ASSERT_TRUE(spinUntil([&] { return page->suggestionsAreHot(); }));
        shoot(page, "photo-library-timeline-wide-" + t);

        page->toggleSelecting();
        // Leaving out index 1 puts an unticked tile between ticked ones, so one picture shows both
        // looks.
        for (int i : {0, 2, 3}) page->toggleSelected(page->visibleItems()[std::size_t(i)].id);
        shoot(page, "photo-library-selection-" + t);

        // The task waits for the dialog's answer, so it runs detached and the test goes on to
        // find, save and reject the dialog.
        runDetached(page->_deleteSelected());
        QDialog* dialog = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (dialog = openDialog<ui::NasTitledDialog>()) != nullptr; }));
        saveWithDialog(dialog, "photo-library-delete-dialog-" + t);
        dialog->reject();
        spinFor(30ms);
        // Cancelling the delete keeps selection mode on, so it is switched off here before the
        // later pictures of the page.
        page->toggleSelecting();

        runDetached(page->_openFilterSheet());
        PhotoFilterSheet* filter = nullptr;
        // The pointer is tested before loading() is called on it. The sheet loads its own
        // contents, and the picture should show those.
        ASSERT_TRUE(spinUntil([&] { return (filter = openDialog<PhotoFilterSheet>()) != nullptr && !filter->loading(); }));
        saveWithDialog(filter, "photo-library-filter-" + t);
        filter->reject();
        spinFor(30ms);

        // The pickers of the album rules.
        const auto askDates = [this]() -> QCoro::Task<void> { co_await showPhotoDateRangeDialog(window.get()); };
        // A coroutine lambda reads its captures from the lambda object, not from the coroutine's
        // frame. That is why askDates, askFace and askScene are named locals that outlive their
        // dialogs and not temporaries.
        runDetached(askDates());
        PhotoDateRangeDialog* dates = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (dates = openDialog<PhotoDateRangeDialog>()) != nullptr; }));
        // The preset is set on the choice directly, not through a button, so refresh() has to
        // follow for the widgets to show it.
        dates->choice().applyPreset(2);
        dates->refresh();
        saveWithDialog(dates, "photo-library-date-range-" + t);
        dates->reject();
        spinFor(30ms);
        const auto askFace = [this]() -> QCoro::Task<void> {
            std::vector<PhotoFaceClusterItem> people;
            // The first entry is face-1, "Person 1", 10 and f-x0, the last face-5, "Person 5", 6
            // and f-x4. The vector lives in the coroutine's frame and so lasts until the dialog is
            // answered.
            for (int i = 0; i < 5; ++i) people.push_back({QStringLiteral("face-%1").arg(i + 1), QStringLiteral("Person %1").arg(i + 1), 10 - i, {}, QStringLiteral("f-x%1").arg(i)});
            co_await showFacePickDialog(window.get(), context(), people);
        };
        runDetached(askFace());
        ui::NasTitledDialog* pick = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (pick = openDialog<ui::NasTitledDialog>()) != nullptr; }));
        saveWithDialog(pick, "photo-library-face-pick-" + t);
        pick->reject();
        spinFor(30ms);
        const auto askScene = [this]() -> QCoro::Task<void> {
            std::vector<PhotoSceneTagSummaryItem> tags;
            const char* names[] = {"beach", "mountain", "food", "cat", "snow", "city"};
            for (int i = 0; i < 6; ++i) tags.push_back({QLatin1String(names[i]), 30 - i, 0, 0, {}, QStringLiteral("/photos/family/2025/IMG_%1.jpg").arg(1001 + i)});
            co_await showScenePickDialog(window.get(), context(), tags);
        };
        runDetached(askScene());
        // openDialog() searches by type, and the face picker had this same type. The short spin
        // after its reject() lets it go first, so that it is not found again here.
        ASSERT_TRUE(spinUntil([&] { return (pick = openDialog<ui::NasTitledDialog>()) != nullptr; }));
        saveWithDialog(pick, "photo-library-scene-pick-" + t);
        pick->reject();
        spinFor(30ms);

        // One word that matches a tag and one that matches nothing, so the picture shows both
        // parts of the hybrid result.
        page->submitSearch(QStringLiteral("beach nosuchword"));
        settle(page);
        shoot(page, "photo-library-hybrid-search-" + t);
        window.reset();

        auto* tab = host(new PhotoTimelineTab(context(), settings.store), QSize(420, 820), brightness);
        spinFor(30ms);
        auto* compact = qobject_cast<PhotoPage*>(tab->pageOf(PhotoTimelineTab::Mode::all));
        ASSERT_TRUE(compact);
        settle(compact);
        shoot(compact, "photo-library-timeline-compact-" + t);
        window.reset();

        auto* years = host(new PhotoYearViewPage(context(), {}, false), QSize(1100, 760), brightness);
        ASSERT_TRUE(spinUntil([&] { return !years->loading(); }));
        // There is no grid to poll for thumbnails here as shoot() does, so a fixed wait gives the
        // pictures time to appear after loading() has ended.
        spinFor(400ms);
        saveScreenshot(*window, "photo-library-year-view-years-" + t);
        // front() needs at least one year, so the library must hold photos at this point.
        years->openYearOf(int(years->years().front().year));
        ASSERT_TRUE(spinUntil([&] { return !years->monthLoading(); }));
        spinFor(400ms);
        saveScreenshot(*window, "photo-library-year-view-months-" + t);
        window.reset();
    }
}

}  // namespace
}  // namespace nas::test
