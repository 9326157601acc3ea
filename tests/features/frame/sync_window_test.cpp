// The sync page in the window that start-up makes, over the program's own engine: a run that would delete many files
// on both sides asks once in that window, naming both sides, and its outcome shows as a snack there.
#include "features/sync/engine/sync_engine.h"
#include "features/sync/engine/sync_local_folders.h"
#include "features/sync/sync_page.h"
#include "features/sync/sync_task_card.h"
#include "features/sync/sync_widgets.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_snack.h"
#include "startup_fixture.h"
#include "testserver/file_tree.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

constexpr const char* kRemoteDir = "/home/ann/sync";

class SyncWindowTest : public AppWindowFixture {
protected:
    QTemporaryDir folder;

    testserver::FileTree& tree() { return server.state().slot<testserver::FileTree>(); }
    void writeLocal(const QString& name) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("here");
    }

    ui::NasConfirmDialog* shownConfirmation() {
        ui::NasConfirmDialog* found = nullptr;
        spinUntil([&] {
            for (auto* d : root->findChildren<ui::NasConfirmDialog*>())
                if (d->isVisible()) found = d;
            return found != nullptr;
        }, 5s);
        return found;
    }
    // The started window signed in, on the sync page with one task "docs" over `folder`; null when it did not come.
    SyncPage* openWithOneTask() {
        AppShell* shell = startSignedIn(true);
        if (!shell) return nullptr;
        runTask(session->client().syncTaskUpsert(Json{{"name", "docs"}, {"localDir", folder.path().toStdString()}, {"remoteDir", kRemoteDir}}));
        shell->open(QStringLiteral("sync"));
        auto* page = qobject_cast<SyncPage*>(shell->pageFor(QStringLiteral("sync")));
        if (!page || !spinUntil([&] { return !page->loading() && !page->cards().isEmpty(); }, 5s)) return nullptr;
        return page;
    }
    static QString dialogText(const ui::NasConfirmDialog* dialog) {
        QStringList texts;
        for (const QLabel* label : dialog->panel()->findChildren<QLabel*>()) texts << label->text();
        return texts.join('\n');
    }
};

TEST_F(SyncWindowTest, DeletionsOnBothSidesAreConfirmedOnceInTheStartedWindow) {
    ASSERT_TRUE(folder.isValid());
    // The program's engine runs over the process's own session, as in the program: signed in as the same user.
    ApiSession::instance().configure(server.baseUrl());
    runTask(ApiSession::instance().login(QStringLiteral("ann"), QStringLiteral("pw-ann-123")));
    runTask(SyncLocalFolders::instance().add(folder.path()));

    Json actions = Json::array();
    for (int i = 0; i < 30; ++i) writeLocal(QString("l%1.txt").arg(i));
    for (int i = 0; i < 15; ++i) actions.push_back({{"kind", "deleteLocal"}, {"path", "l" + std::to_string(i) + ".txt"}});
    for (int i = 0; i < 30; ++i) {
        tree().writeFile(std::string(kRemoteDir) + "/r" + std::to_string(i) + ".txt", "there", 1600000000000);
        actions.push_back({{"kind", "deleteRemote"}, {"path", "r" + std::to_string(i) + ".txt"}});
    }
    server.addKnob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .status = 200,
                    .body = Json{{"actions", actions}, {"stats", {{"bytes", 0}}}}.dump()});

    SyncPage* page = openWithOneTask();
    ASSERT_TRUE(page);

    auto* run = page->cards().front()->findChild<QAbstractButton*>(QStringLiteral("syncRunButton"));
    ASSERT_TRUE(run);
    run->click();
    ui::NasConfirmDialog* ask = shownConfirmation();
    ASSERT_TRUE(ask);
    EXPECT_EQ(ask->window(), root.get());
    EXPECT_TRUE(dialogText(ask).contains(tr("sync.massDelete.both", {{"local", 15}, {"localTotal", 30}, {"remote", 30}, {"remoteTotal", 45}})))
        << dialogText(ask).toStdString();
    EXPECT_FALSE(dialogText(ask).contains(QStringLiteral("sync.massDelete"))) << "the texts are worded";
    EXPECT_EQ(ask->confirmButton()->text(), tr("sync.massDelete.confirm", {{"count", 45}}));
    // Nothing is deleted before the user says so.
    EXPECT_TRUE(QFile::exists(folder.filePath("l0.txt")));
    EXPECT_TRUE(tree().find(std::string(kRemoteDir) + "/r0.txt"));

    ask->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !tree().find(std::string(kRemoteDir) + "/r29.txt") && !QFile::exists(folder.filePath("l14.txt")); }, 10s));
    EXPECT_TRUE(QFile::exists(folder.filePath("l15.txt")));
    ui::NasSnackHost* host = ui::NasSnackHost::of(page);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->window(), root.get());
    ASSERT_TRUE(spinUntil([&] { return !host->currentText().isEmpty(); }, 10s));
    EXPECT_EQ(host->currentText(), tr("sync.run.ok", {{"up", 0}, {"down", 0}, {"del", 45}, {"skip", 0}}));
    runTask(ApiSession::instance().logout());
}

