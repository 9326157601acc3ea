// The downloads tab over a scripted server: which tasks are listed and how, task actions and both delete choices,
// and the want-to-watch cards acting on the media id and type.
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_grid.h"
#include "features/discover/tasks/tasks_tab.h"
#include "features/discover_core/discover_typed_answers.h"
#include "core/display_labels.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_core/detached_task.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/lines_label.h"
#include "support/page_fixture.h"

#include <QApplication>

#include <QLabel>
#include <gtest/gtest.h>

namespace nas::test {
namespace {

using namespace nas::discover;
using std::chrono::milliseconds;

// Shows the downloads tab in a window over scripted task and favourite lists, then checks what it
// lists, how its cards are laid out and what its actions send. SetUp registers the answers, builds
// the tab and waits until the controller holds all three lists. Some tests call the tab's static
// helpers with plain JSON, others work the live widgets. Actions are judged by the requests the
// fake server recorded, or by the controller's lists afterwards.
class TasksTabTest : public ::testing::Test {
protected:
    DiscoverFakeClient fake;
    DiscoverController controller{std::make_shared<DiscoverApiService>()};
    std::unique_ptr<QWidget> window;
    TasksTab* tab = nullptr;

    void SetUp() override {
        answerTypedRoutes(*fake.server);
        // The four rows differ in status, and the first two have an empty title so that the
        // fallback names are needed. Only dl-1 carries a media id, which the delete test relies
        // on.
        fake.server->on("GET /api/v1/pt/downloads", Json::parse(R"({"items": [
            {"id": "dl-1", "status": "downloading", "title": "", "candidateTitle": "Quiet.Harbor.1080p", "mediaId": 41, "mediaType": "tv"},
            {"id": "dl-2", "status": "Paused", "title": "", "torrentName": "paper.lanterns.mkv"},
            {"id": "dl-3", "status": "seeding", "title": "Done already"},
            {"id": "dl-4", "status": "proposed", "title": "Maybe"}]})"));
        // One route serves both favourite lists, so the handler looks at the state parameter:
        // "downloaded" gets the finished film, any other value the waiting series.
        fake.server->on("GET /api/v1/pt/favorites", [](const DiscoverCall& call) {
            const bool downloaded = call.query.queryItemValue("state") == "downloaded";
            const char* rows = downloaded ? R"([{"id": "fav-9", "mediaId": 77, "mediaType": "movie", "title": "Glass Orchard",
                                                 "torrentName": "glass.orchard.mkv", "taskUpdatedAt": "2026-03-04T05:06:07.123Z"}])"
                                          : R"([{"id": "fav-1", "mediaId": 5000, "mediaType": "tv", "title": "Echo Winter"}])";
            return DiscoverAnswer{200, Json{{"items", Json::parse(rows)}}, 0};
        });
        window = std::make_unique<QWidget>();
        window->resize(900, 900);
        tab = new TasksTab(controller, window.get());
        tab->resize(900, 900);
        window->show();
        // Waits for all three lists, as their requests may finish in any order. The count of 4 is
        // the raw one: the seeding task is held by the controller and left out only when the tab
        // lists its tasks.
        ASSERT_TRUE(spinUntil([&] { return controller.tasks().size() == 4 && controller.favorites().size() == 1 && controller.downloadedFavorites().size() == 1; }));
    }
};

