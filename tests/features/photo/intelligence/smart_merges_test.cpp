// Merge suggestions, the remembered threshold, merging pair by pair, the undo of merges, and the face manager.
#include "features/photo/intelligence/photo_smart_page.h"
#include "features/photo/intelligence/smart_tiles.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "testserver/routes/photo_ai_state.h"
#include "../photo_page_fixture.h"
#include "support/server_words.h"

#include <QLabel>

namespace nas::test {
namespace {

// The first pair has no target name and no covers, the second has both. That makes the first row
// the one that must fall back to the id in its title.
constexpr const char* kTwoPairs = R"({"scanned":9,"pairs":2,"items":[
  {"fromId":"face-1","toId":"face-2","fromName":"Tamsin Ord","toName":null,"fromSize":3,"toSize":7,
   "fromCoverFaceId":null,"toCoverFaceId":null,"sim":0.8123,"evidence":4},
  {"fromId":"face-3","toId":"face-4","fromName":"A","toName":"B","fromSize":1,"toSize":2,
   "fromCoverFaceId":"x","toCoverFaceId":"y","sim":0.9,"evidence":2}]})";

// The tests hold the page's dialog tasks themselves: start the task, find the dialog by name, act
// on it, close it, then run the task to its end.
class SmartMergesTest : public PhotoPageTest {
protected:
    PhotoSmartPage* open() {
        auto* page = host(new PhotoSmartPage(context(), settings.store, true, QStringLiteral("faces")));
        settle(page);
        return page;
    }
    // A failed ASSERT here leaves only this helper. The failure is recorded, but the calling test
    // carries on.
    static void settle(PhotoSmartPage* page) { ASSERT_TRUE(spinUntil([&] { return page->loadsRunning() == 0; })); }
    // Looks again on each turn, because another dialog may be in front at first. After a timeout
    // found can still hold that other dialog, so the name is checked once more and null is
    // returned if it differs.
    ui::NasTitledDialog* dialogNamed(const QString& name) {
        ui::NasTitledDialog* found = nullptr;
        spinUntil([&] {
            found = openDialog<ui::NasTitledDialog>();
            return found && found->objectName() == name;
        });
        return found && found->objectName() == name ? found : nullptr;
    }
    // Returns the object names of the checked chips, which carry the value, as in mergeSim:0.85.
    // The list is empty when the threshold in use matches no chip.
    static QStringList selectedChips(QWidget* dialog) {
        QStringList out;
        for (auto* chip : dialog->findChildren<ui::NasChip*>())
            if (chip->isChecked()) out << chip->objectName();
        return out;
    }
    // Reads the last query sent, so call it once the dialog is open; before that the body may be
    // missing or belong to an earlier query.
    double sentSim() { return lastBody("/api/v1/photo/faces/merge-candidates")["minSim"].get<double>(); }
};

