/*
 * Opens the sync wizard over a signed-in test window and drives it through the object names of its
 * widgets. A test calls openWizard, then presses, fills and waits with the static helpers, and
 * reads the outcome back from the server's stored tasks and recorded requests. The wizard runs as
 * a coroutine, so its answer arrives later, while the event loop spins. The window is the parent
 * of the dialogs and must stand as long as a test uses them.
 */
#pragma once

#include "features/sync/sync_create_wizard.h"
#include "features/sync/sync_filter_dialog.h"
#include "features/sync/sync_remote_dir_picker.h"
#include "nas_core/api/json/json_parse.h"
#include "support/page_fixture.h"
#include "testserver/file_tree.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

namespace nas::test {
inline namespace sync_wizard_fixture {

// Keeps the answer of a dialog that runs on without being awaited.
template <class T>
QCoro::Task<void> keepAnswer(QCoro::Task<T> task, std::optional<T>* out) {
    *out = co_await std::move(task);
}

// A signed-in window over which the wizard and the picker open.
class SyncWizardTest : public SignedInPageTest {
protected:
    std::unique_ptr<QWidget> window;

    void SetUp() override {
        SignedInPageTest::SetUp();
        window = hostPage(new QWidget, ui::NasBrightness::light, QSize(900, 700));
        tree().ensureHome(kUser.toStdString());
    }
    void TearDown() override {
        // The dialogs are children of the window and go with it, while the base fixture and its
        // session still stand.
        window.reset();
        spinFor(std::chrono::milliseconds(20));  // let closed dialogs go
        SignedInPageTest::TearDown();
    }

    testserver::FileTree& tree() { return server.state().slot<testserver::FileTree>(); }
    static std::string home() { return "/home/" + kUser.toStdString(); }

    // Opens the wizard as the sync page does; its answer lands in `answer`.
    SyncCreateWizard* openWizard(SyncWizardInputs inputs, std::optional<bool>& answer) {
        auto* wizard = new SyncCreateWizard(*session, std::move(inputs), window.get());
        // The wizard writes through this pointer when it ends, so `answer` must still be alive
        // then.
        keepAnswer(runSyncCreateWizard(wizard), &answer);
        return wizard;
    }
    // A new task's inputs with this computer already known.
    static SyncWizardInputs newTask(QString deviceId = QStringLiteral("host-test-pc")) {
        return SyncWizardInputs{.editing = std::nullopt, .deviceId = std::move(deviceId), .deviceName = QStringLiteral("TEST-PC")};
    }

    template <class W = QWidget>
    static W* child(QObject* parent, const QString& name) {
        // The search goes through all descendants; a missing name records a failure and still
        // returns null.
        W* found = parent->findChild<W*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static void click(QObject* parent, const QString& name) {
        auto* button = child<QAbstractButton>(parent, name);
        ASSERT_NE(button, nullptr);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(button->isEnabled() && button->isVisible()) << name.toStdString();
        button->click();
    }
    static void type(QObject* parent, const QString& name, const QString& text) {
        // Replaces the whole content; setText sends textChanged but not textEdited.
        if (auto* line = parent->findChild<QLineEdit*>(name)) line->setText(text);
        else child<QPlainTextEdit>(parent, name)->setPlainText(text);
    }
    template <class D>
    static D* waitForDialog(QObject* parent) {
        D* dialog = nullptr;
        spinUntil([&] { return (dialog = parent->findChild<D*>()) != nullptr && dialog->isVisible(); });
        EXPECT_NE(dialog, nullptr);
        return dialog;
    }
    static void waitIdle(SyncRemoteDirDialog* picker) {
        EXPECT_TRUE(spinUntil([&] { return !picker->loading(); }));
    }

    // Fills the rules and the folders and presses Save.
    void fillAndSave(SyncCreateWizard* wizard, const QString& name, const QString& local, const QString& remote) {
        // Expects a wizard still on its first step, and returns without waiting for the save to
        // finish.
        click(wizard, "next");
        type(wizard, "name", name);
        click(wizard, "next");
        type(wizard, "localDir", local);
        type(wizard, "remoteDir", remote);
        click(wizard, "save");
    }

    std::vector<SyncTask> storedTasks() { return readSyncTaskList(runTask(session->client().syncTaskList())); }
    Json lastUpsertBody() {
        Json body;
        // Later matches overwrite earlier ones; with no upsert at all the body stays null.
        for (const auto& r : server.requests())
            if (r.target == "/api/v1/sync/tasks/upsert") body = parseJson(r.body);
        return body;
    }
    int requestCount(const std::string& prefix) {
        int n = 0;
        // rfind from position 0 matches only at the start, so this counts targets that begin with
        // the prefix.
        for (const auto& r : server.requests()) n += r.target.rfind(prefix, 0) == 0;
        return n;
    }
};

}  // namespace sync_wizard_fixture
}  // namespace nas::test