// A run the page did not start (as the schedule starts them) shows on the card in the started window while it runs,
// and the card has the task's new record when it ends, without Refresh. A run that fails because the server is away
// leaves the list there: the failure is on the task's card and in an error snack.
TEST_F(SyncWindowTest, TheCardFollowsEveryRunAndAFailedRunKeepsTheList) {
    ASSERT_TRUE(folder.isValid());
    ApiSession::instance().configure(server.baseUrl());
    runTask(ApiSession::instance().login(QStringLiteral("ann"), QStringLiteral("pw-ann-123")));
    runTask(SyncLocalFolders::instance().add(folder.path()));
    writeLocal("a.txt");

    SyncPage* page = openWithOneTask();
    ASSERT_TRUE(page);
    const auto card = [&] { return page->cards().isEmpty() ? nullptr : page->cards().front(); };
    const auto chip = [&] { return card() ? card()->findChild<SyncChip*>("syncStatusChip") : nullptr; };
    const auto label = [&](const char* name) {
        auto* found = card() ? card()->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return found ? found->text() : QString();
    };
    ASSERT_EQ(label("syncLastRun"), tr("sync.neverRun"));

    server.addKnob({.pathRegex = "/api/v1/sync/plan", .method = "POST", .latencyMs = 400});
    const SyncTask task = card()->task();
    runDetached([](SyncTask t) -> QCoro::Task<void> { co_await SyncEngine::instance().run(t); }(task));
    ASSERT_TRUE(spinUntil([&] { return chip() && chip()->text() == tr("sync.status.running"); }, 5s));
    const QString lastRunAt = tr("sync.lastRunAt", {{"time", ""}});
    ASSERT_TRUE(spinUntil([&] { return label("syncLastRun").startsWith(lastRunAt); }, 10s)) << label("syncLastRun").toStdString();
    EXPECT_TRUE(spinUntil([&] { return chip() && chip()->text() == tr("sync.status.idle"); }));

    server.clearKnobs();
    server.addKnob({.pathRegex = "/api/v1/sync/(plan|tasks)", .dropConnection = true});
    ui::NasSnackHost* host = ui::NasSnackHost::of(page);
    ASSERT_TRUE(host);
    host->dismissCurrent();
    auto* run = card()->findChild<QAbstractButton*>(QStringLiteral("syncRunButton"));
    ASSERT_TRUE(run);
    run->click();
    ASSERT_TRUE(spinUntil([&] { return host->isShowing() && !SyncEngine::instance().isRunning(task.id); }, 10s));
    spinFor(300ms);
    EXPECT_EQ(host->window(), root.get());
    EXPECT_TRUE(host->currentOptions().error);
    EXPECT_TRUE(host->currentText().startsWith(tr("sync.run.failed", {{"error", ""}}))) << host->currentText().toStdString();
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("syncError")));
    ASSERT_EQ(page->cards().size(), 1);
    EXPECT_TRUE(spinUntil([&] { return chip() && chip()->text() == tr("sync.status.error"); }));
    EXPECT_TRUE(spinUntil([&] { return !label("syncLastError").isEmpty(); }));
    server.clearKnobs();
    runTask(ApiSession::instance().logout());
}

}  // namespace
}  // namespace nas::frame_test
