// People on the smart page: the face tiles, naming, merging, dissolving, a person's photos and the moves and
// cover chosen from them, with the exact bodies sent and what is read again afterwards.
#include "features/photo/intelligence/photo_smart_page.h"
#include "features/photo/intelligence/smart_tiles.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "shell/shell_back.h"
#include "testserver/routes/photo_ai_state.h"
#include "../photo_page_fixture.h"
#include "support/server_words.h"

#include <QLabel>
#include <QLineEdit>

namespace nas::test {
namespace {

// Drives a PhotoSmartPage on its faces section against a test server whose clusters and faces the
// tests rewrite. The usual order is to seed with people(), open the page and wait for its loads,
// start a page action, answer its dialog, run the task to its end and then compare the request
// bodies, the snack and the page's own lists. Seeding comes before open() because the page reads
// its people while it loads. The server state is shared through one mutex: people() takes it
// itself, while tests that edit through ai() lock it around their edits.
class SmartPeopleTest : public PhotoPageTest {
protected:
    // The scope goes onto the window before the page resolves it, so that there is one to find.
    // Returning only after settle() lets a test read clusters() at once.
    PhotoSmartPage* open() {
        auto* page = host(new PhotoSmartPage(context(), settings.store, true, QStringLiteral("faces")));
        ShellBackScope::install(window.get(), QStringLiteral("photo"));
        page->backScope()->resolveScope();
        settle(page);
        return page;
    }
    // ASSERT_TRUE needs a function that returns void, so the wait stands apart from open(). On a
    // timeout it leaves only settle(): the failure is recorded and the calling test goes on.
    static void settle(PhotoSmartPage* page) { ASSERT_TRUE(spinUntil([&] { return page->loadsRunning() == 0; })); }
    // Replaces the stand-in's people by `count` people named by `nameOf`, each with one face.
    void people(int count, std::function<std::string(int)> nameOf = [](int) { return std::string(); }) {
        // Held for the whole swap, so that code taking the same mutex never meets clusters whose
        // faces are still missing.
        std::lock_guard lock(server.state().mutex);
        auto& ai = testserver::photo_ai::photoAi(server.state());
        const auto& lib = server.state().slot<testserver::PhotoLibrary>();
        ai.clusters.clear();
        ai.faces.clear();
        // Photo i of the library belongs to person i, and the index is not checked, so count must
        // not exceed the number of library photos. For i = 2 this gives cluster person-2 and face
        // f-person-2, both on photo 2.
        for (int i = 0; i < count; ++i) {
            const std::string id = "person-" + std::to_string(i);
            const std::string face = "f-" + id;
            ai.clusters.push_back({id, nameOf(i), lib.items[std::size_t(i)].id, face});
            // The face names its cluster and the cluster names its face. Both ids must agree, or
            // the person would point at a face that belongs to nobody.
            ai.faces.push_back({face, lib.items[std::size_t(i)].id, id, 10, 10, 40, 40});
        }
    }
    // Takes no lock: a caller that changes the state holds the server's mutex itself.
    testserver::photo_ai::PhotoAiState& ai() { return testserver::photo_ai::photoAi(server.state()); }
    // Polls until the open dialog carries this object name, since a page action may need some
    // turns of the event loop to show it.
    ui::NasTitledDialog* dialogNamed(const QString& name) {
        ui::NasTitledDialog* found = nullptr;
        spinUntil([&] {
            found = openDialog<ui::NasTitledDialog>();
            return found && found->objectName() == name;
        });
        // The result of the wait is not looked at, so the name is checked once more: after a
        // timeout, another open dialog gives null and not a wrong match.
        return found && found->objectName() == name ? found : nullptr;
    }
    // Reads the offered people from the buttons' object names by cutting off the five characters
    // of "pick:", so "pick:person-2" gives "person-2". Other buttons, such as a cancel button, are
    // passed over.
    static QStringList pickerIds(QWidget* dialog) {
        QStringList ids;
        for (auto* b : dialog->findChildren<QAbstractButton*>())
            if (b->objectName().startsWith("pick:")) ids << b->objectName().mid(5);
        return ids;
    }
    // Returns a copy, which stays valid when a reload replaces the page's list. The index is not
    // checked.
    static PhotoFaceClusterItem cluster(PhotoSmartPage* page, int index) { return page->clusters()[size_t(index)]; }
};

// Covers three kinds of name: a real one, one of blanks only and an empty one. An unnamed tile is
// titled from the id: person-1 appears as "Person person", while the short id ab appears whole.
TEST_F(SmartPeopleTest, FaceTilesNameBlankAndShortIdsAsUnnamed) {
    people(3, [](int i) { return i == 0 ? std::string("Orla Venn") : i == 1 ? std::string("   ") : std::string(); });
    {
        // The inner block gives the lock back before open(), because the server has to answer the
        // page's requests from this same state.
        std::lock_guard lock(server.state().mutex);
        ai().clusters[2].id = "ab";
        // The face must follow its cluster to the new id, otherwise it would still belong to
        // person-2.
        ai().faces[2].clusterId = "ab";
    }
    PhotoSmartPage* page = open();
    SmartTileModel* model = page->faceModel();
    ASSERT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->tileAt(0).title, "Orla Venn");
    EXPECT_TRUE(model->tileAt(0).named);
    EXPECT_EQ(model->tileAt(1).title, "Person person");
    EXPECT_FALSE(model->tileAt(1).named) << "a blank name counts as none on the tile";
    EXPECT_EQ(model->tileAt(2).title, "Person ab");
    EXPECT_EQ(model->tileAt(0).badge, 1);
    // The tile's picture is addressed by the cover face's id, not by a photo id.
    const QString expected = session->baseUrl() + "/api/v1/photo/face/image?id=f-person-0&size=200";
    EXPECT_EQ(model->tileAt(0).thumbUrl, expected);
    EXPECT_EQ(page->findChild<QLabel*>("clusterCount")->text(), "3 people");
    // Pickers and the open label keep the blank name as it stands.
    EXPECT_EQ(PhotoSmartPage::displayName(cluster(page, 1)), "   ");
}

// Runs the dialog twice on the same person: "  Brisk Tally " must arrive as "Brisk Tally", and
// three blanks must arrive as an empty name, which is still sent. A third run is cancelled.
TEST_F(SmartPeopleTest, RenameSendsTheTrimmedNameAndReloads) {
    people(2, [](int i) { return i == 0 ? std::string("Old") : std::string(); });
    PhotoSmartPage* page = open();
    for (const auto& [typed, sent] : {std::pair{QString("  Brisk Tally "), QString("Brisk Tally")}, std::pair{QString("   "), QString()}}) {
        // Request counts add up over the whole test, so each pass takes its own starting value.
        const int loads = requestsTo("/api/v1/photo/smart-rules");
        // The action runs as far as its dialog and waits there. The task is kept so that runTask
        // can finish it once the dialog has been answered.
        auto task = page->_renameCluster(cluster(page, 0));
        ui::NasTitledDialog* dialog = dialogNamed("renameClusterDialog");
        ASSERT_TRUE(dialog);
        EXPECT_TRUE(spinUntil([&] { return dialog->body()->width() >= 300; })) << "the name has room: " << dialog->body()->width();
        auto* field = dialog->findChild<QLineEdit*>("clusterNameField");
        field->setText(typed);
        // Enter saves, as the dialog's save button does.
        QTest::keyClick(field, Qt::Key_Return);
        runTask(std::move(task));
        // The reload may still be running when the task ends, so the page settles before its
        // requests are counted.
        settle(page);
        // The whole body is compared, so an extra key would fail as well. For the blank name the
        // key stays and its value is "".
        EXPECT_EQ(lastBody("/api/v1/photo/faces/name"), (Json{{"clusterId", "person-0"}, {"name", sent.toStdString()}}));
        // The smart rules are read once in a full load, which makes their request a usable mark
        // for one.
        EXPECT_EQ(requestsTo("/api/v1/photo/smart-rules"), loads + 1) << "a full load follows";
    }
    // Cancel sends nothing.
    const int names = requestsTo("/api/v1/photo/faces/name");
    auto task = page->_renameCluster(cluster(page, 0));
    dialogNamed("renameClusterDialog")->findChild<QAbstractButton*>("renameCancel")->click();
    runTask(std::move(task));
    EXPECT_EQ(requestsTo("/api/v1/photo/faces/name"), names);
}

// With 36 people there are 35 others: merging shows 30 of them, and moving, with its limit of 40,
// shows all 35. With 51 people there are 50 others, so both limits cut, to 30 and 40.
TEST_F(SmartPeopleTest, PickersListAtMostThirtyForMergeAndFortyForMoves) {
    struct Case {
        int people;
        int mergeShown;
        int moveShown;
    };
    for (const Case& c : {Case{36, 30, 35}, Case{51, 30, 40}}) {
        // Each pass seeds anew and opens a new page, since a page already open would still hold
        // the people it loaded before.
        people(c.people);
        PhotoSmartPage* page = open();
        // targetsOf is asked directly with the merge limit first, and then the dialog has to offer
        // the same number of buttons.
        EXPECT_EQ(page->targetsOf(cluster(page, 0), 30).size(), size_t(c.mergeShown));
        auto merge = page->_mergeCluster(cluster(page, 0));
        ui::NasTitledDialog* picker = dialogNamed("clusterPicker");
        ASSERT_TRUE(picker);
        const QStringList ids = pickerIds(picker);
        EXPECT_EQ(ids.size(), c.mergeShown);
        EXPECT_FALSE(ids.contains("person-0")) << "a person is never its own target";
        // Rejecting the picker lets the waiting task end without a choice, and no merge request
        // may follow.
        picker->reject();
        runTask(std::move(merge));
        EXPECT_EQ(requestsTo("/api/v1/photo/faces/merge"), 0);
        EXPECT_EQ(page->targetsOf(cluster(page, 0), 40).size(), size_t(c.moveShown));
    }
}

// Each seeded person has one face, so merging person-0 into person-2 moves exactly one, and the
// snack uses the singular. The direction matters: fromId is the person whose menu was used, toId
// the one picked.
TEST_F(SmartPeopleTest, MergeSendsFromAndToAndSaysHowManyMoved) {
    people(3);
    PhotoSmartPage* page = open();
    auto merge = page->_mergeCluster(cluster(page, 0));
    ui::NasTitledDialog* picker = dialogNamed("clusterPicker");
    ASSERT_TRUE(picker);
    picker->findChild<QAbstractButton*>("pick:person-2")->click();
    runTask(std::move(merge));
    EXPECT_EQ(lastBody("/api/v1/photo/faces/merge"), (Json{{"fromId", "person-0"}, {"toId", "person-2"}}));
    EXPECT_TRUE(waitSnack("Merged, 1 face moved")) << snack().toStdString();
    // The list shrinks from three to two only through the reload, so the count waits for it.
    settle(page);
    EXPECT_EQ(page->clusters().size(), 2u);
}

// With one person there are no targets. Merging then ends without a dialog or a choice, which is
// why runTask can follow at once, while moving tells the user why nothing happens.
TEST_F(SmartPeopleTest, ASinglePersonMergesNowhereAndMovesSaySo) {
    people(1);
    PhotoSmartPage* page = open();
    runTask(page->_mergeCluster(cluster(page, 0)));
    EXPECT_FALSE(openDialog<ui::NasTitledDialog>());
    // The person is opened first because a move needs an entry of photoList().
    runTask(page->_openCluster(cluster(page, 0)));
    ASSERT_EQ(page->photoList().size(), 1u);
    runTask(page->_moveClusterPhoto(cluster(page, 0), page->photoList()[0], false));
    EXPECT_TRUE(waitSnack("There is no other person to move to"));
    EXPECT_EQ(requestsTo("/api/v1/photo/faces/move"), 0);
}

// Goes through the confirmation twice, cancelling first. The request count is 0 after the refusal
// and 1 after the consent, so the single request can only come from the second pass.
TEST_F(SmartPeopleTest, DissolveAsksFirstThenReloads) {
    people(2);
    PhotoSmartPage* page = open();
    for (const bool yes : {false, true}) {
        auto task = page->_dissolveCluster(cluster(page, 1));
        // The confirmation shows up while the task is waiting, so it has to be awaited before a
        // button can be clicked.
        ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
        (yes ? confirmDialog()->confirmButton() : confirmDialog()->cancelButton())->click();
        runTask(std::move(task));
        EXPECT_EQ(requestsTo("/api/v1/photo/faces/dissolve"), yes ? 1 : 0);
    }
    EXPECT_EQ(lastBody("/api/v1/photo/faces/dissolve"), (Json{{"clusterId", "person-1"}}));
    EXPECT_TRUE(waitSnack("Person dissolved"));
    settle(page);
    EXPECT_EQ(page->clusters().size(), 1u);
}

// Follows one face per person through both kinds of move. The last argument of _moveClusterPhoto
// chooses between them: true takes the face out of the person after a confirmation, false asks for
// a target person.
TEST_F(SmartPeopleTest, APersonsPhotosCarryTheirFacesAndMovesGoByFaceId) {
    people(3, [](int i) { return "Hollin " + std::to_string(i); });
    PhotoSmartPage* page = open();
    runTask(page->_openCluster(cluster(page, 0)));
    EXPECT_EQ(page->openLabel(), "Hollin 0");
    ASSERT_EQ(page->photoList().size(), 1u);
    // Copied, because the move below empties photoList() while the photo is still needed.
    const PhotoSmartPage::PhotoRef photo = page->photoList()[0];
    EXPECT_EQ(photo.faceId, "f-person-0");
    EXPECT_EQ(page->_clusterPhotoMenuEntries(cluster(page, 0), photo).size(), 3u);

    // Out: asks, then sends the face alone.
    auto out = page->_moveClusterPhoto(cluster(page, 0), photo, true);
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    runTask(std::move(out));
    // There is no toClusterId key at all: a move out is told apart from a move to someone by the
    // key's absence.
    EXPECT_EQ(lastBody("/api/v1/photo/faces/move"), (Json{{"faceId", "f-person-0"}}));
    EXPECT_TRUE(waitSnack("Face moved"));
    EXPECT_EQ(page->openLabel(), "Hollin 0") << "the person's photos are read again under the same label";
    // The person had a single face, so the list read again under the same label has nothing left.
    EXPECT_TRUE(page->photoList().empty());

    // To: a target is picked.
    page->_backToGrid();
    runTask(page->_openCluster(cluster(page, 1)));
    auto to = page->_moveClusterPhoto(cluster(page, 1), page->photoList()[0], false);
    ui::NasTitledDialog* picker = dialogNamed("clusterPicker");
    ASSERT_TRUE(picker);
    picker->findChild<QAbstractButton*>("pick:person-2")->click();
    runTask(std::move(to));
    // The face comes from the open photo and the target from the button that was clicked.
    EXPECT_EQ(lastBody("/api/v1/photo/faces/move"), (Json{{"faceId", "f-person-1"}, {"toClusterId", "person-2"}}));

    // A photo without a face id moves nothing.
    runTask(page->_moveClusterPhoto(cluster(page, 1), {"x", "/x.jpg", std::nullopt}, false));
    EXPECT_TRUE(waitSnack("No faces"));
}

// Gives person-0 a second face so that a cover other than the present one can be chosen, then
// checks that the open photos stay and the people alone are refreshed.
TEST_F(SmartPeopleTest, TheCoverGoesByPhotoIdAndOnlyThePeopleAreReadAgain) {
    people(2);
    {
        std::lock_guard lock(server.state().mutex);
        auto& lib = server.state().slot<testserver::PhotoLibrary>();
        // The new face sits on library photo 5, away from the person's first photo, so photoList()
        // holds two separate entries.
        ai().faces.push_back({"f-second", lib.items[5].id, "person-0", 1, 1, 9, 9});
    }
    PhotoSmartPage* page = open();
    runTask(page->_openCluster(cluster(page, 0)));
    ASSERT_EQ(page->photoList().size(), 2u);
    const auto before = page->photoList().size();
    // Taken after opening the person, so that any later rise could only come from setting the
    // cover.
    const int rules = requestsTo("/api/v1/photo/smart-rules");
    runTask(page->_setClusterCover(cluster(page, 0), page->photoList()[1]));
    EXPECT_EQ(lastBody("/api/v1/photo/faces/cover")["photoId"], page->photoList()[1].id.toStdString());
    EXPECT_TRUE(waitSnack("Cover set"));
    EXPECT_EQ(page->photoList().size(), before);
    EXPECT_EQ(requestsTo("/api/v1/photo/smart-rules"), rules) << "no full load";
    // The request names a photo, yet the refreshed cluster names a face: the page takes the cover
    // face from the server's answer.
    EXPECT_EQ(page->clusters()[0].coverFaceId, "f-second");
    page->_backToGrid();
    EXPECT_TRUE(page->faceModel()->tileAt(0).thumbUrl.contains("id=f-second"));
}

// A refused dissolve must leave both people in place, and a failed read of a person's photos must
// still leave that person open.
TEST_F(SmartPeopleTest, ServerFailuresGoToSnacks) {
    people(2);
    PhotoSmartPage* page = open();
    // Added after open(), so the first load is untouched. Without a times limit the knob stays in
    // force for the rest of the test.
    server.addKnob({.pathRegex = "/api/v1/photo/faces/dissolve", .method = "POST", .status = 500, .body = R"({"message":"no way"})"});
    auto task = page->_dissolveCluster(cluster(page, 0));
    ASSERT_TRUE(spinUntil([&] { return confirmDialog() != nullptr; }));
    confirmDialog()->confirmButton()->click();
    runTask(std::move(task));
    EXPECT_TRUE(waitSnack(toldByServer(500, "no way"))) << snack().toStdString();
    EXPECT_EQ(page->clusters().size(), 2u);
    server.addKnob({.pathRegex = "/api/v1/photo/faces", .method = "GET", .status = 500, .body = R"({"message":"faces down"})"});
    runTask(page->_openCluster(cluster(page, 0)));
    EXPECT_TRUE(waitSnack("Could not load: " + toldByServer(500, "faces down"))) << snack().toStdString();
    // The label is set although the photos could not be read, so the user remains in the person's
    // view and not in the grid.
    EXPECT_TRUE(page->openLabel());
}

}  // namespace
}  // namespace nas::test
