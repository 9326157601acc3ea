// The batch actions with their feedback over a music window: the delete question and its recycle box, a delete
// that removes the rows of its files, a refused delete that keeps them, and the favourite toast.
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/list/service/music_batch_targets.h"
#include "music_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "support/server_words.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QTest>

namespace nas::test {
namespace {

class MusicBatchActionsTest : public MusicWindowTest {
protected:
    // Presses the button found by its object name with a simulated left click, the way a user
    // answers. The assertion returns from this helper alone: a missing button fails the test, yet
    // the caller carries on with the dialog unanswered.
    void click(QDialog* dialog, const QString& button) {
        auto* b = dialog->findChild<ui::NasButton*>(button);
        ASSERT_TRUE(b) << button.toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
};

TEST_F(MusicBatchActionsTest, TheRecycleBoxDecidesAndDismissingAnswersNone) {
    struct Case {
        bool uncheck;
        const char* button;
        // The recycle box's state when confirmed, or nullopt when the dialog was cancelled.
        std::optional<bool> expected;
    } cases[] = {{false, "musicDialogConfirm", true}, {true, "musicDialogConfirm", false}, {false, "musicDialogCancel", std::nullopt}};
    for (const auto& c : cases) {
        // The task is held, not run to its end here: it finishes after the dialog is answered, so
        // the click has to come before runTask.
        auto asking = music::confirmMusicDeletion({QStringLiteral("/m/a.mp3")});
        QDialog* dialog = shownDialog(QStringLiteral("musicDeleteDialog"));
        ASSERT_TRUE(dialog);
        auto* box = dialog->findChild<QCheckBox*>(QStringLiteral("musicDeleteRecycle"));
        ASSERT_TRUE(box);
        EXPECT_TRUE(box->isChecked());
        if (c.uncheck) box->setChecked(false);
        // The answer deletes: the danger fill.
        EXPECT_EQ(dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm"))->tone(), ui::NasButton::Tone::destructive);
        // c.expected tests for a value, not for true, so just the first case, confirmed with the
        // box left checked, takes the picture.
        if (!c.uncheck && c.expected) saveScreenshot(*dialog, "music_delete_confirm_light");
        click(dialog, QString::fromLatin1(c.button));
        EXPECT_EQ(runTask(std::move(asking)), c.expected) << c.button << c.uncheck;
    }
    // With no paths there is nothing to ask: the answer comes back with no click.
    EXPECT_EQ(runTask(music::confirmMusicDeletion({})), std::nullopt);
}

TEST_F(MusicBatchActionsTest, ADeleteRemovesTheRowsOfItsFilesAndAFailureKeepsThem) {
    music::MusicListItem indexed, byPath;
    indexed.id = 1;
    indexed.fullPath = pathOf(0);
    // Id 0 with a path: this row can be matched by its path alone, which is why the deletion hands
    // paths to the callback.
    byPath.id = 0;
    byPath.fullPath = pathOf(1);
    music::MusicListItem kept = indexed;
    kept.id = 3;
    kept.fullPath = pathOf(2);
    std::vector<music::MusicListItem> rows = {indexed, byPath, kept};
    // Two rows are dropped, so the total goes from 2 to 0 while the kept row stays in the list.
    qint64 total = 2;
    int removedCalls = 0;
    const auto remove = [&](const QStringList& paths) { music::dropDeletedRows(rows, total, paths); };
    const QStringList paths = music::musicDeleteTargetsOf({indexed, byPath}).paths;
    EXPECT_TRUE(runTask(music::performMusicDeletion(paths, true, remove, [&] { ++removedCalls; })));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(total, 0);
    EXPECT_EQ(removedCalls, 1);
    EXPECT_EQ(toastText(), music::text("delete_success"));

    server.addKnob({.pathRegex = ".*/compat/delete", .status = 500, .body = "{}"});
    // Targets the path of the one row left: if the callback ran despite the refusal, rows would
    // end up empty. The task is awaited after OK is clicked.
    auto refused = music::performMusicDeletion({pathOf(2)}, false, remove);
    QDialog* error = shownDialog(QStringLiteral("musicInfoDialog"));
    ASSERT_TRUE(error);
    EXPECT_TRUE(error->findChild<QLabel*>() != nullptr);
    click(error, QStringLiteral("musicDialogOk"));
    EXPECT_FALSE(runTask(std::move(refused)));
    EXPECT_EQ(rows.size(), 1u);

    // A false result alone looks the same as the refusal above, so the request log is emptied
    // first and must stay empty.
    server.clearRequests();
    EXPECT_FALSE(runTask(music::performMusicDeletion({}, true, remove)));
    EXPECT_TRUE(requestsTo("/compat/delete").empty());
}

TEST_F(MusicBatchActionsTest, FavouritesToastTheOutcome) {
    std::vector<qint64> updated;
    // The id is given twice on purpose: the callback runs once per id passed, without merging
    // duplicates.
    EXPECT_TRUE(runTask(music::applyBatchFavorite({5, 5}, true, [&](qint64 id, bool) { updated.push_back(id); })));
    EXPECT_EQ(updated, (std::vector<qint64>{5, 5}));
    EXPECT_EQ(toastText(), music::text("operation_success"));
    server.addKnob({.pathRegex = ".*/favorite/batch", .status = 500, .body = "{}"});
    EXPECT_FALSE(runTask(music::applyBatchFavorite({5}, false, [&](qint64 id, bool) { updated.push_back(id); })));
    // Still the two entries from the first call: a failed request leaves the rows' state alone.
    EXPECT_EQ(updated.size(), 2u);
    EXPECT_EQ(toastText(), music::text("operation_failed"));
}

TEST_F(MusicBatchActionsTest, PlaylistPickAddAndRemove) {
    // Has to run before a picker is set below.
    EXPECT_EQ(runTask(music::pickMusicPlayList()), std::nullopt);  // no picker registered
    music::PlayListItem chosen;
    chosen.id = 1;
    music::setMusicPlayListPicker([&]() -> QCoro::Task<std::optional<music::PlayListItem>> { co_return chosen; });
    const auto picked = runTask(music::pickMusicPlayList());
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->id, 1);
    // The picker refers to the local chosen, so it is taken out before that goes out of scope.
    music::setMusicPlayListPicker({});

    EXPECT_TRUE(runTask(music::addIndexesToPlayList({7, 8}, picked->id)));
    EXPECT_EQ(toastText(), music::text("operation_success"));
    // Id 0 makes the add fail with no server knob set.
    EXPECT_FALSE(runTask(music::addIndexesToPlayList({0}, picked->id)));
    EXPECT_EQ(toastText(), music::text("operation_failed"));

    // Two ids leave the playlist, one of them shown: the total drops by one.
    std::vector<music::MusicListItem> rows(2);
    rows[0].id = 7;
    rows[1].id = 5;
    qint64 total = 5;
    int done = 0;
    // The total is lowered by the rows actually removed, not by the ids asked for: 5 - 1 = 4, as
    // id 8 matches no row.
    const auto remove = [&](const std::vector<qint64>& ids) { total = music::lowerMusicTotal(total, music::removeRowsWithIds(rows, ids)); };
    EXPECT_TRUE(runTask(music::removeIndexesFromPlayList({7, 8}, picked->id, remove, [&] { ++done; })));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(total, 4);
    EXPECT_EQ(done, 1);

    server.addKnob({.pathRegex = ".*/playlist/index/remove", .status = 400, .body = R"({"message":"歌单已锁定"})"});
    // Id 5 is the row still listed, so its survival shows that neither callback ran. The toast
    // carries the server's own message in place of the general failure text.
    EXPECT_FALSE(runTask(music::removeIndexesFromPlayList({5}, picked->id, remove, [&] { ++done; })));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(toastText(), toldByServer(400, QStringLiteral("歌单已锁定")));
}

}  // namespace
}  // namespace nas::test
