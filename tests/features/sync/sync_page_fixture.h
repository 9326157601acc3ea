#pragma once

#include "core/platform/autostart.h"
#include "core/platform/fake_recursive_watcher.h"
#include "features/sync/engine/io_sync_auto_start.h"
#include "features/sync/engine/sync_scheduler.h"
#include "features/sync/engine/sync_tray_bridge.h"
#include "features/sync/sync_page.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "support/page_fixture.h"
#include "sync_fixture.h"
#include "testserver/file_tree.h"
#include "testserver/sync_planner.h"

#include <QLabel>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace nas::test {
inline namespace sync_page_fixture {

class CountingTrayHost : public SyncTrayHost {
public:
    void install() override {}
    QCoro::Task<void> refresh() override {
        ++refreshes;
        co_return;
    }
    int refreshes = 0;
};

struct WizardCall {
    std::optional<SyncTask> editing;
    QString deviceId, deviceName;
};

// The sync page over the signed-in test session, with its own engine, scheduler, autostart store and tray, a local
// folder for tasks and the server folder /home/ann/sync.
class SyncPageTest : public SignedInPageTest {
protected:
    static constexpr const char* kRemoteDir = "/home/ann/sync";

    LocalTree local;
    std::unique_ptr<SyncEngine> engine;
    std::shared_ptr<FakeRecursiveWatcher> watchers = std::make_shared<FakeRecursiveWatcher>();
    std::unique_ptr<SyncScheduler> scheduler;
    std::shared_ptr<FakeAutoStart> autoStartStore = std::make_shared<FakeAutoStart>();
    std::unique_ptr<IoSyncAutoStart> autoStart;
    CountingTrayHost* trayHost = nullptr;
    std::unique_ptr<SyncTrayBridge> tray;
    std::vector<WizardCall> wizardCalls;
    bool wizardSaves = false;
    std::unique_ptr<QWidget> window;
    QPointer<SyncPage> page;

    void SetUp() override {
        SignedInPageTest::SetUp();
        QStandardPaths::setTestModeEnabled(true);  // deletions go to the test-mode trash
        const auto connection = [this] {
            return std::optional<SyncConnection>(SyncConnection{session->client(), session->token().value_or(QString())});
        };
        engine = std::make_unique<SyncEngine>(connection, SyncLocalFolders(settings.store), deviceFs());
        scheduler = std::make_unique<SyncScheduler>(*engine, settings.store, connection, deviceFs(), watchers,
                                                    SyncScheduler::Options{.tickInterval = std::chrono::hours(1),
                                                                           .debounce = std::chrono::milliseconds(100),
                                                                           .nowMs = {}});
        autoStart = std::make_unique<IoSyncAutoStart>(autoStartStore);
        auto host = std::make_unique<CountingTrayHost>();
        trayHost = host.get();
        tray = std::make_unique<SyncTrayBridge>(std::move(host));
    }

    void TearDown() override {
        if (page) idle();  // no request of the page left in flight
        window.reset();
        scheduler.reset();
        engine.reset();
        SignedInPageTest::TearDown();
    }

    // This computer is "NAS-PC" with the id "host-nas-pc".
    static IoSyncFs deviceFs() { return IoSyncFs(std::make_shared<FakeCommandRunner>(), [] { return QStringLiteral("NAS-PC"); }); }

    SyncPageServices services() {
        return SyncPageServices{
            .session = *session,
            .settings = settings.store,
            .engine = *engine,
            .scheduler = *scheduler,
            .autoStart = *autoStart,
            .tray = *tray,
            .fs = deviceFs(),
            .openWizard = [this](QWidget*, ApiSession&, std::optional<SyncTask> editing, QString id, QString name) -> QCoro::Task<bool> {
                wizardCalls.push_back({std::move(editing), std::move(id), std::move(name)});
                return answerWizard(wizardSaves);
            }};
    }
    static QCoro::Task<bool> answerWizard(bool saves) { co_return saves; }

    // Opens the page in a styled window and waits for the list and this device's id.
    void openPage(ui::NasBrightness brightness = ui::NasBrightness::light, QSize size = QSize(1200, 800)) {
        page = new SyncPage(services());
        window = hostPage(page, brightness, size);
        ui::NasSnackHost::install(window.get());
        ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->deviceId().isEmpty() && page->findChild<QWidget*>("syncTaskCount"); }));
        settle();
    }
    // Waits until no load or run of the page is under way.
    bool idle() {
        const bool done = spinUntil([&] {
            if (page->loading()) return false;
            for (const SyncTask& t : page->tasks())
                if (engine->isRunning(t.id)) return false;
            return true;
        });
        settle();
        return done;
    }
    void settle() { spinFor(std::chrono::milliseconds(30)); }

    // A task of ann's, stored on the server, whose local folder was chosen on this device unless `chosen` is
    // false; `extra` overrides or adds fields.
    SyncTask addTask(Json extra = Json::object(), const QString& localDir = {}, bool chosen = true) {
        const QString folder = localDir.isEmpty() ? local.root() : localDir;
        if (chosen) runTask(SyncLocalFolders(settings.store).add(folder));
        Json body{{"name", "docs"},
                  {"deviceId", "host-nas-pc"},
                  {"localDir", folder.toStdString()},
                  {"remoteDir", kRemoteDir}};
        for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
        const Json answer = runTask(session->client().syncTaskUpsert(body));
        return SyncTask::fromJson(answer["task"]);
    }
    // The task's record as the server keeps it.
    Json& serverTask(const QString& id) { return server.state().slot<testserver::SyncBook>().tasks[id.toStdString()].task; }

    testserver::FileTree& tree() { return server.state().slot<testserver::FileTree>(); }
    void seedRemote(const std::string& rel, const std::string& data) {
        tree().writeFile(std::string(kRemoteDir) + "/" + rel, data, 1600000000000);
    }
    std::optional<std::string> remote(const std::string& rel) {
        const auto* node = tree().find(std::string(kRemoteDir) + "/" + rel);
        return node ? std::optional<std::string>(node->data) : std::nullopt;
    }
    size_t requestCount(const std::string& method, const std::string& pathPrefix) {
        size_t n = 0;
        for (const auto& r : server.requests())
            if (r.method == method && r.target.rfind(pathPrefix, 0) == 0) ++n;
        return n;
    }

    SyncTaskCard* card(int index = 0) {
        const QList<SyncTaskCard*> cards = page->cards();
        return index < cards.size() ? cards[index] : nullptr;
    }
    template <class W = QWidget>
    static W* child(const QWidget* parent, const char* name) {
        return parent ? parent->findChild<W*>(QLatin1String(name)) : nullptr;
    }
    // The button `name` on the card at `index` once the card shows it (null if it never does): a run that the engine
    // made without the page is drawn on the card a turn of the event loop after it ends.
    QWidget* cardButton(const char* name, int index = 0) {
        QWidget* found = nullptr;
        spinUntil([&] { return (found = child(card(index), name)) != nullptr; });
        return found;
    }
    static QString textOf(const QWidget* parent, const char* name) {
        auto* label = child<QLabel>(parent, name);
        return label ? label->text() : QString();
    }
    static void click(QWidget* button) {
        ASSERT_TRUE(button);
        auto* b = qobject_cast<QAbstractButton*>(button);
        ASSERT_TRUE(b);
        b->click();
    }

    // The confirmation dialog on the page's window (waits for it).
    ui::NasConfirmDialog* confirmation() {
        ui::NasConfirmDialog* found = nullptr;
        spinUntil([&] {
            for (auto* d : window->findChildren<ui::NasConfirmDialog*>())
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    static QString dialogText(const ui::NasConfirmDialog* dialog) {
        QStringList texts;
        for (const QLabel* label : dialog->panel()->findChildren<QLabel*>()) texts << label->text();
        return texts.join('\n');
    }
    QString snack() const { return ui::NasSnackHost::of(page)->currentText(); }
    bool waitForSnack() { return spinUntil([&] { return !snack().isEmpty(); }); }
};

}  // namespace sync_page_fixture
}  // namespace nas::test