TEST_F(TasksTabTest, ListedTasksStatusTextsAndSubtitles) {
    const Json listed = TasksTab::listedTasks(controller.tasks());
    ASSERT_EQ(listed.size(), 3u) << "seeding is not listed; letter case is ignored";
    EXPECT_EQ(listed[0]["title"], "Quiet.Harbor.1080p") << "the candidate title first";
    EXPECT_EQ(listed[1]["title"], "paper.lanterns.mkv") << "then the torrent name";

    // The spelling varies on purpose, since status is matched without regard to case. "Queued" and
    // "added" share one text, and "seeding" has a text although such a task is not listed here.
    const std::pair<const char*, const char*> statuses[] = {{"downloading", "discover_status_downloading"}, {"Queued", "discover_status_queued"},
                                                            {"added", "discover_status_queued"}, {"PAUSED", "discover_status_paused"},
                                                            {"seeding", "discover_status_completed"}, {"failed", "discover_status_error"}};
    for (const auto& [status, key] : statuses) EXPECT_EQ(TasksTab::taskStatusText(status), dtr(key)) << status;
    // A proposed task is listed but has no text of its own, so it gets the general label for
    // unknown states.
    EXPECT_EQ(TasksTab::taskStatusText("proposed"), unknownStatusLabel());

    // The media type in words, never the server's key.
    EXPECT_EQ(TasksTab::cardSubtitle(Json{{"release_date", "2019-01-01"}, {"media_type", "tv"}}, false, " Paused "),
              QString::fromUtf8("2019 · 剧集 · Paused"));
    // Parts that are missing leave no separator behind: with neither date nor status, only the
    // media type remains.
    EXPECT_EQ(TasksTab::cardSubtitle(Json{{"media_type", "movie"}}, false, ""), QString::fromUtf8("电影"));
    EXPECT_EQ(TasksTab::cardSubtitle(Json::object(), false, ""), "");
    // With the flag true the subtitle changes to file name and download time, one per line. The
    // time loses its T, fraction and zone mark: 2026-03-04T05:06:07.123Z reads 2026-03-04
    // 05:06:07.
    EXPECT_EQ(TasksTab::cardSubtitle(Json{{"torrent_name", "a.mkv"}, {"task_updated_at", "2026-03-04T05:06:07.123Z"}}, true, ""),
              dtr("discover_file_name") + ": a.mkv\n" + dtr("discover_download_time") + ": 2026-03-04 05:06:07");
    EXPECT_EQ(tab->taskList()->findChildren<QWidget*>("favItemCard").size(), 3);
    EXPECT_EQ(tab->downloadedList()->findChildren<QWidget*>("favItemCard").size(), 1);
}

// At a phone width the cards go one to a row, and their title and subtitle lines end in an ellipsis inside the card
// when they do not fit ("movie · Erroi" and a status cut to "unkr" were clipped mid-word; a third title line ran
// under the next text).
TEST_F(TasksTabTest, CardTextsKeepToTheirLinesInsideTheCardAtEveryWidth) {
    for (const int width : {420, 900}) {
        SCOPED_TRACE(testing::Message() << width << " px");
        window->resize(width, 900);
        tab->resize(width, 900);
        // Lets the event loop run so that the new width reaches the layout and the cards before
        // they are measured.
        spinFor(milliseconds(30));
        const QList<QWidget*> cards = tab->taskList()->findChildren<QWidget*>("favItemCard") + tab->downloadedList()->findChildren<QWidget*>("favItemCard");
        // Three listed tasks and one downloaded film. The exact count also keeps the loops below
        // from passing over an empty list.
        ASSERT_EQ(cards.size(), 4);
        // Taken from the tab's own constant, so a changed threshold does not break the test by
        // itself.
        const int columns = width < TasksTab::kTwoColumnsFrom ? 1 : 2;
        EXPECT_EQ(tab->cardColumns(), columns);
        for (QWidget* card : cards) {
            for (const auto* text : card->findChildren<ui::NasLinesLabel*>()) {
                // The label's rectangle in the card's coordinates; mapTo also works when the label
                // sits deeper than a direct child.
                const QRect at(text->mapTo(card, QPoint()), text->size());
                EXPECT_TRUE(card->rect().contains(at)) << text->text().toStdString();
                const QStringList lines = text->shownLines();
                ASSERT_FALSE(lines.isEmpty());
                // Measured with the label's own font, so the limit holds whatever font the machine
                // supplies.
                for (const QString& line : lines) EXPECT_LE(text->fontMetrics().horizontalAdvance(line), text->width()) << line.toStdString();
                // Wrapped lines are joined and whitespace is collapsed on both sides before
                // comparing. Text that merely wrapped, such as "a b" over "c" for "a b c",
                // therefore counts as complete, and only a real cut has to end in an ellipsis.
                const QString shown = lines.join(QLatin1Char(' ')).simplified();
                if (shown != QString(text->text()).replace(QLatin1Char('\n'), QLatin1Char(' ')).simplified())
                    EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << "cut without an ellipsis: " << shown.toStdString();
            }
        }
    }
}

