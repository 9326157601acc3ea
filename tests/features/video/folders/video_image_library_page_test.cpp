// The image library page against the stand-in's picture library.
#include "features/video/folders/video_image_library_page.h"
#include "features/video/folders/video_folders_fixture.h"
#include "features/video/folders/video_media_viewer_page.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_core/settings_store.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "shell/shell_back.h"

#include <QScrollBar>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Some tests write the setting keys with lib-pics spelled out, so they only reach the page while
// this id has that value.
const QString kLib = QString::fromLatin1(testserver::kVideoPictureLibraryId);

// Opens the page on the picture library and reads back what it asked the server. Tests act through
// the page's own methods, wait with settled, then compare the last list request with the page's
// state.
class VideoImageLibraryPageTest : public VideoFoldersTest {
protected:
    VideoImageLibraryPage* open(QSize size = QSize(1200, 800)) {
        auto* page = host(new VideoImageLibraryPage(*session, settings.store, kLib, QStringLiteral("Pictures"), true, nullptr, &images), size);
        // Also waits for a folder request, which is never sent out of folder mode. Tests that
        // switch folder mode off therefore call host themselves instead of this.
        EXPECT_TRUE(spinUntil([&] { return !page->loading() && !page->foldersLoading() && !queriesOf("/api/v1/video/image/folders").empty(); }));
        return page;
    }
    bool settled(VideoImageLibraryPage* page) {
        // True at once when nothing is loading, so it is only meaningful after a call that has
        // already started its load.
        return spinUntil([&] { return !page->loading() && !page->loadingMore() && !page->foldersLoading(); });
    }
    // Needs at least one list request to have been recorded, since back() on an empty list is
    // undefined.
    QUrlQuery lastList() const { return queriesOf("/api/v1/video/list").back(); }
};

// Checks the first request parameter by parameter, then goes one folder down and up again to see
// the path, the stored choice and the back handler follow.
TEST_F(VideoImageLibraryPageTest, FirstLoadListsTheRootFolderExactlyWithTheFoldersAbove) {
    auto* page = open();
    const QUrlQuery first = queriesOf("/api/v1/video/list").front();
    EXPECT_EQ(first.queryItemValue("libraryId", QUrl::FullyDecoded), kLib);
    EXPECT_EQ(first.queryItemValue("limit", QUrl::FullyDecoded), "60");
    EXPECT_EQ(first.queryItemValue("sortBy", QUrl::FullyDecoded), "name");
    EXPECT_EQ(first.queryItemValue("sortOrder", QUrl::FullyDecoded), "asc");
    EXPECT_EQ(first.queryItemValue("folderMode", QUrl::FullyDecoded), "exact");
    EXPECT_FALSE(first.hasQueryItem("folderPath")) << "the root is sent as no folder";
    EXPECT_FALSE(first.hasQueryItem("letter"));
    EXPECT_FALSE(first.hasQueryItem("cursor"));
    EXPECT_EQ(page->folders().size(), 4u) << "the four years";
    EXPECT_FALSE(page->parentPath().has_value());
    EXPECT_FALSE(page->backScope()->isActive()) << "no back handler at the root";
    // A picture directly in /pictures has two slashes in its path; one from a year folder would
    // have three, so this proves that no subfolder items are mixed in.
    for (const VideoItem& item : page->items()) EXPECT_EQ(item.path.count(u'/'), 2) << item.path.toStdString();

    // The second of the four year folders, 2022.
    page->_enterFolder(page->folders()[1].path);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(lastList().queryItemValue("folderPath", QUrl::FullyDecoded), "/pictures/2022");
    EXPECT_EQ(settings.store.getString(page->_k("folderPath")), "/pictures/2022");
    EXPECT_EQ(page->parentPath(), "/pictures");
    EXPECT_TRUE(page->backScope()->isActive());
    // One segment for the root and one for the year.
    EXPECT_EQ(page->segments().size(), 2u);
    page->_goUp();
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(page->folderPath(), "/pictures");
}

