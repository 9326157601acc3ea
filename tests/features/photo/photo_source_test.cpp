// The photo sources page: adding through the folder picker, conflicts, removing, scans, the scan policy and
// uploads from this computer.
#include "features/photo/photo_source_page.h"
#include "features/photo/shared/folder_picker.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_core/detached_task.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "photo_page_fixture.h"
#include "support/server_words.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace nas::test {
namespace {

// Drives the photo sources page against the test server and checks the requests it sends, the
// snack messages it shows and the state it keeps. open() returns a page that has both its
// libraries and its policy. An action that stops for a dialog is started detached, so that the
// test can go on to answer it; one that needs no further answer is run to its end. Knobs make the
// server slow or failing, and those that would disturb the first load are added after open().
class PhotoSourceTest : public PhotoPageTest {
protected:
    PhotoSourcePage* open() {
        auto* page = host(new PhotoSourcePage(context()));
        EXPECT_TRUE(spinUntil([&] { return !page->loading() && page->policy().has_value(); }));
        return page;
    }
    // Answers the folder picker that `add` opens with `path`.
    void pickFolder(const QString& path) {
        // Needs add() to be running already, since that is what opens the dialog. The picker has
        // to finish its own first load before another path is loaded and submitted. A failed
        // ASSERT leaves this helper but not the test that called it.
        FolderPickerDialog* d = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (d = openDialog<FolderPickerDialog>()) && !d->loading(); }));
        d->load(path);
        ASSERT_TRUE(spinUntil([&] { return !d->loading(); }));
        d->submit();
    }
    QStringList libraryIds(const PhotoSourcePage* page) {
        QStringList ids;
        for (const auto& l : page->libraries()) ids << l.id;
        return ids;
    }
};

TEST_F(PhotoSourceTest, ListsLibrariesWithTheirStateAndTheAddCardLast) {
    // Added before the page opens, so it arrives with the first load.
    library([](testserver::PhotoLibrary& l) { l.libraries.push_back({"lib-blank", "Old disk", "  "}); });
    PhotoSourcePage* page = open();
    EXPECT_EQ(libraryIds(page), (QStringList{"lib-1", "lib-2", "lib-blank"}));
    auto* blank = page->findChild<QWidget*>("sourceCard:lib-blank");
    EXPECT_EQ(blank->findChild<QLabel*>("sourceName")->text(), "Old disk");
    // A card normally shows the library's path. The one whose last member is blank falls back to
    // "Old disk".
    EXPECT_EQ(page->findChild<QWidget*>("sourceCard:lib-1")->findChild<QLabel*>("sourceName")->text(), "/photos/family");
    EXPECT_TRUE(page->findChild<QWidget*>("sourceAdd"));
    auto* verify = page->findChild<ui::NasDropdown*>("policyVerify");
    EXPECT_EQ(verify->currentValue()->toLongLong(), 24);
}

TEST_F(PhotoSourceTest, AddingCreatesTheLibraryAndScansIt) {
    PhotoSourcePage* page = open();
    // add() waits for the picker, and pickFolder() answers it from here; running add() to its end
    // at this point would never reach that answer.
    runDetached(page->add());
    pickFolder(QStringLiteral("/data/Camera"));
    // The scan follows the creation, so once it has been counted the body sent to create the
    // library is there to read. The name "Camera" is the last part of the chosen path.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/scan") == 1; }));
    EXPECT_EQ(lastBody("/api/v1/photo/libraries"), (Json{{"name", "Camera"}, {"path", "/data/Camera"}}));
    ASSERT_TRUE(spinUntil([&] { return !page->busy() && !page->loading(); }));
    EXPECT_TRUE(libraryIds(page).contains("lib-added-1"));
    // The scan is limited to the new library, under the id that the server gave it.
    EXPECT_EQ(lastBody("/api/v1/photo/scan"), (Json{{"libraryId", "lib-added-1"}, {"force", true}}));
    EXPECT_TRUE(waitSnack("Scan finished: 0 added, 0 skipped"));
}