TEST_F(SmartMergesTest, TheThresholdComesFromTheSettingsAndAChipStoresIt) {
    struct Case {
        const char* stored;  // null: no key
        double sent;
        QStringList selected;
    };
    // A stored 0.8 is a valid threshold without a chip of its own: it is sent as it is and no chip
    // is selected. "nan" and "inf" are texts that a number parser can accept, so they test more
    // than "soon" does; all three must fall back to 0.76.
    for (const Case& c : {Case{nullptr, 0.76, {"mergeSim:0.76"}}, Case{"0.8", 0.8, {}}, Case{"nan", 0.76, {"mergeSim:0.76"}},
                          Case{"inf", 0.76, {"mergeSim:0.76"}}, Case{"soon", 0.76, {"mergeSim:0.76"}}}) {
        if (c.stored) runTask(settings.store.setString("photo.face.mergeSim", QString::fromLatin1(c.stored)));
        else runTask(settings.store.remove("photo.face.mergeSim"));
        PhotoSmartPage* page = open();
        // The task is kept rather than run to its end here, because it is still open while the
        // dialog is. Once the dialog has been rejected, runTask() can finish it.
        auto task = page->_openMergeCandidates();
        ui::NasTitledDialog* dialog = dialogNamed("mergeCandidates");
        ASSERT_TRUE(dialog) << (c.stored ? c.stored : "none");
        EXPECT_DOUBLE_EQ(sentSim(), c.sent) << (c.stored ? c.stored : "none");
        EXPECT_EQ(lastBody("/api/v1/photo/faces/merge-candidates")["minEvidence"], 2);
        EXPECT_EQ(lastBody("/api/v1/photo/faces/merge-candidates")["limit"], 20);
        EXPECT_EQ(selectedChips(dialog), c.selected);
        dialog->reject();
        runTask(std::move(task));
    }

    // The last case left "soon" in the store, so this page starts from the fallback 0.76 and
    // choosing 0.85 is a real change.
    PhotoSmartPage* page = open();
    auto task = page->_openMergeCandidates();
    ui::NasTitledDialog* first = dialogNamed("mergeCandidates");
    ASSERT_TRUE(first);
    // Closing may hide the dialog or delete it. The QPointer turns null on deletion, so the wait
    // below covers both without touching a dead object. Both dialogs have the same name, so the
    // first must be gone before the second is looked up.
    QPointer<QDialog> firstGuard(first);
    first->findChild<QAbstractButton*>("mergeSim:0.85")->click();
    ASSERT_TRUE(spinUntil([&] { return !firstGuard || !firstGuard->isVisible(); }));
    // Five from the cases above, the first dialog's, and the one the chip asks again with.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/faces/merge-candidates") == 7; }))
        << requestsTo("/api/v1/photo/faces/merge-candidates");
    EXPECT_EQ(settings.store.getString("photo.face.mergeSim"), "0.85");
    ui::NasTitledDialog* second = dialogNamed("mergeCandidates");
    ASSERT_TRUE(second);
    EXPECT_DOUBLE_EQ(sentSim(), 0.85);
    EXPECT_EQ(selectedChips(second), QStringList{"mergeSim:0.85"});
    // The current chip asks again all the same.
    second->findChild<QAbstractButton*>("mergeSim:0.85")->click();
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/faces/merge-candidates") == 8; }))
        << requestsTo("/api/v1/photo/faces/merge-candidates");
    ASSERT_TRUE(dialogNamed("mergeCandidates"));
    dialogNamed("mergeCandidates")->reject();
    runTask(std::move(task));
}

TEST_F(SmartMergesTest, PairsMergeOneByOneUntilNoneIsLeft) {
    server.addKnob({.pathRegex = "/api/v1/photo/faces/merge-candidates", .method = "POST", .status = 200, .body = kTwoPairs});
    PhotoSmartPage* page = open();
    auto task = page->_openMergeCandidates();
    ui::NasTitledDialog* dialog = dialogNamed("mergeCandidates");
    ASSERT_TRUE(dialog);
    auto* first = dialog->findChild<QWidget*>("candidate:face-1>face-2");
    ASSERT_TRUE(first);
    // The target has no name, so its id stands in as "Person face-2". In the line below it, the
    // similarity 0.8123 is shown with two decimals as 0.81, and 3 and 7 are the sizes of the two
    // people.
    EXPECT_EQ(first->findChild<QLabel*>("candidateTitle")->text(), "Tamsin Ord → Person face-2");
    EXPECT_EQ(first->findChild<QLabel*>("candidateMeta")->text(), "Similarity 0.81 · 4 matches · 3 and 7 faces");

    // Counted before the merge, because opening the page has already read the rules. The check
    // further down looks for one read more than this.
    const int loads = requestsTo("/api/v1/photo/smart-rules");
    first->findChild<QAbstractButton*>("mergeOne")->click();
    // The row is looked up by name on every turn. The pointer first may be dangling once the row
    // has gone and is not used after the click.
    ASSERT_TRUE(spinUntil([&] { return !dialog->findChild<QWidget*>("candidate:face-1>face-2"); }));
    // The direction matters: the person named first in the row is merged into the second.
    EXPECT_EQ(lastBody("/api/v1/photo/faces/merge"), (Json{{"fromId", "face-1"}, {"toId", "face-2"}}));
    EXPECT_TRUE(dialog->findChild<QWidget*>("candidate:face-3>face-4"));
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/smart-rules") == loads + 1; })) << "each merge reloads the page";
    // A count of 1 shows that the merged row is taken out of the open dialog itself and not by a
    // second query.
    EXPECT_EQ(requestsTo("/api/v1/photo/faces/merge-candidates"), 1) << "the list is not asked again";

    dialog->findChild<QWidget*>("candidate:face-3>face-4")->findChild<QAbstractButton*>("mergeOne")->click();
    // The second merge empties the list, and the message that replaces the rows is the sign to
    // wait for.
    ASSERT_TRUE(spinUntil([&] { return dialog->findChild<QLabel*>("noCandidates") != nullptr; }));
    EXPECT_TRUE(dialog->isVisible()) << "the dialog stays open over the empty list";
    dialog->reject();
    runTask(std::move(task));
}