TEST_F(VideoImageLibraryPageTest, SearchLooksThroughTheSubtreeWithoutFoldersAndClearingReturnsToExact) {
    auto* page = open();
    page->_enterFolder(QStringLiteral("/pictures/2021"));
    ASSERT_TRUE(settled(page));
    // Counted before the search starts, so that any folder request it caused would show.
    const size_t folderAsks = queriesOf("/api/v1/video/image/folders").size();
    // The surrounding spaces must be gone from both search() and the request.
    page->searchText()->setText(QStringLiteral("  amberfell "));
    // Waits for the search text as well as for loading, because the typed text need not take
    // effect at once and the page is idle until it does.
    ASSERT_TRUE(spinUntil([&] { return page->search() == QStringLiteral("amberfell") && !page->loading(); }));
    ASSERT_TRUE(settled(page));
    const QUrlQuery searching = lastList();
    EXPECT_EQ(searching.queryItemValue("q", QUrl::FullyDecoded), "amberfell");
    EXPECT_EQ(searching.queryItemValue("folderMode", QUrl::FullyDecoded), "subtree");
    // The search stays below the open folder; it changes the mode to subtree but doesn't go back
    // to the root.
    EXPECT_EQ(searching.queryItemValue("folderPath", QUrl::FullyDecoded), "/pictures/2021");
    EXPECT_TRUE(page->folders().empty());
    EXPECT_EQ(queriesOf("/api/v1/video/image/folders").size(), folderAsks) << "no folder request while searching";
    EXPECT_FALSE(page->canvas()->content().showFolders);

    page->searchText()->setText(QString());
    ASSERT_TRUE(spinUntil([&] { return page->search().isEmpty() && !page->loading(); }));
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(lastList().queryItemValue("folderMode", QUrl::FullyDecoded), "exact");
    EXPECT_FALSE(lastList().hasQueryItem("q"));
}

// Leaving folder mode from inside a folder must drop the path from the request and from the
// settings, or turning the mode on again would start in the old folder.
TEST_F(VideoImageLibraryPageTest, FolderModeOffForgetsTheFolderAndSendsNoMode) {
    auto* page = open();
    page->_enterFolder(QStringLiteral("/pictures/2023"));
    ASSERT_TRUE(settled(page));
    page->toggleFolderMode();
    ASSERT_TRUE(settled(page));
    EXPECT_FALSE(page->folderMode());
    EXPECT_EQ(settings.store.getBool(page->_k("folderMode")), false);
    EXPECT_EQ(settings.store.getString(page->_k("folderPath")), QString());
    EXPECT_FALSE(lastList().hasQueryItem("folderMode"));
    EXPECT_FALSE(lastList().hasQueryItem("folderPath"));
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("videoMediaUp")), nullptr) << "no up button out of folder mode";
    EXPECT_TRUE(page->folders().empty());
}

TEST_F(VideoImageLibraryPageTest, LetterStaysInForceAfterASortAwayFromNameAndAllClearsIt) {
    auto* page = open();
    page->_openLetterSheet();
    auto* sheet = window->findChild<ui::NasActionSheet*>(QStringLiteral("videoMediaLetterSheet"));
    ASSERT_NE(sheet, nullptr);
    // 1 row for all, 26 letters and 1 for # make 28, so index 27 is the # row.
    ASSERT_EQ(sheet->rowCount(), 28u) << "all, A to Z and #";
    sheet->choose(27);
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(lastList().queryItemValue("letter", QUrl::FullyDecoded), "#");
    // The # group holds titles that begin with a digit.
    for (const VideoItem& item : page->items()) EXPECT_TRUE(item.title.front().isDigit()) << item.title.toStdString();

    // The letter button belongs to sorting by name. Sorting by another field hides it, yet the
    // filter must stay in the request.
    page->_setSort(QStringLiteral("takenTime"), QStringLiteral("desc"));
    ASSERT_TRUE(settled(page));
    EXPECT_EQ(lastList().queryItemValue("letter", QUrl::FullyDecoded), "#") << "kept although its button is hidden";
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("videoMediaLetter")), nullptr);
    EXPECT_EQ(settings.store.getString(page->_k("sortBy")), "takenTime");

    // An empty letter stands for all: it is left out of the request and stored as an empty string.
    page->_setLetter(QString());
    ASSERT_TRUE(settled(page));
    EXPECT_FALSE(lastList().hasQueryItem("letter"));
    EXPECT_EQ(settings.store.getString(page->_k("letter")), QString());
}

TEST_F(VideoImageLibraryPageTest, StoredChoicesAreReadBackAndMistypedOnesReadAsDefaults) {
    runTask(settings.store.setBool(QStringLiteral("video.image.lib-pics.waterfall"), true));
    runTask(settings.store.setBool(QStringLiteral("video.image.lib-pics.showName"), false));
    // A number stored where text is expected, and below it a text where a yes or no is expected.
    // Both must read as the defaults, name and true, without disturbing the two valid choices.
    runTask(settings.store.setString(QStringLiteral("video.image.lib-pics.sortBy"), Json(42)));
    runTask(settings.store.setString(QStringLiteral("video.image.lib-pics.folderMode"), "yes"));
    auto* page = open();
    EXPECT_TRUE(page->waterfall());
    EXPECT_FALSE(page->showName());
    EXPECT_EQ(page->sortBy(), "name");
    EXPECT_TRUE(page->folderMode());
    EXPECT_TRUE(page->canvas()->content().waterfall);
}