TEST_F(PhotoSourceTest, AFolderThatIsAlreadyALibraryIsToldAsSuch) {
    // A case without a knob leaves the answer to the server itself, which already has
    // /photos/family as lib-1.
    struct Case {
        const char* name;
        std::optional<testserver::RouteKnob> knob;
        QString snack;
    };
    // Status 409 or the word UNIQUE in the error marks a folder that is already a source. The last
    // case has the digits 409 in its message but status 400, and must show the server's own words.
    const Case cases[] = {
        {"stand-in conflict", std::nullopt, "This folder is already a source"},
        {"409 without UNIQUE", testserver::RouteKnob{.pathRegex = "/api/v1/photo/libraries", .method = "POST", .status = 409,
                                                       .body = R"({"code":"CONFLICT","message":"taken"})"},
         "This folder is already a source"},
        {"UNIQUE in a 500", testserver::RouteKnob{.pathRegex = "/api/v1/photo/libraries", .method = "POST", .status = 500,
                                                    .body = R"({"code":"DB","message":"UNIQUE constraint failed"})"},
         "This folder is already a source"},
        {"409 only in the text", testserver::RouteKnob{.pathRegex = "/api/v1/photo/libraries", .method = "POST", .status = 400,
                                                         .body = R"({"code":"BAD","message":"quota 409 reached"})"},
         toldByServer(400, "quota 409 reached")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The knob of the previous case goes first, so the page loads normally; the new one is
        // added after that and answers the POST that creates the library.
        server.clearKnobs();
        PhotoSourcePage* page = open();
        if (c.knob) server.addKnob(*c.knob);
        runDetached(page->add());
        pickFolder(QStringLiteral("/photos/family"));
        EXPECT_TRUE(waitSnack(c.snack));
    }
    // None of the four refused folders may lead to a scan.
    EXPECT_EQ(requestsTo("/api/v1/photo/scan"), 0);
}

TEST_F(PhotoSourceTest, RemovingAsksFirst) {
    PhotoSourcePage* page = open();
    click(page->findChild<QWidget*>("sourceCard:lib-2"), "sourceRemove");
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    // Clicking the button does not remove anything by itself: the request goes out after the
    // confirmation, and then lib-2 is gone from the list.
    EXPECT_TRUE(spinUntil([&] { return libraryIds(page) == QStringList{"lib-1"}; })) << "the list is read again";
    EXPECT_EQ(requestsTo("/api/v1/photo/libraries/remove"), 1);
    EXPECT_EQ(lastBody("/api/v1/photo/libraries/remove"), (Json{{"id", "lib-2"}}));
}

TEST_F(PhotoSourceTest, ScansReportTheirResultOrFailureAndOnlyOneRunsAtATime) {
    PhotoSourcePage* page = open();
    // The delay of 300 ms keeps the first scan running while the second is asked for. The second
    // returns without a request, which the count of 1 below shows.
    server.addKnob({.pathRegex = "/api/v1/photo/scan", .latencyMs = 300});
    runDetached(page->scan(std::nullopt));
    runDetached(page->scan(std::nullopt));
    EXPECT_TRUE(page->busy());
    EXPECT_FALSE(page->findChild<QAbstractButton*>("sourceScanAll")->isEnabled());
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
    EXPECT_EQ(requestsTo("/api/v1/photo/scan"), 1);
    // A scan of everything sends no libraryId, just the force flag.
    EXPECT_EQ(lastBody("/api/v1/photo/scan"), (Json{{"force", true}}));
    // The library has nothing new to find, so the number skipped equals the number of its photos.
    const qint64 images = library([](testserver::PhotoLibrary& l) { return qint64(l.items.size()); });
    EXPECT_TRUE(waitSnack(QStringLiteral("Scan finished: 0 added, %1 skipped").arg(images)));

    server.clearKnobs();
    page = open();
    server.addKnob({.pathRegex = "/api/v1/photo/scan", .status = 500, .body = R"({"code":"internal","message":"scanner offline"})"});
    click(page->findChild<QWidget*>("sourceCard:lib-1"), "sourceScan");
    EXPECT_TRUE(waitSnack(toldByServer(500, "scanner offline")));
}

TEST_F(PhotoSourceTest, PolicyChangesSendOnlyTheChangedKey) {
    PhotoSourcePage* page = open();
    page->findChild<PhotoSwitch*>("policyAutoWatch")->click();
    // Reading and saving use the same path: opening the page made the first request, so the save
    // is the second.
    ASSERT_TRUE(spinUntil([&] { return !page->busy() && requestsTo("/api/v1/photo/scan-policy") >= 2; }));
    EXPECT_EQ(lastBody("/api/v1/photo/scan-policy"), (Json{{"autoWatch", false}}));
    EXPECT_FALSE(page->policy()->autoWatch);

    // Changed behind the page's back. After saving another key the page must show 12, so it takes
    // over the server's policy and not just the key it sent.
    photoState([](testserver::photo::PhotoState& s) { s.verifyHours = 12; });
    runTask(page->savePolicy({.skipHidden = false}));
    EXPECT_EQ(lastBody("/api/v1/photo/scan-policy"), (Json{{"skipHidden", false}}));
    EXPECT_EQ(page->policy()->verifyHours, 12);
    EXPECT_EQ(page->findChild<ui::NasDropdown*>("policyVerify")->currentValue()->toLongLong(), 6) << "a value off the list shows as 6";

    // Limited to POST, so it hits saving and not reading. The refused 168 must leave the page at
    // 12.
    server.addKnob({.pathRegex = "/api/v1/photo/scan-policy", .method = "POST", .status = 400, .body = R"({"code":"BAD","message":"nope"})"});
    runTask(page->savePolicy({.verifyHours = 168}));
    EXPECT_TRUE(waitSnack("Could not save the scan policy: " + toldByServer(400, "nope")));
    EXPECT_EQ(page->policy()->verifyHours, 12);
}

TEST_F(PhotoSourceTest, UploadsStreamEachFileAndCountWhatFailed) {
    QTemporaryDir dir;
    for (const char* name : {"one.jpg", "two.png"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, 'p'));
    }
    PhotoSourcePage* page = open();
    // Queued before the upload asks for files. The file that does not exist sits in the middle, so
    // two.png shows that a failure does not stop the rest.
    dialogs->fileAnswers.push_back({dir.filePath("one.jpg"), dir.filePath("missing.jpg"), dir.filePath("two.png")});
    runTask(page->uploadPhotos());
    EXPECT_TRUE(waitSnack("Uploaded 2, failed 1"));
    const auto uploads = requestsMatching("/api/v1/photo/upload");
    // The file that cannot be read causes no request: three chosen, two sent, one counted as
    // failed.
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[0].target, "/api/v1/photo/upload?libraryId=lib-1&fileName=one.jpg");
    EXPECT_EQ(uploads[1].target, "/api/v1/photo/upload?libraryId=lib-1&fileName=two.png");
    EXPECT_EQ(uploads[0].body.size(), 1000u);
    // The file dialog was asked for several files at once.
    EXPECT_FALSE(dialogs->fileRequests.back().single);
}