TEST_F(SmartMergesTest, AFailedQueryOpensNoDialogAndAFailedMergeKeepsTheRow) {
    PhotoSmartPage* page = open();
    server.addKnob({.pathRegex = "/api/v1/photo/faces/merge-candidates", .method = "POST", .status = 500, .body = R"({"message":"busy"})", .times = 1});
    // This task can be run straight to its end, since a failed query opens no dialog that would
    // have to be closed first.
    runTask(page->_openMergeCandidates());
    EXPECT_TRUE(waitSnack(toldByServer(500, "busy"))) << snack().toStdString();
    EXPECT_FALSE(openDialog<ui::NasTitledDialog>());

    server.clearKnobs();
    server.addKnob({.pathRegex = "/api/v1/photo/faces/merge-candidates", .method = "POST", .status = 200, .body = kTwoPairs});
    server.addKnob({.pathRegex = "/api/v1/photo/faces/merge", .method = "POST", .status = 409, .body = R"({"message":"gone"})"});
    auto task = page->_openMergeCandidates();
    ui::NasTitledDialog* dialog = dialogNamed("mergeCandidates");
    ASSERT_TRUE(dialog);
    dialog->findChild<QWidget*>("candidate:face-1>face-2")->findChild<QAbstractButton*>("mergeOne")->click();
    EXPECT_TRUE(waitSnack(toldByServer(409, "gone"))) << snack().toStdString();
    // The row must survive a refused merge, so that the pair can still be tried again from the
    // same dialog.
    EXPECT_TRUE(dialog->findChild<QWidget*>("candidate:face-1>face-2"));
    dialog->reject();
    runTask(std::move(task));
}

TEST_F(SmartMergesTest, UndoAsksThenSendsTheFixedLimitAndReloads) {
    PhotoSmartPage* page = open();
    const auto& clusters = page->clusters();
    // Two people are taken away below, so at least three are needed for one to remain.
    ASSERT_GE(clusters.size(), 3u);
    for (int i = 0; i < 2; ++i) {
        // The server's state is changed behind the page's back, so its mutex is held for each
        // change.
        std::lock_guard lock(server.state().mutex);
        auto& ai = testserver::photo_ai::photoAi(server.state());
        const std::string from = ai.clusters.front().id;
        // The merge record takes its copy of the person before the erase below, which would
        // destroy the original. The last field stays empty, in line with the 0 faces in the
        // message at the end.
        ai.merges.push_back({from, ai.clusters.front(), {}});
        ai.clusters.erase(ai.clusters.begin());
    }
    auto task = page->_undoMerge();
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    runTask(std::move(task));
    // The limit is 3 although only two merges are on record. The server then restores the two it
    // has, which is the number the message gives.
    EXPECT_EQ(lastBody("/api/v1/photo/faces/merge-undo"), (Json{{"limit", 3}}));
    EXPECT_TRUE(waitSnack("Restored 2 people with 0 faces")) << snack().toStdString();
    settle(page);
}

TEST_F(SmartMergesTest, TheFaceManagerHandsAHeldFaceToTheMoveSheetAndReloadsWhenClosed) {
    PhotoSmartPage* page = open();
    // Copied, because a reload can replace the page's list while the manager still works with this
    // person.
    const PhotoFaceClusterItem person = page->clusters().front();
    const int loads = requestsTo("/api/v1/photo/smart-rules");
    auto task = page->_manageFaces(person);
    ui::NasTitledDialog* manager = dialogNamed("faceManager");
    ASSERT_TRUE(manager);
    auto* grid = manager->findChild<ui::NasTileGrid*>("faceManagerGrid");
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->model()->rowCount(), int(person.size));
    EXPECT_TRUE(grid->model()->index(0, 0).data(ui::kNasTileThumbRole).toString().endsWith("&size=160"));
    // Holding a face ends the manager by itself: the task finishes below without any reject(). The
    // move sheet is looked for only after that.
    emit grid->contextRequested(0, QPoint(10, 10));
    runTask(std::move(task));
    EXPECT_EQ(requestsTo("/api/v1/photo/smart-rules"), loads + 1) << "closing the manager reloads the page";
    ui::NasActionSheet* sheet = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (sheet = openDialog<ui::NasActionSheet>()) != nullptr; }));
    ASSERT_EQ(sheet->rowCount(), 2u);
    sheet->choose(1);  // out of any person, without asking
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/photo/faces/move") == 1; }));
    // A single field means that no target person is sent, which is how a face is taken out without
    // being given to someone else.
    EXPECT_EQ(lastBody("/api/v1/photo/faces/move").size(), 1u);
    EXPECT_TRUE(waitSnack("Face moved"));
    settle(page);
}

}  // namespace
}  // namespace nas::test