// With a window 2600 px high the first 60 items leave room, so the page has to fetch more by
// itself; no scroll event will ever ask for them.
TEST_F(VideoImageLibraryPageTest, ItemsThatDoNotFillTheViewBringTheNextPageWithoutAScroll) {
    runTask(settings.store.setBool(QStringLiteral("video.image.lib-pics.folderMode"), false));
    runTask(settings.store.setBool(QStringLiteral("video.image.lib-pics.showName"), false));
    // Tall enough for two pages of small tiles.
    auto* page = host(new VideoImageLibraryPage(*session, settings.store, kLib, QStringLiteral("Pictures"), true, nullptr, &images),
                      QSize(1200, 2600));
    // Two full pages of 60. The second request carries the cursor 60, the number of items already
    // held.
    ASSERT_TRUE(spinUntil([&] { return page->items().size() >= 120; }));
    const auto lists = queriesOf("/api/v1/video/list");
    ASSERT_GE(lists.size(), 2u);
    EXPECT_EQ(lists[1].queryItemValue("cursor", QUrl::FullyDecoded), "60");
    // Still at the top, so the second page can't have come from scrolling.
    EXPECT_EQ(page->canvas()->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(queriesOf("/api/v1/video/image/folders").empty()) << "no folders out of folder mode";
}

TEST_F(VideoImageLibraryPageTest, AnOlderFolderAnswerNeverReplacesANewerOne) {
    auto* page = open();
    const size_t folderAsks = queriesOf("/api/v1/video/image/folders").size();
    // The first folder's items come late, after those of the folder entered next.
    server.addKnob({.pathRegex = "/api/v1/video/list", .latencyMs = 700, .times = 1});
    page->_enterFolder(QStringLiteral("/pictures/2021"));
    // Gives the first request time to reach the server and use up the delay; otherwise the second
    // folder might get it instead.
    spinFor(std::chrono::milliseconds(50));
    page->_enterFolder(QStringLiteral("/pictures/2024"));
    ASSERT_TRUE(spinUntil([&] { return queriesOf("/api/v1/video/image/folders").size() > folderAsks; }));
    ASSERT_TRUE(settled(page));
    // Longer than the 700 ms delay, so the late answer has arrived by the time the checks run.
    // Without this wait they could pass before it had a chance to do harm.
    spinFor(std::chrono::milliseconds(900));
    // One more folder request in total, for /pictures/2024. Folders are asked for after the items'
    // answer, so a stale answer that was still acted on would add a second.
    EXPECT_EQ(queriesOf("/api/v1/video/image/folders").size(), folderAsks + 1) << "the stale answer starts no folder load";
    EXPECT_EQ(page->folderPath(), "/pictures/2024");
    ASSERT_FALSE(page->items().empty());
    for (const VideoItem& item : page->items()) EXPECT_TRUE(item.path.startsWith(QStringLiteral("/pictures/2024/"))) << item.path.toStdString();
}

TEST_F(VideoImageLibraryPageTest, ALibraryWithNothingShowsOnlyTheEmptyState) {
    // Both answers are set before the page opens and without a number of uses, so every load finds
    // the library empty. The folders must be empty too, or there would still be tiles to show.
    server.addKnob({.pathRegex = "/api/v1/video/list", .status = 200, .body = R"({"items":[],"nextCursor":null})"});
    server.addKnob({.pathRegex = "/api/v1/video/image/folders", .status = 200,
                    .body = R"({"path":"/pictures","parentPath":null,"segments":[],"folders":[],"selfCount":0,"selfImageCount":0,"selfVideoCount":0,"hasSubFolders":false})"});
    auto* page = open();
    EXPECT_TRUE(window->findChild<QWidget*>(QStringLiteral("videoImageLibraryEmpty"))->isVisible());
    EXPECT_FALSE(page->canvas()->isVisible());
}

// The two loads fail differently: a folder failure is quiet and leaves the old folders, while a
// failed first page of items puts up the error block with the server's message.
TEST_F(VideoImageLibraryPageTest, AFailedLoadShowsTheErrorAndAFailedFolderLoadKeepsTheFolders) {
    auto* page = open();
    const size_t folders = page->folders().size();
    server.addKnob({.pathRegex = "/api/v1/video/image/folders", .status = 500, .body = R"({"code":"BOOM","message":"folders down"})"});
    runTask(page->_loadFolders());
    EXPECT_EQ(page->folders().size(), folders);
    EXPECT_FALSE(page->foldersLoading());
    server.addKnob({.pathRegex = "/api/v1/video/list", .status = 500, .body = R"({"code":"BOOM","message":"list down"})"});
    runTask(page->_load(true));
    ASSERT_TRUE(page->error().has_value());
    EXPECT_TRUE(page->error()->contains(QStringLiteral("list down")));
    EXPECT_NE(window->findChild<QWidget*>(QStringLiteral("videoImageLibraryError")), nullptr);
}

// A further page that fails leaves the items shown in place, and is asked again once the page is shown again.
TEST_F(VideoImageLibraryPageTest, AFailedFurtherPageKeepsTheItemsAndIsAskedAgainWhenShownAgain) {
    runTask(settings.store.setBool(QStringLiteral("video.image.lib-pics.folderMode"), false));
    auto* page = host(new VideoImageLibraryPage(*session, settings.store, kLib, QStringLiteral("Pictures"), true, nullptr, &images));
    ASSERT_TRUE(settled(page));
    // Without a further page to ask for, the rest of the test would prove nothing.
    ASSERT_TRUE(page->nextCursor());
    const std::size_t shown = page->items().size();
    server.addKnob({.pathRegex = "/api/v1/video/list", .status = 500, .body = R"({"code":"BOOM","message":"list down"})"});
    // Asks for the next page rather than a fresh list, so the failure must not reach error() or
    // hide the canvas.
    runTask(page->_load(false, true));
    EXPECT_FALSE(page->error());
    EXPECT_EQ(page->items().size(), shown);
    EXPECT_TRUE(page->canvas()->isVisible());
    EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("videoImageLibraryError")), nullptr);
    const std::size_t asked = queriesOf("/api/v1/video/list").size();
    QScrollBar* bar = page->canvas()->verticalScrollBar();
    // Reaching the bottom would normally ask for the next page. After a failure it must not, or
    // each scroll would send another request that fails.
    bar->setValue(bar->maximum());
    spinFor(std::chrono::milliseconds(50));
    EXPECT_EQ(queriesOf("/api/v1/video/list").size(), asked) << "asked again at every scroll while it fails";

    // The server is mended before the window is hidden, so the one retry on showing can succeed.
    server.clearKnobs();
    window->hide();
    spinFor(std::chrono::milliseconds(50));  // the page sees itself hidden on the turn after
    window->show();
    ASSERT_TRUE(spinUntil([&] { return page->items().size() > shown; }));
    EXPECT_FALSE(page->error());
}