TEST_F(PhotoSourceTest, WithoutALibraryUploadsAreRefusedBeforeAnyDialog) {
    // Emptied before the page opens, so the page starts out without a source.
    library([](testserver::PhotoLibrary& l) { l.libraries.clear(); });
    PhotoSourcePage* page = open();
    EXPECT_TRUE(page->libraries().empty());
    runTask(page->uploadPhotos());
    EXPECT_TRUE(waitSnack("Add a source before uploading"));
    // No file dialog was requested, so the check comes before it and nobody picks files in vain.
    EXPECT_TRUE(dialogs->fileRequests.empty());
}

TEST(PhotoSourceNames, LibraryNamesAndShownIntervals) {
    // The name is what follows the last slash. After a trailing slash nothing is left, and the
    // whole path serves as the name.
    EXPECT_EQ(PhotoSourcePage::libraryNameOf("/volume1/photos"), "photos");
    EXPECT_EQ(PhotoSourcePage::libraryNameOf("/volume1/photos/"), "/volume1/photos/");
    // Intervals on the list show as they are, 0 included; others such as 12 and -1 show as 6.
    for (const auto& [stored, shown] : {std::pair{0, 0}, std::pair{1, 1}, std::pair{12, 6}, std::pair{168, 168}, std::pair{-1, 6}})
        EXPECT_EQ(PhotoSourcePage::shownInterval(stored), shown) << stored;
}

}  // namespace
}  // namespace nas::test
