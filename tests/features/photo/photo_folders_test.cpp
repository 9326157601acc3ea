// The folders page: sources, folders and their files, walking up, sorting, zooming, selecting and deleting, and
// listings that fail or come late.
#include "features/photo/photo_folders_page.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "photo_page_fixture.h"
#include "shell/shell_back.h"
#include "support/server_words.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QScrollBar>

namespace nas::test {
namespace {

// Drives the folders page against the test server: taps, clicks and direct calls move it between
// folders, and the tests read back its path, listing, model and selection, and the requests the
// server received. Listings arrive asynchronously, so a navigation needs settle() before listing()
// or model() is read; otherwise they may still describe the folder before. The rules for paths and
// sorting are checked apart, on static functions that need no page.
class PhotoFoldersTest : public PhotoPageTest {
protected:
    PhotoFoldersPage* open() {
        auto* page = host(new PhotoFoldersPage(context()), QSize(1000, 760));
        // The page is already hosted when the window gets its scope for photo, so it has to
        // resolve the scope afterwards. The back steps tested below go through that scope.
        ShellBackScope::install(window.get(), QStringLiteral("photo"));
        page->backScope()->resolveScope();
        settle(page);
        return page;
    }
    // Waits for the listing in flight, then 20 ms more for work queued behind its answer. A
    // timeout fails the test, but ASSERT_TRUE returns only from this helper, so the caller still
    // runs on.
    void settle(PhotoFoldersPage* page) {
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
        spinFor(20ms);
    }
    // An id that no source has opens nothing: settle() then returns with the page where it was,
    // and the caller's next check on the path or listing has to catch it.
    void openRoot(PhotoFoldersPage* page, const QString& id) {
        for (const auto& root : page->roots())
            if (root.id == id) page->openSource(root);
        settle(page);
    }
    // The result is empty both when nothing is listed and for a folder without subfolders, so a
    // test that goes on to use the first folder checks for an empty list before.
    static QStringList dirNames(const PhotoFoldersPage* page) {
        QStringList out;
        if (page->listing())
            for (const auto& d : page->listing()->dirs) out << d.name;
        return out;
    }
};

TEST_F(PhotoFoldersTest, WalksFromTheSourcesIntoFoldersAndBackUp) {
    PhotoFoldersPage* page = open();
    EXPECT_EQ(page->titleText(), "Browse");
    ASSERT_EQ(page->roots().size(), 2u);
    EXPECT_FALSE(page->findChild<QAbstractButton*>("foldersUp")->isEnabled());
    EXPECT_FALSE(page->backScope()->isActive());

    openRoot(page, "lib-1");
    EXPECT_EQ(page->path(), "/photos/family");
    EXPECT_EQ(page->relativePath(), "/");
    ASSERT_FALSE(dirNames(page).isEmpty());
    EXPECT_TRUE(page->listing()->fileItems.empty()) << "the source's own folder holds year folders only";
    EXPECT_EQ(page->model()->leadingRows(), int(dirNames(page).size())) << "no caption without files";

    const QString year = page->listing()->dirs.front().path;
    // Folders come before the files in the grid, so row 0 is the first folder, the one whose path
    // was just kept.
    emit page->grid()->tapped(0);
    settle(page);
    EXPECT_EQ(page->path(), year);
    // Cutting at the source's length keeps the slash in front: /photos/family/2024 would give
    // /2024.
    EXPECT_EQ(page->relativePath(), year.mid(QStringLiteral("/photos/family").size()));
    EXPECT_EQ(page->findChild<QLabel*>("foldersTitle")->text(), "Family  " + page->relativePath());
    EXPECT_GT(page->model()->files().size(), 0u);

    // The shell's back walks up before it leaves.
    ASSERT_TRUE(page->backScope()->isActive());
    // Calls the handler registered for photo directly, as the shell would. It has to stop at the
    // source's own folder, one level up, and not go straight to the list of sources.
    ShellBack::handlerFor(QStringLiteral("photo"))();
    settle(page);
    EXPECT_EQ(page->path(), "/photos/family");
    click(page, "foldersUp");
    settle(page);
    // Up from the source's own folder leads to the list of sources, where no root is set. The back
    // handler must be gone by then, or the shell's back would be held on a page with nothing left
    // to walk up.
    EXPECT_FALSE(page->root());
    EXPECT_EQ(ShellBack::depth(QStringLiteral("photo")), 0);
}

TEST(PhotoFoldersPaths, UpAndTheShownPathUseSlashesAndNeverLeaveTheSource) {
    struct Case {
        const char* source;
        const char* current;
        std::optional<const char*> up;
        const char* shown;
    };
    // For a source written /photos/family/, up goes from /photos/family/ to /photos/family and
    // ends there with nullopt; both are shown as /. Backslashes come back as slashes. A folder
    // outside the source goes up to the source itself and is shown with its whole path.
    const Case cases[] = {
        {"/photos/family", "/photos/family", std::nullopt, "/"},
        {"/photos/family", "/photos/family/2024/trip", "/photos/family/2024", "/2024/trip"},
        {"/photos/family/", "/photos/family/", "/photos/family", "/"},
        {"/photos/family/", "/photos/family", std::nullopt, "/"},
        {"D:\\Photos\\", "D:\\Photos\\2024\\May", "D:/Photos/2024", "/2024/May"},
        {"D:\\Photos", "D:\\Photos\\2024", "D:/Photos", "/2024"},
        {"/photos/family", "/elsewhere/x", "/photos/family", "/elsewhere/x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        const auto up = PhotoFoldersPage::upFrom(QString::fromUtf8(c.source), QString::fromUtf8(c.current));
        if (c.up) EXPECT_EQ(up, QString::fromUtf8(*c.up));
        else EXPECT_EQ(up, std::nullopt);
        EXPECT_EQ(PhotoFoldersPage::relativeOf(QString::fromUtf8(c.source), QString::fromUtf8(c.current)), QString::fromUtf8(c.shown));
    }
}

TEST(PhotoFoldersSort, NamesCompareWholePathsByCodeUnitAndTimeIsNewestFirst) {
    const auto item = [](const char* path, qint64 at) {
        PhotoItem i;
        i.path = QString::fromUtf8(path);
        i.takenAt = at;
        return i;
    };
    std::vector<PhotoItem> files = {item("/a/img9.jpg", 3), item("/a/img10.jpg", 1), item("/a/Img2.jpg", 2), item("/a/b.jpg", 4)};
    PhotoFoldersPage::sortFiles(files, "name");
    QStringList paths;
    for (const auto& f : files) paths << f.path;
    EXPECT_EQ(paths, (QStringList{"/a/Img2.jpg", "/a/b.jpg", "/a/img10.jpg", "/a/img9.jpg"}));
    // Sorts the same vector again. The name order left the times as 2, 4, 1, 3, so the expected
    // order can't be a leftover of the first sort.
    PhotoFoldersPage::sortFiles(files, "time");
    QList<qint64> times;
    for (const auto& f : files) times << f.takenAt;
    EXPECT_EQ(times, (QList<qint64>{4, 3, 2, 1}));
}

TEST_F(PhotoFoldersTest, ZoomStopsAtItsBoundsAndChangesTheColumns) {
    PhotoFoldersPage* page = open();
    openRoot(page, "lib-1");
    const int before = page->grid()->metrics().columns;
    QList<double> sizes;
    for (int i = 0; i < 4; ++i) {
        click(page, "foldersZoomIn");
        sizes << page->tileSize();
    }
    // Each click adds 32 until the upper bound: 228 + 32 would be 260 and is cut to 240.
    EXPECT_EQ(sizes, (QList<double>{164, 196, 228, 240}));
    EXPECT_LT(page->grid()->metrics().columns, before);
    // At 32 a step, five clicks take 240 down to 80; the sixth shows that the size stays there.
    for (int i = 0; i < 6; ++i) click(page, "foldersZoomOut");
    EXPECT_EQ(page->tileSize(), 80);
    EXPECT_EQ(page->grid()->metrics().cellHeight, 80);
    EXPECT_LE(page->grid()->metrics().cellWidth, 84);
}

TEST_F(PhotoFoldersTest, SelectionSpansFoldersAndDeletingAsksWhereTheFilesGo) {
    PhotoFoldersPage* page = open();
    openRoot(page, "lib-1");
    // Both paths are copied now, because loading a folder replaces the listing they are read from.
    const QString first = page->listing()->dirs[0].path, second = page->listing()->dirs[1].path;
    page->loadDir(first);
    settle(page);
    click(page, "foldersSelect");
    ASSERT_TRUE(page->selecting());
    // While selecting, a tap marks the file instead of opening the viewer. The index counts files,
    // not grid rows.
    page->tapFile(0);
    page->tapFile(1);
    // The ids are read before the next loadDir, after which the model holds the other folder's
    // files. Their order of tapping is also the order expected in the delete request.
    const QString a = page->model()->files()[0].id, b = page->model()->files()[1].id;
    page->loadDir(second);
    settle(page);
    page->tapFile(0);
    const QString c = page->model()->files()[0].id;
    EXPECT_EQ(page->selected(), (QStringList{a, b, c})) << "moving to another folder keeps the selection";
    EXPECT_EQ(page->findChild<QLabel*>("foldersSelectedCount")->text(), "3 selected");

    // Cancelled: nothing is sent.
    click(page, "foldersDelete");
    ASSERT_TRUE(spinUntil([&] { return openDialog<ui::NasTitledDialog>() != nullptr; }));
    openDialog<ui::NasTitledDialog>()->reject();
    // Gives a request sent in spite of the cancel time to reach the server, so that the count of 0
    // means something.
    spinFor(50ms);
    EXPECT_EQ(requestsTo("/api/v1/photo/delete"), 0);

    // The default is a permanent deletion; ticking sends them to the trash.
    click(page, "foldersDelete");
    ASSERT_TRUE(spinUntil([&] { return openDialog<ui::NasTitledDialog>() != nullptr; }));
    auto* dialog = openDialog<ui::NasTitledDialog>();
    EXPECT_FALSE(dialog->findChild<QCheckBox*>("deleteToTrash")->isChecked());
    dialog->findChild<QCheckBox*>("deleteToTrash")->click();
    click(dialog, "deleteConfirm");
    ASSERT_TRUE(waitSnack("Moved 3 items to the trash"));
    EXPECT_EQ(lastBody("/api/v1/photo/delete"), (Json{{"ids", Json::array({a.toStdString(), b.toStdString(), c.toStdString()})}, {"toTrash", true}}));
    EXPECT_FALSE(page->selecting());
    EXPECT_TRUE(page->selected().isEmpty());
    EXPECT_EQ(page->path(), second) << "the folder was listed again";
    EXPECT_EQ(photoState([](testserver::photo::PhotoState& s) { return s.trash.size(); }), 3u);
}

TEST_F(PhotoFoldersTest, AFailedDeletionKeepsTheSelection) {
    PhotoFoldersPage* page = open();
    openRoot(page, "lib-2");
    page->loadDir(page->listing()->dirs[0].path);
    settle(page);
    page->toggleSelecting();
    page->tapFile(0);
    server.addKnob({.pathRegex = "/api/v1/photo/delete", .status = 500, .body = R"({"code":"internal","message":"read-only disk"})"});
    // The deletion waits for the dialog's answer, so it is started detached; waiting for it here
    // would never get to the click that confirms.
    runDetached(page->deleteSelected());
    ASSERT_TRUE(spinUntil([&] { return openDialog<ui::NasTitledDialog>() != nullptr; }));
    click(openDialog<ui::NasTitledDialog>(), "deleteConfirm");
    ASSERT_TRUE(waitSnack("Delete failed: " + toldByServer(500, "read-only disk")));
    // The trash box was left unticked, so the request asks for a permanent deletion.
    EXPECT_EQ(lastBody("/api/v1/photo/delete")["toTrash"], false);
    EXPECT_EQ(page->selected().size(), 1);
    EXPECT_TRUE(page->selecting());
}

TEST_F(PhotoFoldersTest, OnlyTheNewestListingIsShownAndAFailureReturnsToTheRoots) {
    PhotoFoldersPage* page = open();
    openRoot(page, "lib-1");
    const QString slow = page->listing()->dirs[0].path, fast = page->listing()->dirs[1].path;
    server.addKnob({.pathRegex = "/api/v1/photo/folders", .latencyMs = 700});
    page->loadDir(slow);
    // The delay must stay in place until the slow request has reached the server. Cleared earlier,
    // it might not apply, and the two answers would come in the order they were asked for.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/folders?path=" + QUrl::toPercentEncoding(slow).toStdString()) == 1; }));
    server.clearKnobs();
    page->loadDir(fast);
    settle(page);
    // 900 ms outlasts the delay of 700 ms, so the older answer has had time to arrive and would
    // show here if the page accepted it.
    spinFor(900ms);
    EXPECT_EQ(page->path(), fast);
    EXPECT_EQ(page->listing()->path, fast);

    server.addKnob({.pathRegex = "/api/v1/photo/folders", .status = 404, .body = R"({"code":"NOT_FOUND","message":"folder gone"})"});
    page->loadDir(slow);
    settle(page);
    auto* state = page->findChild<ui::NasErrorState*>();
    ASSERT_TRUE(state);
    EXPECT_TRUE(state->message().contains("folder gone"));
    server.clearKnobs();
    state->retryButton()->click();
    settle(page);
    EXPECT_FALSE(page->root()) << "the retry starts again from the sources";
    EXPECT_FALSE(page->findChild<ui::NasErrorState*>());
}

TEST_F(PhotoFoldersTest, AFileOpensTheViewerOnTheSortedFilesWithTheSourceName) {
    PhotoFoldersPage* page = open();
    openRoot(page, "lib-1");
    page->loadDir(page->listing()->dirs[0].path);
    settle(page);
    page->setSort("name");
    const auto files = page->sortedFiles();
    ASSERT_GE(files.size(), 2u);
    page->tapFile(1);
    // The viewer is looked up without waiting, so tapFile has to open it before it returns. It
    // gets the files in the page's sorted order, with the tapped index pointing into that list.
    auto* viewer = window->findChild<PhotoViewerPage*>();
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->index(), 1);
    EXPECT_EQ(viewer->items()[0].path, files[0].path);
    EXPECT_EQ(viewer->titleText(), "Family");
}

// The files arrive sorted from the worker in the order asked for when the folder was requested; a different order
// chosen while the folder loads still decides what is shown.
TEST_F(PhotoFoldersTest, ASortChosenWhileTheFolderLoadsDecidesTheOrderShown) {
    // Names and times in different orders: files 2, 5, 8 and 11 are the newest, 2 first.
    library([](testserver::PhotoLibrary& l) {
        l.addFolderOfFiles("lib-1", "/photos/family/Mixed", 12);
        // The last nine characters start at the number, so IMG_00002.jpg gives 2. The remainder by
        // 3 sets the shift: files 2, 5, 8 and 11 gain 200'000, files 1, 4, 7 and 10 gain 100'000,
        // the rest nothing. Without the shift the two orders might not differ in the way the test
        // needs.
        for (auto& e : l.items)
            if (e.path.rfind("/photos/family/Mixed/", 0) == 0) e.takenAt += (std::stoi(e.path.substr(e.path.size() - 9, 5)) % 3) * 100'000;
    });
    PhotoFoldersPage* page = open();
    openRoot(page, "lib-1");
    const QString folder = QStringLiteral("/photos/family/Mixed");
    for (const QString& sort : {QStringLiteral("name"), QStringLiteral("time")}) {
        // The opposite order is set before the request and the wanted one while the answer is held
        // back for 300 ms, so the files come back sorted for a choice that no longer holds.
        page->setSort(sort == QLatin1String("name") ? QStringLiteral("time") : QStringLiteral("name"));
        server.addKnob({.pathRegex = "/api/v1/photo/folders", .latencyMs = 300});
        page->loadDir(folder);
        page->setSort(sort);
        settle(page);
        spinFor(400ms);
        server.clearKnobs();
        const std::vector<PhotoItem>& shown = page->model()->files();
        ASSERT_EQ(shown.size(), 12u);
        const std::vector<PhotoItem> expected = page->sortedFiles();
        // Ties the expected list to a known file. Comparing the model only with sortedFiles()
        // would also pass if both were wrong in the same way.
        EXPECT_EQ(expected.front().path.endsWith(sort == QLatin1String("name") ? "IMG_00001.jpg" : "IMG_00002.jpg"), true);
        ASSERT_EQ(shown.size(), expected.size());
        for (size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].id, expected[i].id) << qPrintable(sort) << " at " << i;
    }
}

TEST_F(PhotoFoldersTest, AFolderOfFiveThousandFilesLoadsThumbnailsOnlyForTheCellsInView) {
    library([](testserver::PhotoLibrary& l) { l.addFolderOfFiles("lib-1", "/photos/family/Big", 5000); });
    PhotoFoldersPage* page = open();
    openRoot(page, "lib-1");
    page->loadDir("/photos/family/Big");
    settle(page);
    ui::NasTileGrid* grid = page->grid();
    ASSERT_EQ(page->model()->files().size(), 5000u);
    EXPECT_EQ(page->findChild<QLabel*>("foldersTitle")->text(), "Family  /Big");
    const auto [first, last] = grid->visibleRows();
    EXPECT_EQ(first, 0);
    EXPECT_LT(last, 200);
    // Both ends of visibleRows() count as visible, and the leading rows hold no thumbnail. With
    // one leading row and a last row of 40, rows 1 to 40 would hold 40.
    EXPECT_EQ(grid->heldThumbnails(), last - page->model()->leadingRows() + 1);
    // Waits for the last visible thumbnail before counting requests, as a count taken earlier
    // could be low merely because loading had hardly begun.
    ASSERT_TRUE(spinUntil([&] { return grid->thumbnailLoaded(last); }));
    const int asked = requestsTo("/api/v1/files/thumb");
    EXPECT_LT(asked, 200);

    // Jumps to the end in one step, so the thousands of cells between must not leave thumbnails
    // held.
    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->maximum());
    spinFor(20ms);
    const auto [endFirst, endLast] = grid->visibleRows();
    EXPECT_EQ(endLast, page->model()->rowCount() - 1);
    // No leading row is in view at the end, so every visible row counts here and nothing is
    // subtracted.
    EXPECT_EQ(grid->heldThumbnails(), endLast - endFirst + 1) << "the loads of the cells that left are dropped";
}

}  // namespace
}  // namespace nas::test
