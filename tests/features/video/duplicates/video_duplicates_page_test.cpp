// The duplicates page against the stand-in: the first load after the libraries with the stored exclusions, the
// library choice, the default choice, and deletion through a task (trash or not, a failed poll, no task id).
#include "features/video/detail/video_detail_fixture.h"
#include "features/video/duplicates/video_delete_progress_dialog.h"
#include "features/video/duplicates/video_duplicate_card.h"
#include "features/video/duplicates/video_duplicates_page.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "support/painted_text.h"
#include "support/wrapped_label.h"
#include "testserver/data/video_picture_library.h"

#include <QCheckBox>
#include <QLabel>
#include <QTest>

namespace nas::test {
namespace {

// Pins the page's pure helpers without a window or server. The card width is what remains after a
// 12 px gap at both edges and between columns: at 1000 px, three columns leave 1000 - 4 * 12 =
// 952, so 952 / 3 each.
TEST(VideoDuplicateCards, GridArtAndFacts) {
    struct Grid {
        double width;
        int columns;
        double cardWidth;
    };
    // The widths sit on the edges of the rule. 599 and 600 lie on either side of the narrow/wide
    // switch: the narrow rule would give 600 px three columns, (600 - 24) / 192 = 3, but the wide
    // one gives (600 - 24) / 276, rounded down to 2. 100 px would round to 0 and is raised to 1;
    // 10000 px would give 36 and is held at 12.
    for (const Grid& g : {Grid{599, 2, (599 - 36) / 2.0}, Grid{600, 2, (600 - 36) / 2.0}, Grid{1000, 3, (1000 - 48) / 3.0},
                          Grid{100, 1, 76}, Grid{10000, 12, (10000 - 13 * 12) / 12.0}}) {
        const DuplicateGridMetrics metrics = duplicateGridMetrics(g.width);
        EXPECT_EQ(metrics.columns, g.columns) << g.width;
        EXPECT_DOUBLE_EQ(metrics.cardWidth, g.cardWidth) << g.width;
    }
    EXPECT_EQ(duplicateGridMetrics(599).columns, 2) << "narrow: 120 px base, (599 - 24) / 192";
    EXPECT_EQ(duplicateGridMetrics(700).columns, 2) << "wide: 176 px base, (700 - 24) / 276";

    VideoDuplicateItem item;
    item.id = QStringLiteral("a b");
    item.size = 1024;
    // Without art the poster route is used and the requested size is dropped. The space in the id
    // must arrive percent-encoded in both routes.
    EXPECT_EQ(duplicateArtUrl(QStringLiteral("http://h"), item, 300), QStringLiteral("http://h/api/v1/video/poster?id=a%20b"));
    item.hasArt = true;
    EXPECT_EQ(duplicateArtUrl(QStringLiteral("http://h"), item, 300), QStringLiteral("http://h/api/v1/video/art?id=a%20b&kind=fanart&size=300"));
    // Size 0 means no size parameter at all, rather than size=0.
    EXPECT_EQ(duplicateArtUrl(QStringLiteral("http://h"), item, 0), QStringLiteral("http://h/api/v1/video/art?id=a%20b&kind=fanart"));
    EXPECT_TRUE(duplicateFactsLine(item).endsWith(tr(QStringLiteral("common.unknown")))) << "no dimensions";
    item.width = 1920;
    item.height = 1080;
    item.code = QStringLiteral("ABC-1");
    item.part = QStringLiteral("cd2");
    // The code and the part are appended only when set, and the part is shown in capitals: cd2
    // becomes CD2.
    EXPECT_TRUE(duplicateFactsLine(item).endsWith(QStringLiteral(" · 1920×1080 · ABC-1 · CD2"))) << duplicateFactsLine(item).toStdString();
}

// Opens the page over the base fixture's session and drives its deletion dialog. Tests that need
// stored settings or another window size must set them before openPage, which builds the page,
// copies the window's size and waits for the first load.
class VideoDuplicatesPageTest : public VideoDetailPageTest {
protected:
    VideoDuplicatesPage* page = nullptr;