// A task's menu offers what it can do in its state: no Pause on a paused task, no Resume on a running one.
TEST_F(TasksTabTest, TheMenuOffersTheActionsOfTheTasksState) {
    // The lists are compared in order, so they also fix the order of the menu rows. Delete comes
    // last in each, and a state with no rule of its own, such as "proposed", is offered all four
    // actions.
    const std::pair<const char*, QStringList> cases[] = {
        {"paused", {"resume", "delete"}},
        {"Downloading", {"pause", "delete"}},
        {"added", {"pause", "delete"}},
        {"failed", {"retry", "delete"}},
        {"proposed", {"pause", "resume", "retry", "delete"}},
    };
    for (const auto& [status, actions] : cases) EXPECT_EQ(TasksTab::taskActions(status), actions) << status;

    // The menu as it opens: one row per action, and only its rounded box is its own (no corners left to show black
    // where there is no compositor).
    ui::NasMenuPopup* menu = tab->showTaskMenu(Json{{"id", 5}, {"status", "paused"}, {"title", "Quiet Harbor"}}, window->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(menu);
    ASSERT_TRUE(spinUntil([&] { return menu->isVisible(); }));
    // A paused task has two actions, resume and delete, hence two rows.
    EXPECT_EQ(menu->rows().size(), 2u);
    // The mask decides which pixels belong to the popup. The first and last corner pixels must be
    // outside it and the centre inside; the last pixel is at width - 1 and height - 1 because
    // counting starts at zero.
    EXPECT_FALSE(menu->mask().contains(QPoint(0, 0)));
    EXPECT_FALSE(menu->mask().contains(QPoint(menu->width() - 1, menu->height() - 1)));
    EXPECT_TRUE(menu->mask().contains(menu->rect().center()));
    menu->close();
}

TEST_F(TasksTabTest, TaskActionsAndDeleteChoices) {
    const Json listed = TasksTab::listedTasks(controller.tasks());
    fake.server->on("POST /api/v1/pt/downloads/action", Json{{"ok", true}});
    // Pausing asks no question, so runTask can wait for it to the end. The delete choices below
    // open a dialog that needs an answer meanwhile, and so must run detached.
    runTask(tab->chooseTaskAction(listed[1], "pause"));
    auto actions = fake.server->callsTo("POST /api/v1/pt/downloads/action");
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions.back().body["id"], "dl-2");
    EXPECT_EQ(actions.back().body["action"], "pause");

    // Delete: the dialog offers the move to waiting only for a task with a media id; dismissing deletes nothing.
    const auto answerDialog = [&](const char* button) {
        // Polls until the dialog can be answered, returning false to try again. A null button name
        // dismisses the dialog; otherwise the button of that name is clicked.
        return spinUntil([&] {
            auto* dialog = qobject_cast<ui::NasTitledDialog*>(QApplication::activeModalWidget());
            // The dialog may not be the application's active modal widget, so it is also looked up
            // by name under the window.
            if (!dialog) dialog = window->findChild<ui::NasTitledDialog*>("taskDeleteDialog");
            if (!dialog || !dialog->isVisible()) return false;
            if (!button) {
                dialog->reject();
                return true;
            }
            auto* b = dialog->findChild<ui::NasButton*>(button);
            // A button that never appears keeps the wait unanswered, so the caller's assertion
            // fails instead of the dialog being dismissed by mistake.
            if (!b) return false;
            b->click();
            return true;
        });
    };
    bool finished = false;
    // The lambda captures nothing and takes all it needs as parameters, because parameters are
    // copied into the coroutine's frame. Captures would live in the temporary lambda, which is
    // gone after this statement while the coroutine still waits for the dialog.
    runDetached([](TasksTab* t, Json task, bool* done) -> QCoro::Task<void> {
        co_await t->confirmDelete(task);
        *done = true;
    }(tab, listed[1], &finished));
    ASSERT_TRUE(spinUntil([&] { return window->findChild<ui::NasTitledDialog*>("taskDeleteDialog") != nullptr; }));
    EXPECT_EQ(window->findChild<ui::NasButton*>("taskToFavorite"), nullptr) << "no media id: no move to waiting";
    {
        // The question says what goes with the task, and its button what it does, in the danger fill.
        auto* dialog = window->findChild<ui::NasTitledDialog*>("taskDeleteDialog");
        EXPECT_EQ(dialog->findChild<ui::NasButton*>("taskDeleteOk")->text(), QString::fromUtf8("删除"));
        EXPECT_EQ(dialog->findChild<ui::NasButton*>("taskDeleteOk")->tone(), ui::NasButton::Tone::destructive);
        // Any one label may carry the sentence, so the result is gathered over all labels of the
        // dialog.
        bool tellsOfTheFiles = false;
        for (const QLabel* label : dialog->findChildren<QLabel*>())
            tellsOfTheFiles = tellsOfTheFiles || label->text().contains(QString::fromUtf8("已下载的文件"));
        EXPECT_TRUE(tellsOfTheFiles);
    }
    ASSERT_TRUE(answerDialog(nullptr));
    // The coroutine writes through a pointer to finished, so it must be over before the flag is
    // used again or the test returns.
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    // The one recorded call is the pause from the start of this test.
    EXPECT_EQ(fake.server->callsTo("POST /api/v1/pt/downloads/action").size(), 1u) << "dismissed: nothing deleted";

    finished = false;
    // Now the first task, which has media id 41 and type "tv", so the move to waiting is on offer.
    runDetached([](TasksTab* t, Json task, bool* done) -> QCoro::Task<void> {
        co_await t->confirmDelete(task);
        *done = true;
    }(tab, listed[0], &finished));
    ASSERT_TRUE(answerDialog("taskToFavorite"));
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    // Fetched again, as the variable still holds the calls copied before the delete.
    actions = fake.server->callsTo("POST /api/v1/pt/downloads/action");
    EXPECT_EQ(actions.back().body["action"], "remove");
    // Moving to waiting takes two requests: the task is removed, and its media is marked as a
    // favourite by id and type.
    const auto favored = fake.server->callsTo("POST /api/v1/discover/favorites/set");
    ASSERT_FALSE(favored.empty());
    EXPECT_EQ(favored.back().body["id"], 41);
    EXPECT_EQ(favored.back().body["mediaType"], "tv");
}

