// The shared item actions: the action list, the watched body, the delete question and partial deletes.
#include "features/video/folders/video_folders_fixture.h"
#include "features/video/detail/video_scrape_dialogs.h"
#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using VideoItemActionsTest = VideoFoldersTest;

// Checks the item actions from the list that is offered, through the menu or sheet that shows it,
// to the request the server receives. Tasks that need no answer go through runTask, while those
// that wait for a dialog are started first, answered by the test and then awaited. Started tasks
// report through an optional in the test, which spinUntil polls while events run. Dialogs are
// looked up under the window, and outcomes are read from the recorded requests, the clipboard and
// the snack texts. idsOf turns a spec list into plain ids, with a bar for a divider, so order and
// grouping compare in one step.
QStringList idsOf(const std::vector<VideoItemActionSpec>& specs) {
    QStringList ids;
    for (const auto& spec : specs) ids << (spec.divider ? QStringLiteral("|") : spec.id);
    return ids;
}

TEST_F(VideoItemActionsTest, ActionListFollowsScrapingExtrasAndTheWatchedFlag) {
    VideoItem item;
    item.id = QStringLiteral("m1");
    const VideoItemActionSpec extra{QStringLiteral("collection:cover"), QStringLiteral("Cover"), ui::NasIcon::image};
    struct Case {
        bool scrape;
        std::vector<VideoItemActionSpec> extra;
        QStringList ids;
    };
    // With scraping on, its four actions form a group of their own between two dividers. With it
    // off, the group goes together with one divider, and a caller's extra lands after copyPath,
    // still ahead of the divider before delete.
    const Case cases[] = {
        {true, {}, {"watched", "detail", "copyPath", "|", "scrape", "match", "cleanup", "exclude", "|", "delete"}},
        {false, {extra}, {"watched", "detail", "copyPath", "collection:cover", "|", "delete"}},
    };
    for (const Case& c : cases) EXPECT_EQ(idsOf(videoItemActionSpecs(item, c.scrape, c.extra)), c.ids);
    EXPECT_TRUE(videoItemActionSpecs(item, true).back().destructive);

    // A series name turns the item into an episode for the label, but only while it is unwatched:
    // once watched is set, the text no longer mentions the episode.
    item.series = QStringLiteral("Harbor Lights");
    EXPECT_EQ(videoItemActionSpecs(item, false).front().label, QStringLiteral("Mark episode as watched"));
    item.watched = true;
    EXPECT_EQ(videoItemActionSpecs(item, false).front().label, QStringLiteral("Mark as unwatched"));

    QStringList chosen;
    // Scraping is off and there is one extra, so the entries are watched, detail, copyPath, the
    // extra, a divider and delete. That makes index 3 the extra, 4 the divider and 5 the dangerous
    // one.
    auto entries = videoItemMenuEntries(item, [&](const QString& id) { chosen << id; }, false, {extra});
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_TRUE(entries[4].isDivider);
    EXPECT_TRUE(entries[5].danger);
    entries[3].onSelected();
    EXPECT_EQ(chosen, QStringList{QStringLiteral("collection:cover")});
    // The menu hands a caller's own id back through the callback. Passing that id to
    // runVideoItemAction yields false, so the caller has to act on it itself.
    auto* page = host(new QWidget);
    EXPECT_FALSE(runTask(runVideoItemAction(page, *session, QStringLiteral("collection:cover"), item))) << "a caller's own id is not run here";
}

TEST_F(VideoItemActionsTest, TheSheetYieldsTheChosenIdAndNothingWhenDismissed) {
    auto* page = host(new QWidget);
    VideoItem item;
    item.id = QStringLiteral("m1");
    for (const bool choose : {true, false}) {
        SCOPED_TRACE(choose);
        // The outer optional says whether the task has finished, the inner one whether an id was
        // chosen. A single level could not tell a dismissed sheet from one that is still open.
        std::optional<std::optional<QString>> result;
        // The lambda captures nothing and takes what it needs as parameters, because a coroutine
        // keeps its parameters in its frame while captures would go with the temporary lambda. The
        // result is passed by reference and has to outlive the task.
        runDetached([](QWidget* p, VideoItem i, std::optional<std::optional<QString>>& out) -> QCoro::Task<void> {
            QCoro::Task<std::optional<QString>> asking = showVideoItemActionSheet(p, i, false);
            out = co_await std::move(asking);
        }(page, item, result));
        ui::NasActionSheet* sheet = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (sheet = window->findChild<ui::NasActionSheet*>(QStringLiteral("videoItemActionSheet"))) != nullptr; }));
        EXPECT_EQ(sheet->rowCount(), 4u) << "watched, detail, copyPath and delete; no divider rows";
        EXPECT_EQ(sheet->findChild<ui::NasIconView*>(QStringLiteral("sheetIcon:3"))->effectiveColor(), ui::nasTheme(sheet).colors.onSurface)
            << "this sheet leaves delete uncoloured";
        // Rows count without the divider, so delete is row 3 here, although it is entry 4 in the
        // spec list.
        if (choose) sheet->choose(3);
        else sheet->reject();
        ASSERT_TRUE(spinUntil([&] { return result.has_value(); }));
        EXPECT_EQ(*result, choose ? std::optional<QString>(QStringLiteral("delete")) : std::nullopt);
        // The next round searches for a sheet of the same object name, so pending events get a
        // moment to run first.
        spinFor(std::chrono::milliseconds(20));
    }
}