    VideoDuplicatesPage* openPage() {
        page = new VideoDuplicatesPage(*session, settings.store, window.get(), &images);
        page->setDeleteTiming({std::chrono::milliseconds(20), std::chrono::seconds(60)});
        page->resize(window->size());
        page->show();
        // EXPECT rather than ASSERT, because a fatal gtest check can't be used in a function that
        // returns a value.
        EXPECT_TRUE(spinUntil([&] { return !page->loading(); }));
        return page;
    }
    std::vector<testserver::RecordedRequest> duplicateRequests() const { return requestsTo("GET", "/api/v1/video/duplicates"); }
    // Waits for a visible confirmation and returns null if none appears in time. The visibility
    // check matters on a second deletion, when the closed dialog of the first may still be a child
    // of the window. The dialog and its confirm button share one object name, so the type in the
    // lookup tells them apart.
    ui::NasTitledDialog* confirmDialog() {
        ui::NasTitledDialog* open = nullptr;
        spinUntil([&] {
            for (auto* d : window->findChildren<ui::NasTitledDialog*>(QStringLiteral("dupDeleteConfirm")))
                if (d->isVisible()) open = d;
            return open != nullptr;
        });
        return open;
    }
    // Selects `ids`, confirms the deletion with the trash box as given, and waits until the page is done.
    void deleteWithTrash(const QStringList& ids, bool trash) {
        for (const QString& id : ids) page->toggle(id);
        // A QCoro task starts running at once, so this call already brings up the question. The
        // task is held rather than awaited here, because it can't finish until the lines below
        // answer the dialog.
        QCoro::Task<void> deleting = page->deleteSelected();
        ui::NasTitledDialog* dialog = confirmDialog();
        // A failed ASSERT leaves only this helper, not the test that called it, so the caller's
        // later checks still run.
        ASSERT_NE(dialog, nullptr);
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("dupToTrash"));
        EXPECT_TRUE(box->isChecked()) << "the trash is the default";
        EXPECT_EQ(dialog->findChild<ui::NasButton*>(QStringLiteral("dupDeleteConfirm"))->tone(), ui::NasButton::Tone::destructive);
        box->setChecked(trash);
        // Read after the box is set, so this also proves that the hint follows the box and isn't
        // fixed when the dialog is built.
        EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("dupTrashHint"))->text(),
                  tr(QLatin1String(trash ? "video.dup.toTrashHint" : "video.dup.permanentHint")));
        dialog->accept();
        // The running state has to be caught between accepting and awaiting: once runTask returns,
        // the page is idle again and the progress dialog can no longer be checked.
        ASSERT_TRUE(spinUntil([&] { return page->deleting(); }));
        EXPECT_NE(window->findChild<VideoDeleteProgressDialog*>(), nullptr) << "progress shows while the task runs";
        runTask(std::move(deleting));
        EXPECT_FALSE(page->deleting());
    }
};

TEST_F(VideoDuplicatesPageTest, TheFirstLoadFollowsTheLibrariesAndCarriesTheStoredExclusions) {
    // Loaded before the page exists, because the exclusions must already be part of its first
    // request.
    settings.loadFrom(R"({"guide.seen.v1":true,"video.dup.excludedActors":{"Momo Amanattou":"Momo Amanattou"}})");
    openPage();
    // Exactly one request: a first load without the exclusions, followed by a corrected one, would
    // fail here. It also guarantees that the search for the duplicates request below finds
    // something.
    ASSERT_EQ(duplicateRequests().size(), 1u);
    const auto& requests = server.requests();
    const auto libraries = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.target == "/api/v1/video/libraries"; });
    // The duplicates target carries a query, so only its start is compared, while the libraries
    // target is matched whole. The recorded requests are in order of arrival, so comparing the two
    // iterators compares times; a missing libraries request gives end() and fails the check.
    const auto duplicates = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.target.rfind("/api/v1/video/duplicates", 0) == 0; });
    EXPECT_LT(libraries, duplicates) << "the library list is asked first";
    // The match stops before the space in the name, so it doesn't depend on how the space is
    // encoded.
    EXPECT_NE(duplicates->target.find("excludeActors=Momo"), std::string::npos) << duplicates->target;
    EXPECT_FALSE(page->libraries().empty());
    ASSERT_TRUE(page->result().has_value());
    for (const auto& group : page->result()->groups) EXPECT_NE(group.title, QStringLiteral("Copies of equal size")) << "its other copy is hidden";
    // What each group was matched by reads in words, never as the server's key.
    const QList<QLabel*> keys = page->findChildren<QLabel*>(QStringLiteral("dupKey"));
    ASSERT_FALSE(keys.isEmpty());
    const QStringList words{tr(QStringLiteral("video.dup.key.title")), tr(QStringLiteral("video.dup.key.code")), tr(QStringLiteral("video.dup.key.size"))};
    for (const QLabel* key : keys) EXPECT_TRUE(words.contains(key->text())) << key->text().toStdString();

    page->autoSelect();
    // The lists are compared in order, so this fixes the order of the selection as well as its
    // members.
    EXPECT_EQ(page->selected(), (QStringList{"dup-a3", "dup-a4", "dup-c1", "dup-c3"}))
        << "a cracked and a taller plain copy stay; each part keeps its best; the plain film copies are not weighed";
    auto* remove = page->findChild<ui::NasButton*>(QStringLiteral("dupDelete"));
    ASSERT_NE(remove, nullptr);
    EXPECT_EQ(remove->text(), tr(QStringLiteral("video.dup.deleteSelected"), {{QStringLiteral("count"), QStringLiteral("4")}}));
}

