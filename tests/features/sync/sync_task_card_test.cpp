/*
 * Builds task cards and reads back what they show, looking child widgets up by object name. One
 * test fills a task by hand and checks how its rules, patterns and last error turn into chips and
 * texts. The other starts a real engine run and follows the card through it: run button, then
 * progress and cancel, then run button again. What the card shows as progress comes from the
 * engine, not from the status stored in the task.
 */
#include "features/sync/sync_page_model.h"
#include "features/sync/sync_task_card.h"
#include "features/sync/sync_widgets.h"
#include "sync_page_fixture.h"
#include "core/display_labels.h"

namespace nas {
namespace {

using test::runTask;
using test::spinUntil;

class SyncTaskCardTest : public test::SyncPageTest {
protected:
    int runs = 0;
    // The run button's action only counts clicks in `runs`; a test that wants a real run starts it
    // on the engine itself. The action captures the fixture, so a card must not outlive it.
    std::unique_ptr<SyncTaskCard> make(const SyncTask& task) {
        return std::make_unique<SyncTaskCard>(task, *engine, SyncTaskCard::Actions{.onRun = [this] { ++runs; }});
    }
    static QStringList chipTexts(const QWidget* card, const char* name) {
        QStringList out;
        for (const SyncChip* chip : card->findChildren<SyncChip*>(QLatin1String(name))) out << chip->text();
        return out;
    }
};

TEST_F(SyncTaskCardTest, ShowsTheTasksRulesAndPatterns) {
    SyncTask t;
    t.id = "t1";
    t.deviceId = "host-x";
    t.deviceName = "Laptop";
    t.localDir = "C:/data";
    t.remoteDir = "/home/ann/data";
    t.mode = "download_only";
    t.status = "error";
    t.syncConfig = {.realtime = true, .intervalMinutes = 90, .conflictStrategy = "prefer_local", .deleteExtra = false};
    t.exclude = {"*.tmp", "*.log", "cache/", "node_modules/"};
    t.include = {"*.jpg", "*.png", "*.raw", "*.heic"};
    // An error that is set but empty counts as no error: the card must not create the
    // "syncLastError" widget for it.
    t.lastError = "";
    auto card = make(t);
    // The task has no name yet, so the title falls back to the device name; once a name is set
    // further down, the name wins.
    EXPECT_EQ(test::SyncPageTest::textOf(card.get(), "syncCardTitle"), "Laptop");
    EXPECT_EQ(chipTexts(card.get(), "syncModeChip"), QStringList{tr("sync.modeDown")});
    EXPECT_EQ(card->findChild<SyncChip*>("syncStatusChip")->tone(), SyncTone::error);
    EXPECT_EQ(test::SyncPageTest::textOf(card.get(), "syncFolders"), "C:/data  →  NAS: /home/ann/data");
    EXPECT_EQ(chipTexts(card.get(), "syncRuleChip"),
              (QStringList{tr("sync.summary.realtime"), tr("sync.summary.interval", {{"n", "90"}}), tr("sync.summary.preferLocal"),
                           tr("sync.summary.noDeleteExtra")}));
    // At most three patterns of each kind are shown, excludes marked "-" and includes "+". With
    // four of each, one exclude and one include stay hidden, which gives the count of 2 in the
    // "more" text.
    EXPECT_EQ(chipTexts(card.get(), "syncPatternChip"), (QStringList{"-*.tmp", "-*.log", "-cache/", "+*.jpg", "+*.png", "+*.raw"}));
    EXPECT_EQ(test::SyncPageTest::textOf(card.get(), "syncRulesMore"), tr("sync.rulesMore", {{"count", 2}}));
    EXPECT_FALSE(card->findChild<QWidget*>("syncLastError"));
    EXPECT_EQ(test::SyncPageTest::textOf(card.get(), "syncLastRun"), tr("sync.neverRun"));

    t.name = "photos";
    t.syncConfig.realtime = false;
    // With real time off and an interval of 0 nothing starts the task by itself, so the first rule
    // chip names a manual schedule.
    t.syncConfig.intervalMinutes = 0;
    t.exclude.clear();
    t.include.clear();
    t.lastError = "disk full";
    card = make(t);
    EXPECT_EQ(test::SyncPageTest::textOf(card.get(), "syncCardTitle"), "photos");
    EXPECT_EQ(chipTexts(card.get(), "syncRuleChip").first(), tr("sync.summary.manualSchedule"));
    EXPECT_FALSE(card->findChild<QWidget*>("syncPatterns"));
    // The server's words are not shown bare: they are quoted inside a translated sentence that
    // follows the general one.
    EXPECT_EQ(test::SyncPageTest::textOf(card.get(), "syncLastError"), afterSentence(tr("error.serverDeclined"), tr("error.serverSaid", {{"words", "disk full"}})));
}

TEST_F(SyncTaskCardTest, ARunOnThisComputerShowsProgressWhateverTheServerSays) {
    // The three files are what the progress total of 3 is later compared with.
    for (int i = 0; i < 3; ++i) local.write(QString("f%1.txt").arg(i), "x");
    SyncTask task = addTask();
    task.status = "running";  // the server's word only: the card still offers a run
    auto card = make(task);
    EXPECT_EQ(card->findChild<SyncChip*>("syncStatusChip")->text(), tr("sync.status.running"));
    EXPECT_TRUE(card->findChild<QWidget*>("syncRunButton"));
    EXPECT_FALSE(card->findChild<QWidget*>("syncProgress"));
    test::SyncPageTest::click(card->findChild<QWidget*>("syncRunButton"));
    EXPECT_EQ(runs, 1);

    // The delayed plan reply holds the run open for at least 300 ms, so that the progress can be
    // seen before the run ends.
    server.addKnob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .latencyMs = 300});
    auto running = engine->run(task);
    // Redraws the card whenever the engine's revision is bumped. The card is the context object,
    // so the connection also ends if the card is destroyed.
    const auto redraw = QObject::connect(&engine->revision, &ValueNotifierLike::bumped, card.get(), &SyncTaskCard::refresh);
    ASSERT_TRUE(spinUntil([&] { return card->findChild<QWidget*>("syncProgress") != nullptr; }));
    // The phase and the count of the progress drawn last (three files scanned, so the total is set).
    const SyncProgress progress = *engine->progressOf(task.id);
    ASSERT_EQ(progress.total, 3);
    EXPECT_EQ(test::SyncPageTest::textOf(card.get(), "syncProgressText"),
              tr(syncPhaseKey(progress.phase)) + QString(" %1/3").arg(progress.done));
    EXPECT_TRUE(card->findChild<QWidget*>("syncCancelButton"));
    // Editing is blocked while the task runs here, but its records can still be opened.
    EXPECT_FALSE(card->findChild<QWidget*>("syncEditButton")->isEnabled());
    EXPECT_TRUE(card->findChild<QWidget*>("syncRecordsButton")->isEnabled());
    EXPECT_TRUE(runTask(std::move(running)).ok);
    // The run's result can be there before the card has been redrawn, so the return of the run
    // button is waited for.
    ASSERT_TRUE(spinUntil([&] { return card->findChild<QWidget*>("syncRunButton") != nullptr; }));
    EXPECT_FALSE(card->findChild<QWidget*>("syncProgress"));
    QObject::disconnect(redraw);
}

}  // namespace
}  // namespace nas