TEST_F(VideoItemActionsTest, WatchedSendsTheOppositeFlagForOneIdAndNoSeriesExpansion) {
    auto* page = host(new QWidget);
    VideoItem item = runTask(session->client().videoItem(QStringLiteral("m2")));
    // The flag is read before the action runs, since the request must carry its opposite whatever
    // state the server's item starts in.
    const bool before = item.watched;
    EXPECT_TRUE(runTask(runVideoItemAction(page, *session, QStringLiteral("watched"), item)));
    std::string body;
    for (const auto& request : server.requests())
        if (request.target == "/api/v1/video/watch") body = request.body;
    // The whole body is compared, so an additional field, such as one that widens the change to
    // the series, would fail here as well.
    EXPECT_EQ(Json::parse(body), (Json{{"ids", {"m2"}}, {"watched", !before}}));
    EXPECT_FALSE(runTask(runVideoItemAction(page, *session, QStringLiteral("copyPath"), item))) << "a copy changes nothing";
    EXPECT_EQ(dialogs->clipboard.back(), item.path);
}

TEST_F(VideoItemActionsTest, MatchOpensTheMatchDialogAndADismissalChangesNothing) {
    auto* page = host(new QWidget);
    const VideoItem item = runTask(session->client().videoItem(QStringLiteral("m2")));
    // The task is held rather than awaited at once: it runs up to the open dialog and can finish
    // only after the dialog is rejected below.
    QCoro::Task<bool> matching = runVideoItemAction(page, *session, QStringLiteral("match"), item);
    VideoTmdbMatchDialog* dialog = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        // Only a visible dialog is accepted, so a hidden one still in the widget tree is not taken
        // for the open one.
        for (auto* d : page->window()->findChildren<VideoTmdbMatchDialog*>())
            if (d->isVisible()) dialog = d;
        return dialog != nullptr;
    }));
    dialog->reject();
    EXPECT_FALSE(runTask(std::move(matching)));
}

TEST_F(VideoItemActionsTest, DeleteAsksForTheTrashAndReportsOnlyWhatTheServerDeleted) {
    auto* page = host(new QWidget);
    // Waits for the delete question, ticks the trash box when asked to and confirms. An unticked
    // box is left as it came, which also checks that permanent deletion is the default.
    const auto answer = [&](bool tick) {
        ui::NasTitledDialog* dialog = nullptr;
        ASSERT_TRUE(spinUntil([&] { return (dialog = window->findChild<ui::NasTitledDialog*>(QStringLiteral("videoDeleteDialog"))) != nullptr; }));
        if (tick) dialog->findChild<QCheckBox*>(QStringLiteral("videoDeleteToTrash"))->setChecked(true);
        dialog->findChild<ui::NasButton*>(QStringLiteral("videoDeleteConfirm"))->click();
    };
    // Requests pile up over the rounds, so the loop runs to the end and keeps the body of the
    // latest delete.
    const auto lastDeleteBody = [&] {
        std::string body;
        for (const auto& request : server.requests())
            if (request.target == "/api/v1/video/items/delete") body = request.body;
        return Json::parse(body);
    };
    for (const bool toTrash : {false, true}) {
        SCOPED_TRACE(toTrash);
        // Each round uses an item of its own, because the first round has already deleted m4 when
        // the second one starts.
        const QString id = toTrash ? QStringLiteral("m3") : QStringLiteral("m4");
        VideoItem item = runTask(session->client().videoItem(id));
        std::optional<bool> changed;
        runDetached([](QWidget* p, ApiSession& s, VideoItem i, std::optional<bool>& out) -> QCoro::Task<void> {
            QCoro::Task<bool> running = runVideoItemAction(p, s, QStringLiteral("delete"), i);
            out = co_await std::move(running);
        }(page, *session, item, changed));
        answer(toTrash);
        ASSERT_TRUE(spinUntil([&] { return changed.has_value(); }));
        EXPECT_TRUE(*changed);
        // The tick and the flag are opposites: an unticked box sends permanent as true, a ticked
        // one sends false.
        EXPECT_EQ(lastDeleteBody()["permanent"], !toTrash);
        EXPECT_EQ(snacks->currentText(), toTrash ? QStringLiteral("1 item moved to the trash") : QStringLiteral("1 item deleted"));
        // Clears the message so that the next round reads its own text and not this one.
        snacks->dismissCurrent();
    }

    // One of two ids is refused. The call still returns true because m6 went, and the two outcomes
    // are told in separate messages, the success first.
    refuseDelete("m5");
    EXPECT_TRUE(runTask(deleteVideoItemsNow(page, *session, {QStringLiteral("m5"), QStringLiteral("m6")}, true)));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("1 item moved to the trash")) << "only the done id counts";
    // The failure message is queued behind the success message and shows up only after that one is
    // dismissed.
    snacks->dismissCurrent();
    ASSERT_TRUE(spinUntil([&] { return snacks->isShowing(); }));
    EXPECT_EQ(snacks->currentText(), QStringLiteral("1 item not deleted. The server said: the file is locked"));
    snacks->dismissCurrent();
    refuseDelete("m7");
    EXPECT_FALSE(runTask(deleteVideoItemsNow(page, *session, {QStringLiteral("m7")}, false))) << "nothing deleted is no success";
}

}  // namespace
}  // namespace nas::test