TEST_F(TasksTabTest, WaitingCardsActOnTheMedia) {
    // The cast is not checked at run time, so it relies on the waiting grid keeping this model
    // type.
    auto* model = static_cast<DiscoverGridModel*>(tab->waitingGrid()->model());
    ASSERT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->rowAt(0)["id"], 5000) << "the media id, not the favourite's own id";
    EXPECT_EQ(model->rowAt(0)["favorited"], true);
    // Without a media id the row's id stays null. The favourite's own "fav-2" must not take its
    // place, since actions would send it as a media id.
    EXPECT_TRUE(TasksTab::waitingCardRow(Json{{"id", "fav-2"}})["id"].is_null());

    // Un-favouriting the series unmarks it in the lists, and not the film of the same id.
    controller.items.set(Json::parse(R"([{"id": 5000, "media_type": "tv", "favorited": true}, {"id": 5000, "media_type": "movie", "favorited": true}])"));
    // The same series in a second list, to see that one tap updates both.
    controller.mediaResults.set(Json::parse(R"([{"id": 5000, "media_type": "tv", "favorited": true}])"));
    fake.server->on("POST /api/v1/discover/favorites/set", Json{{"favorite", false}, {"state", "watching"}});
    // Stands in for a tap on the star of row 0, the series with media id 5000.
    emit tab->waitingGrid()->starTapped(0);
    // The lists change only after the request has gone through the event loop, so the recorded
    // body is read after this wait.
    ASSERT_TRUE(spinUntil([&] { return controller.items()[0]["favorited"] == false; }));
    const Json body = fake.server->callsTo("POST /api/v1/discover/favorites/set").back().body;
    EXPECT_EQ(body["id"], 5000);
    EXPECT_EQ(body["mediaType"], "tv");
    EXPECT_EQ(body["favorite"], false);
    // The film shares the id 5000 but not the type, so its mark stays. Matching on the id alone
    // would clear it too.
    EXPECT_EQ(controller.items()[1]["favorited"], true);
    EXPECT_EQ(controller.mediaResults()[0]["favorited"], false);
}

}  // namespace
}  // namespace nas::test