TEST_F(VideoDuplicatesPageTest, InANarrowWindowTheSummaryWrapsBesideTheAutoSelectButtonInsteadOfEndingCut) {
    // Must come before openPage, which takes the page's size from the window.
    window->resize(420, 800);
    openPage();
    ASSERT_TRUE(spinUntil([&] { return page->findChild<QWidget*>(QStringLiteral("dupAutoSelect")) != nullptr; }));
    auto* hint = page->findChild<QLabel*>(QStringLiteral("dupHint"));
    ASSERT_NE(hint, nullptr);
    // Wrapping is only settled once the layout has run, so it is polled; the final call repeats
    // the check to put its reason into the failure text.
    EXPECT_TRUE(spinUntil([&] { return wrapsOntoSeveralLines(hint); })) << wrapsOntoSeveralLines(hint).message();
    for (const char* name : {"dupHint", "dupTotals"}) {
        const QString text = page->findChild<QLabel*>(QLatin1String(name))->text();
        EXPECT_FALSE(cutTexts(page).contains(text)) << name << ": " << text.toStdString();
    }
}

// Overlaps two library choices so that the older one is answered last, then lets a later load
// fail. The selection made at the start must be gone after the successful load.
TEST_F(VideoDuplicatesPageTest, TheNewestLibraryChoiceWinsAndASuccessfulLoadClearsTheSelection) {
    openPage();
    page->toggle(QStringLiteral("dup-a1"));
    server.addKnob({.pathRegex = "^/api/v1/video/duplicates$", .latencyMs = 400, .status = 200,
                    .body = R"({"groups":[],"totalGroups":0,"scanned":0,"tookMs":1})", .times = 1});
    const size_t asked = duplicateRequests().size();
    QCoro::Task<void> older = page->chooseLibrary(QStringLiteral("lib-movie"));
    // The slow answer goes to the older request: the newer one starts once the server holds it.
    ASSERT_TRUE(spinUntil([&] { return duplicateRequests().size() > asked; }));
    runTask(page->chooseLibrary(QStringLiteral("lib-jp")));
    // The older task is awaited after the newer one has finished, so its late empty answer has had
    // its chance to overwrite the result before the checks run.
    runTask(std::move(older));
    ASSERT_TRUE(page->result().has_value());
    EXPECT_EQ(page->result()->groups.size(), 2u) << "the movie-code library's groups, not the older empty answer";
    EXPECT_NE(duplicateRequests().back().target.find("libraryId=lib-jp"), std::string::npos);
    EXPECT_EQ(page->libraryId(), QStringLiteral("lib-jp"));
    EXPECT_TRUE(page->selected().isEmpty());

    // The failure is set for one request only, and this load must put up the error block as well
    // as fill error().
    server.addKnob({.pathRegex = "^/api/v1/video/duplicates$", .status = 500, .body = R"({"error":"busy"})", .times = 1});
    runTask(page->load());
    EXPECT_TRUE(page->error().has_value());
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("dupError")), nullptr);
}

// Runs both kinds of deletion on one page, one after the other, which also shows that the page is
// ready for another deletion after the first.
TEST_F(VideoDuplicatesPageTest, DeletingThroughATaskToTheTrashOrForGood) {
    openPage();
    deleteWithTrash({QStringLiteral("m1-copy")}, true);
    Json body = bodiesOf("POST", "/api/v1/video/items/delete-task").back();
    // The request carries the opposite of the trash box: a ticked box is sent as permanent false,
    // and the second deletion, with the box cleared, as true.
    EXPECT_EQ(body, (Json{{"ids", {"m1-copy"}}, {"permanent", false}}));
    EXPECT_EQ(latestSnack(), tr(QStringLiteral("video.dup.deleteDone"), {{QStringLiteral("count"), QStringLiteral("1")}}));
    EXPECT_TRUE(page->selected().isEmpty());
    // One request from opening the page and at least one more after the deletion.
    EXPECT_GE(duplicateRequests().size(), 2u) << "reloaded afterwards";
    // Finished progress dialogs may still be children of the window, so being hidden is what
    // counts, not being gone.
    for (auto* dialog : window->findChildren<VideoDeleteProgressDialog*>()) EXPECT_FALSE(dialog->isVisible());

    deleteWithTrash({QStringLiteral("dup-c1"), QStringLiteral("dup-c3")}, false);
    body = bodiesOf("POST", "/api/v1/video/items/delete-task").back();
    EXPECT_EQ(body, (Json{{"ids", {"dup-c1", "dup-c3"}}, {"permanent", true}}));
    EXPECT_EQ(latestSnack(), tr(QStringLiteral("video.dup.deleteDonePermanent"), {{QStringLiteral("count"), QStringLiteral("2")}}));
    // The reloaded groups no longer offer the deleted copies.
    ASSERT_TRUE(page->result().has_value());
    for (const auto& group : page->result()->groups)
        for (const auto& copy : group.items) EXPECT_TRUE(copy.id != QStringLiteral("dup-c1") && copy.id != QStringLiteral("dup-c3")) << copy.id.toStdString();
}