// The suggested name is checked through the save dialog's recorded request, which is made before
// the user answers.
TEST_F(VideoImageLibraryPageTest, ADownloadNameFromTheServerIsMadeAPlainFileName) {
    auto* page = open();
    VideoItem hostile = page->items().front();
    // Everything up to the last slash is dropped and the control character becomes an underscore,
    // which leaves _passwd.
    hostile.fileTitle = QStringLiteral("../../etc/\x01passwd");
    dialogs->saveAnswers.push_back(std::nullopt);  // the user cancels: nothing is fetched
    runTask(page->_downloadItem(hostile));
    ASSERT_EQ(dialogs->saveRequests.size(), 1u);
    EXPECT_EQ(dialogs->saveRequests[0].suggestedName, QStringLiteral("_passwd"));
}

TEST_F(VideoImageLibraryPageTest, WhatTheViewerDeletedLeavesTheListWithoutAReload) {
    auto* page = open();
    // The list may hold videos as well, so the first image is looked up rather than assumed to be
    // at the front.
    const auto picture = std::find_if(page->items().begin(), page->items().end(), [](const VideoItem& i) { return i.mediaType == "image"; });
    ASSERT_NE(picture, page->items().end());
    // Copied now, because the iterator is no longer valid once the item has been removed from the
    // list.
    const QString id = picture->id;
    const int index = int(picture - page->items().begin());
    const size_t lists = queriesOf("/api/v1/video/list").size();
    // Run detached, since the test has to act in the viewer while this call may still be in
    // progress. The same goes for the deletion below, which waits for its question to be answered.
    runDetached(page->_openItem(index));
    VideoMediaViewerPage* viewer = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (viewer = window->findChild<VideoMediaViewerPage*>()) != nullptr; }));
    EXPECT_EQ(viewer->index(), index);
    EXPECT_EQ(viewer->count(), int(page->items().size())) << "over every loaded item";
    runDetached(viewer->_delete());
    ui::NasConfirmDialog* question = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (question = window->findChild<ui::NasConfirmDialog*>()) != nullptr; }));
    question->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return std::none_of(page->items().begin(), page->items().end(), [&](const VideoItem& i) { return i.id == id; }); }));
    // The item left the list through what the viewer reported; the number of list requests is the
    // same as before it opened.
    EXPECT_EQ(queriesOf("/api/v1/video/list").size(), lists);
}

}  // namespace
}  // namespace nas::test