TEST_F(VideoDuplicatesPageTest, ACopyTheServerCouldNotRemoveIsCountedAsFailedAndStaysOffered) {
    openPage();
    {
        // The server's state is shared, so it is changed under its mutex. The inner block releases
        // the lock before the deletion starts; otherwise it would be held through all the waiting
        // below.
        std::lock_guard lock(server.state().mutex);
        server.state().slot<testserver::VideoDeleteRefusals>().ids.insert("dup-a4");
    }
    deleteWithTrash({QStringLiteral("dup-a3"), QStringLiteral("dup-a4")}, true);
    // The task handled both ids; its result says one of them went.
    EXPECT_EQ(latestSnack(),
              tr(QStringLiteral("video.dup.deletePartial"), {{QStringLiteral("done"), QStringLiteral("1")}, {QStringLiteral("failed"), QStringLiteral("1")}}));
    ASSERT_TRUE(page->result().has_value());
    QStringList offered;
    for (const auto& group : page->result()->groups)
        for (const auto& copy : group.items) offered.append(copy.id);
    EXPECT_FALSE(offered.contains(QStringLiteral("dup-a3")));
    EXPECT_TRUE(offered.contains(QStringLiteral("dup-a4")));
}

// Runs three endings of a deletion on one page. Whatever the task's outcome, the user gets a
// message, the progress dialog closes and the groups are loaded again.
TEST_F(VideoDuplicatesPageTest, AFailedPollAMissingTaskIdOrAPartialDeletionIsToldAndThePageComesBack) {
    struct Case {
        const char* name;
        testserver::RouteKnob knob;
        bool polled;
        QString told;  // empty: any failure text
    };
    // In the second case the task ends as done with 0 of 1 handled, so 1 - 0 = 1 is told as
    // failed. That knob sets no number of uses and is taken away by clearKnobs at the start of the
    // next pass.
    for (const Case& c : {Case{"failed poll", {.pathRegex = "^/api/v1/tasks/.+$", .status = 500, .body = R"({"error":"gone"})", .times = 1}, true, QString()},
                          Case{"partly done",
                               {.pathRegex = "^/api/v1/tasks/.+$", .status = 200, .body = R"({"state":"done","done_count":0,"total_count":1})"},
                               true,
                               tr(QStringLiteral("video.dup.deletePartial"), {{QStringLiteral("done"), QStringLiteral("0")}, {QStringLiteral("failed"), QStringLiteral("1")}})},
                          Case{"no task id", {.pathRegex = "^/api/v1/video/items/delete-task$", .status = 200, .body = R"({"total":1})", .times = 1},
                               false, QString()}}) {
        server.clearKnobs();
        // The page is opened in the first pass only, so each later case starts from the state the
        // case before it left behind.
        if (!page) openPage();
        server.addKnob(c.knob);
        // Cleared after the page has opened, so the single duplicates request expected below can
        // only be the reload, not the first load.
        server.clearRequests();
        // The helper toggles dup-a3 in every pass, which counts on the selection having been
        // emptied by the end of the pass before.
        deleteWithTrash({QStringLiteral("dup-a3")}, true);
        const QString told = latestSnack();
        EXPECT_FALSE(told.isEmpty()) << c.name;
        if (!c.told.isEmpty()) {
            EXPECT_EQ(told, c.told) << c.name;
        }
        // Requests to the tasks route must appear exactly when the case expects polling, so both
        // directions are checked.
        EXPECT_EQ(!requestsTo("GET", "/api/v1/tasks/").empty(), c.polled) << c.name << ": without a task id nothing is polled";
        EXPECT_EQ(duplicateRequests().size(), 1u) << c.name << ": reloaded";
        for (auto* dialog : window->findChildren<VideoDeleteProgressDialog*>()) EXPECT_FALSE(dialog->isVisible()) << c.name;
    }
}

}  // namespace
}  // namespace nas::test
