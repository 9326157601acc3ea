/*
 * Presses through the sync task wizard as a user would, against the test server, and checks both
 * what is shown and what gets stored. Step 0 is the device, 1 the rules and 2 the folders; Save on
 * the last step probes the server folder and then upserts the task. Delays and failures come from
 * knobs set on the server before Save is pressed. Answers arrive through the event loop, so the
 * tests spin until a condition holds. The closing tests run a created task in the sync engine and
 * save pictures of the dialogs.
 */
#include "features/sync/engine/sync_engine.h"
#include "features/sync/sync_wizard_widgets.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "sync_fixture.h"
#include "support/language_switch.h"
#include "support/server_words.h"
#include "sync_wizard_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QStandardPaths>

namespace nas::test {
namespace {

// A device identity whose id query finds nothing, so the id is "host-" and the host name.
IoSyncFs hostOnlyFs(const char* host) {
    // Every command gets an empty result, so no machine id can be read from one and the host name
    // has to serve.
    auto runner = std::make_shared<FakeCommandRunner>([](const QString&, const QStringList&) { return CommandResult{}; });
    // The name is copied into the lambda as a QString, so it does not depend on the caller's
    // pointer.
    return IoSyncFs(runner, [name = QString::fromLatin1(host)] { return name; });
}

// The label must exist below `parent`, since the found pointer is used at once.
QString labelText(QObject* parent, const char* name) { return parent->findChild<QLabel*>(QString::fromLatin1(name))->text(); }

TEST_F(SyncWizardTest, CreatesTaskThroughAllStepsWithFilterPresetsAndBothFolderChoosers) {
    tree().mkdirs(home() + "/sync");
    tree().writeFile(home() + "/notes.txt", "x", 1600000000000);
    std::optional<bool> answer;
    SyncWizardInputs inputs = newTask();
    // 45 differs from the 30 that a stored task without settings shows, so the interval field
    // proves that it took this value.
    inputs.defaultIntervalMin = 45;
    SyncCreateWizard* wizard = openWizard(std::move(inputs), answer);

    // Device step: the page's name, the signed-in server.
    EXPECT_EQ(wizard->step(), 0);
    EXPECT_EQ(child<QLineEdit>(wizard, "deviceName")->text(), "TEST-PC");
    EXPECT_EQ(labelText(wizard, "serverAddress"), server.baseUrl());
    EXPECT_FALSE(child(wizard, "prev")->isVisible());
    click(wizard, "next");

    // Rules step: a new task proposes "prefer_newer" and the global interval.
    EXPECT_EQ(wizard->config().conflictStrategy, "prefer_newer");
    EXPECT_EQ(child<QLineEdit>(wizard, "interval")->text(), "45");
    // With no name typed, Next must leave the wizard on step 1 and set the error.
    click(wizard, "next");
    EXPECT_EQ(wizard->step(), 1);
    EXPECT_EQ(wizard->errorText(), QString("Please enter a task name"));
    type(wizard, "name", "  Photos  ");
    child<SyncSegmented>(wizard, "mode")->segment("upload_only")->click();
    child<SyncSegmented>(wizard, "conflict")->segment("prefer_local")->click();
    child<QCheckBox>(wizard, "realtime")->click();
    child<QCheckBox>(wizard, "deleteExtra")->click();
    type(wizard, "interval", "15");
    // Blank lines and outer spaces are typed on purpose: the stored list must come out as "a",
    // "b".
    type(wizard, "include", "a\n\n  b  ");
    type(wizard, "exclude", "x\n\n");
    click(wizard, "preset:.git");
    // The second press of the same preset must add nothing. The text goes from "x" with blank
    // lines to "x", ".git", and then "*.tmp" joins as the third line.
    click(wizard, "preset:.git");
    click(wizard, "preset:*.tmp");
    EXPECT_EQ(child<QPlainTextEdit>(wizard, "exclude")->toPlainText(), "x\n.git\n*.tmp");

    // The filter dialog works on a copy; Save brings the typed sizes and extensions back.
    click(wizard, "editFilter");
    auto* filter = waitForDialog<SyncFilterDialog>(wizard);
    child<QCheckBox>(filter, "smallSwitch")->click();
    type(filter, "smallSize", "5");
    auto* unit = child<ui::NasDropdown>(filter, "smallUnit");
    // Index 1 is MB, as the summary below shows. The signal is emitted by hand to stand for a
    // user's choice.
    unit->setCurrentIndex(1);
    emit unit->activated(1);
    child<QCheckBox>(filter, "extSwitch")->click();
    // Each entry is trimmed and loses its leading dot, and the blank one is dropped, which leaves
    // JPG, png and tmp in their typed case.
    type(filter, "extensions", ".JPG, png, , .tmp");
    click(filter, "save");
    // The dialog's answer reaches the wizard through the event loop, so the summary is read only
    // after the filter has changed.
    ASSERT_TRUE(spinUntil([&] { return wizard->filter().excludeSmallEnabled; }));
    EXPECT_EQ(labelText(wizard, "filterSummary"), "Filter: Skip files smaller than 5 MB · Skip extensions JPG, png, tmp");
    click(wizard, "next");

    // Paths step: the local folder from the native chooser, the server folder from the picker.
    EXPECT_EQ(labelText(wizard, "pathSummary"), "Choose both folders");
    dialogs->nextDirectory = QStringLiteral("/data/photos");
    click(wizard, "pickLocal");
    ASSERT_TRUE(spinUntil([&] { return child<QLineEdit>(wizard, "localDir")->text() == "/data/photos"; }));
    click(wizard, "pickRemote");
    auto* picker = waitForDialog<SyncRemoteDirDialog>(wizard);
    // Each row press loads another folder, so the next row can be found only once the picker is
    // idle again.
    waitIdle(picker);
    click(picker, "row:Home");
    waitIdle(picker);
    click(picker, "row:sync");
    waitIdle(picker);
    click(picker, "choose");
    ASSERT_TRUE(spinUntil([&] { return !child<QLineEdit>(wizard, "remoteDir")->text().isEmpty(); }));
    // The field shows the absolute path with its leading slash, while the summary, the probe and
    // the stored task carry it without one; hence the substr(1) in those checks.
    EXPECT_EQ(child<QLineEdit>(wizard, "remoteDir")->text(), QString::fromStdString(home() + "/sync"));
    EXPECT_EQ(labelText(wizard, "pathSummary"), QString::fromStdString("/data/photos  →  NAS: " + home().substr(1) + "/sync"));
    click(wizard, "save");
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);

    const std::vector<SyncTask> tasks = storedTasks();
    ASSERT_EQ(tasks.size(), 1u);
    const SyncTask& t = tasks[0];
    // The outer spaces of "  Photos  " are gone in the stored name.
    EXPECT_EQ(t.name, "Photos");
    EXPECT_EQ(t.deviceId, "host-test-pc");
    EXPECT_EQ(t.deviceName, "TEST-PC");
    EXPECT_EQ(t.mode, "upload_only");
    EXPECT_EQ(t.localDir, "/data/photos");
    EXPECT_EQ(t.remoteDir, QString::fromStdString(home().substr(1) + "/sync"));
    EXPECT_EQ(t.include, QStringList({"a", "b"}));
    EXPECT_EQ(t.exclude, QStringList({"x", ".git", "*.tmp"}));
    EXPECT_EQ(t.syncConfig, (SyncTaskConfig{.realtime = true, .intervalMinutes = 15, .conflictStrategy = "prefer_local", .deleteExtra = false}));
    // The size is stored as typed, number and unit apart, and not converted to bytes.
    EXPECT_EQ(t.filterConfig, (SyncFilterConfig{}.copyWith({.excludeSmallEnabled = true, .excludeSmallSize = 5, .excludeSmallUnit = "MB",
                                                            .excludeExtensionEnabled = true, .excludeExtensions = QStringList{"JPG", "png", "tmp"}})));
    // A new task is sent without an id; the edit test below checks that an existing one is sent
    // along.
    EXPECT_FALSE(lastUpsertBody().contains("id"));
    int probes = 0;
    for (const auto& r : server.requests())
        if (r.target == "/api/v1/sync/probe") {
            ++probes;
            // The probe must carry the folder in the same form in which it is stored, or it would
            // check another path than the one saved.
            EXPECT_EQ(parseJson(r.body), (Json{{"remoteDir", home().substr(1) + "/sync"}}));
        }
    // One Save asks the server about the folder exactly once.
    EXPECT_EQ(probes, 1);
}

// What stops the next step is seen where the buttons are, not below the fold of a step taller than a short window.
TEST_F(SyncWizardTest, AnErrorIsSeenInAShortWindow) {
    window->resize(420, 560);
    std::optional<bool> answer;
    SyncCreateWizard* wizard = openWizard(newTask(), answer);
    click(wizard, "next");
    click(wizard, "next");
    ASSERT_EQ(wizard->errorText(), tr("sync.wizard.nameRequired"));
    // Gives the layout time to place the message before its visible area is measured.
    spinFor(std::chrono::milliseconds(30));
    auto* error = wizard->findChild<QWidget*>(QStringLiteral("error"));
    ASSERT_TRUE(error);
    // visibleRegion leaves out what parent widgets clip away, so a label scrolled out of sight
    // fails here although isVisible would still be true.
    EXPECT_FALSE(error->visibleRegion().isEmpty()) << "the error lies outside what the wizard shows";
}

// Over a narrow window the wizard and its filter dialog fit the window, so their buttons can be pressed.
TEST_F(SyncWizardTest, SwitchingTheLanguageKeepsEntriesStepFocusAndOpenFilterDialog) {
    useChinese();
    std::optional<bool> answer;
    SyncCreateWizard* wizard = openWizard(newTask(), answer);
    click(wizard, "next");
    click(wizard, "next");
    ASSERT_EQ(wizard->errorText(), tr("sync.wizard.nameRequired"));
    // The pointer is kept to show later that the switch updates this very field and does not put a
    // new one in its place.
    auto* name = child<QLineEdit>(wizard, "name");
    name->setText("Photos");
    name->setFocus();
    // Position 2 lies inside "Photos"; setting the text anew would move the cursor to the end and
    // be noticed.
    name->setCursorPosition(2);
    type(wizard, "interval", "15");
    type(wizard, "exclude", "x");
    child<SyncSegmented>(wizard, "mode")->segment("upload_only")->click();
    click(wizard, "editFilter");
    auto* filter = waitForDialog<SyncFilterDialog>(wizard);
    // Typed but not saved, so this 7 exists only in the open filter dialog and must survive there.
    type(filter, "smallSize", "7");
    ASSERT_FALSE(chineseShown(wizard).isEmpty()) << "the check sees Chinese when it is there";

    switchToEnglish(settings.store);
    spinFor(std::chrono::milliseconds(30));
    EXPECT_TRUE(chineseShown(wizard).isEmpty()) << chineseShown(wizard).join(" | ").toStdString();
    EXPECT_TRUE(chineseShown(filter).isEmpty()) << chineseShown(filter).join(" | ").toStdString();
    EXPECT_EQ(wizard->windowTitle(), tr("sync.createTask"));
    // The message still stands although a name has been typed since, because typing does not clear
    // it; here it only has to change its language.
    EXPECT_EQ(labelText(wizard, "error"), tr("sync.wizard.nameRequired"));
    EXPECT_EQ(wizard->step(), 1);
    EXPECT_EQ(child<QLineEdit>(wizard, "name"), name) << "the same field, with its text and cursor";
    EXPECT_EQ(name->text(), "Photos");
    EXPECT_EQ(name->cursorPosition(), 2);
    EXPECT_EQ(child<QLineEdit>(filter, "smallSize")->text(), "7");
    EXPECT_EQ(wizard->mode(), "upload_only");
    EXPECT_TRUE(child<SyncSegmented>(wizard, "mode")->segment("upload_only")->isSelected());
    EXPECT_EQ(child<QLineEdit>(wizard, "interval")->text(), "15");
    // The number must be right in the config as well as in the field, since the config is what a
    // save is built from.
    EXPECT_EQ(wizard->config().intervalMinutes, 15);
    EXPECT_EQ(child<QPlainTextEdit>(wizard, "exclude")->toPlainText(), "x");
    filter->reject();
    click(wizard, "cancel");
    // The wizard has to end before `answer` goes out of scope.
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
}

TEST_F(SyncWizardTest, OnANarrowWindowTheWizardAndItsButtonsStayInTheWindow) {
    window->resize(420, 800);
    // Lets the new window size take effect before the wizard is opened over it.
    spinFor(std::chrono::milliseconds(50));
    std::optional<bool> answer;
    SyncCreateWizard* wizard = openWizard(newTask(), answer);
    spinFor(std::chrono::milliseconds(50));
    // Checks two things: the dialog is no wider than the window, and the button's whole rectangle
    // lies within the dialog.
    const auto expectInside = [&](QWidget* dialog, const char* button) {
        EXPECT_LE(dialog->width(), window->width()) << button;
        QWidget* shown = child(dialog, button);
        // The button may sit several widgets deep, so its corner is mapped into the dialog's
        // coordinates before the comparison.
        const QRect place(shown->mapTo(dialog, QPoint(0, 0)), shown->size());
        EXPECT_TRUE(dialog->rect().contains(place)) << button << " lies outside its dialog";
    };
    expectInside(wizard, "next");
    click(wizard, "next");
    type(wizard, "name", "Phone");
    click(wizard, "editFilter");
    auto* filter = waitForDialog<SyncFilterDialog>(wizard);
    ASSERT_TRUE(filter);
    spinFor(std::chrono::milliseconds(50));
    expectInside(filter, "save");
    // The filter dialog is closed before Next is pressed on the wizard beneath it.
    filter->reject();
    click(wizard, "next");
    spinFor(std::chrono::milliseconds(50));
    expectInside(wizard, "save");
    wizard->reject();
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));  // the answer lands in this frame
}

TEST_F(SyncWizardTest, CancelledFilterDialogAndChoosersLeaveEntriesAlone) {
    std::optional<bool> answer;
    SyncCreateWizard* wizard = openWizard(newTask(), answer);
    click(wizard, "next");
    click(wizard, "editFilter");
    auto* filter = waitForDialog<SyncFilterDialog>(wizard);
    // The switch changes only the dialog's own copy, so after Cancel the wizard must still hold
    // the default filter.
    child<QCheckBox>(filter, "hiddenSwitch")->click();
    click(filter, "cancel");
    // Nothing is expected to change, so there is no condition to wait for; a short spin gives an
    // unwanted update the chance to show itself.
    spinFor(std::chrono::milliseconds(30));
    EXPECT_EQ(wizard->filter(), SyncFilterConfig{});
    EXPECT_EQ(labelText(wizard, "filterSummary"), "No file filter");
    type(wizard, "name", "n");
    click(wizard, "next");
    type(wizard, "localDir", "/keep");
    type(wizard, "remoteDir", "keep/me");
    // Without a next directory the native chooser answers as if it had been cancelled.
    dialogs->nextDirectory.reset();
    click(wizard, "pickLocal");
    click(wizard, "pickRemote");
    auto* picker = waitForDialog<SyncRemoteDirDialog>(wizard);
    click(picker, "cancel");
    spinFor(std::chrono::milliseconds(30));
    EXPECT_EQ(child<QLineEdit>(wizard, "localDir")->text(), "/keep");
    EXPECT_EQ(child<QLineEdit>(wizard, "remoteDir")->text(), "keep/me");
    click(wizard, "cancel");
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    // Cancel must end the wizard with false and without an upsert having been sent.
    EXPECT_EQ(requestCount("/api/v1/sync/tasks/upsert"), 0);
}

TEST_F(SyncWizardTest, EditKeepsIdAndOtherDeviceAndReadsMissingSettingsAsStored) {
    // Written straight to the server without a sync configuration, so the wizard has to fill the
    // gaps when it reads the task.
    runTask(session->client().syncTaskUpsert(Json{{"name", "Docs"}, {"deviceId", "win-other"}, {"deviceName", "Other"}, {"localDir", "C:\\Docs"},
                                                  {"remoteDir", "home/ann/docs"}, {"include", Json::array({"a", "b"})}}));
    const SyncTask stored = storedTasks().at(0);
    std::optional<bool> answer;
    SyncCreateWizard* wizard = openWizard({.editing = stored, .deviceId = "host-test-pc", .deviceName = "TEST-PC"}, answer);
    EXPECT_EQ(child<QLineEdit>(wizard, "deviceName")->text(), "Other");
    click(wizard, "next");
    EXPECT_EQ(child<QLineEdit>(wizard, "name")->text(), "Docs");
    EXPECT_EQ(child<QPlainTextEdit>(wizard, "include")->toPlainText(), "a\nb");
    // A stored task without settings reads as "manual" and 30 minutes. The proposals for a new
    // task, such as "prefer_newer", must not be used here, or opening and saving would silently
    // change how the task behaves.
    EXPECT_EQ(wizard->config().conflictStrategy, "manual");
    EXPECT_EQ(child<QLineEdit>(wizard, "interval")->text(), "30");
    type(wizard, "name", "Docs 2");
    // Text that is no number does not hold up Next; it counts as 0, and 0 is what gets stored.
    type(wizard, "interval", "abc");
    click(wizard, "next");
    // The path belongs to another computer, so it is kept as it stands, backslashes included.
    EXPECT_EQ(child<QLineEdit>(wizard, "localDir")->text(), "C:\\Docs");
    click(wizard, "save");
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);

    const std::vector<SyncTask> tasks = storedTasks();
    ASSERT_EQ(tasks.size(), 1u);
    EXPECT_EQ(tasks[0].id, stored.id);
    EXPECT_EQ(tasks[0].name, "Docs 2");
    // Editing from this computer must not take the task over: the id stays "win-other", not
    // "host-test-pc".
    EXPECT_EQ(tasks[0].deviceId, "win-other");
    EXPECT_EQ(tasks[0].syncConfig.intervalMinutes, 0);
    EXPECT_EQ(lastUpsertBody()["id"], stored.id.toStdString());
}

TEST_F(SyncWizardTest, UnresolvedDeviceIsResolvedBeforeSavingNeverStoredAsPlaceholder) {
    struct Case {
        const char* name;
        // An empty Json string differs from none: it means a task that is stored, but with a blank
        // device id.
        std::optional<Json> storedDevice;  // none: a new task
        const char* expected;
    } cases[] = {
        {"new task", std::nullopt, "host-nas-pc"},
        {"edited task without a device", Json(""), "host-nas-pc"},
        {"edited task of another device", Json("host-else"), "host-else"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<SyncTask> editing;
        if (c.storedDevice) {
            runTask(session->client().syncTaskUpsert(Json{{"name", c.name}, {"deviceId", *c.storedDevice}, {"localDir", "/l"}, {"remoteDir", "r"}}));
            // The first case leaves its own task on the server, so the list holds more than one by
            // now and the task just written is taken from the end.
            editing = storedTasks().back();
        }
        std::optional<bool> answer;
        // Both device fields are empty, so the wizard must work them out from `fs`: the host name
        // NAS-PC gives the id "host-nas-pc", in lower case.
        SyncCreateWizard* wizard = openWizard({.editing = editing, .deviceId = "", .deviceName = "", .fs = hostOnlyFs("NAS-PC")}, answer);
        // The name appears once the lookup has finished; saving waits for that here.
        ASSERT_TRUE(spinUntil([&] { return child<QLineEdit>(wizard, "deviceName")->text() == "NAS-PC"; }));
        fillAndSave(wizard, c.name, "/l", "r");
        ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(lastUpsertBody()["deviceId"], c.expected);
        // This holds in the third case too: the task keeps its id "host-else", but it was stored
        // without a device name, so the field was filled with this computer's.
        EXPECT_EQ(lastUpsertBody()["deviceName"], "NAS-PC");
    }
}

TEST_F(SyncWizardTest, RefusalsKeepTheWizardOnItsStepWithEntries) {
    // One case below spells this path out as "home/ann/file.txt", so the two must name the same
    // user.
    tree().writeFile(home() + "/file.txt", "x", 1600000000000);
    struct Case {
        const char* name;
        const char* taskName;
        const char* local;
        const char* remote;
        // The step on which the wizard must still be after Save, here 2 for the folders.
        int step;
        const char* error;
    } cases[] = {
        {"blank folders", "t", "  ", " / ", 2, "Choose both folders"},
        {"folder leaves the server's folders", "t", "/l", "../outside", 2, "This NAS folder is not allowed"},
        {"folder is a file", "t", "/l", "home/ann/file.txt", 2, "This NAS folder is read-only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<bool> answer;
        SyncCreateWizard* wizard = openWizard(newTask(), answer);
        fillAndSave(wizard, c.taskName, c.local, c.remote);
        // A refusal may need the server's reply, so the message is awaited, not read at once.
        ASSERT_TRUE(spinUntil([&] { return wizard->errorText().has_value(); }));
        EXPECT_EQ(wizard->step(), c.step);
        EXPECT_EQ(*wizard->errorText(), c.error);
        EXPECT_EQ(labelText(wizard, "error"), c.error);
        // The field keeps what was typed, such as " / ", and not the cleaned form that was
        // checked.
        EXPECT_EQ(child<QLineEdit>(wizard, "remoteDir")->text(), c.remote);
        EXPECT_FALSE(answer.has_value());
        // Going back keeps the message until Next replaces it.
        click(wizard, "prev");
        EXPECT_EQ(wizard->errorText(), QString(c.error));
        // The rules step holds a valid name, so Next gets through to the folders and clears the
        // old message.
        click(wizard, "next");
        EXPECT_FALSE(wizard->errorText().has_value());
        click(wizard, "cancel");
        ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    }
    // No case sent an upsert, so each refusal came before anything could be written.
    EXPECT_EQ(requestCount("/api/v1/sync/tasks/upsert"), 0);
    EXPECT_TRUE(storedTasks().empty());
}

TEST_F(SyncWizardTest, FailedProbeDoesNotBlockAndFailedUpsertCanBeRetried) {
    // The two knobs carry different messages, so the text on show tells which of the failures the
    // wizard reports.
    server.addKnob({.pathRegex = "/api/v1/sync/probe", .method = "POST", .status = 503, .body = R"({"code":"busy","message":"try later"})"});
    server.addKnob({.pathRegex = "/api/v1/sync/tasks/upsert", .method = "POST", .status = 500, .body = R"({"code":"db","message":"disk full"})"});
    std::optional<bool> answer;
    SyncCreateWizard* wizard = openWizard(newTask(), answer);
    fillAndSave(wizard, "t", "/l", "r");
    ASSERT_TRUE(spinUntil([&] { return wizard->errorText().has_value(); }));
    // "disk full" belongs to the upsert: the save went on past the failed probe and stopped only
    // at the write.
    EXPECT_EQ(*wizard->errorText(), toldByServer(500, "disk full"));
    EXPECT_EQ(wizard->step(), 2);
    // After a failure the wizard must be usable again, with its buttons enabled and its entries in
    // place.
    EXPECT_FALSE(wizard->saving());
    EXPECT_TRUE(child(wizard, "save")->isEnabled());
    EXPECT_TRUE(child(wizard, "cancel")->isEnabled());

    // Both knobs go, so the same entries are saved by a second press without being typed again.
    server.clearKnobs();
    click(wizard, "save");
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // Exactly one task: the failed attempt left nothing behind.
    EXPECT_EQ(storedTasks().size(), 1u);
}

// The wizard keeps a failed save's failure, not its words: rebuilt in another language, it tells it in that one.
TEST_F(SyncWizardTest, ASaveFailureOnShowIsToldInTheNewLanguage) {
    useChinese();
    // The empty body brings no server words to show, so the message is the program's own and can
    // follow the language.
    server.addKnob({.pathRegex = "/api/v1/sync/tasks/upsert", .method = "POST", .status = 500, .body = ""});
    std::optional<bool> answer;
    SyncCreateWizard* wizard = openWizard(newTask(), answer);
    fillAndSave(wizard, "t", "/l", "r");
    ASSERT_TRUE(spinUntil([&] { return wizard->errorText().has_value(); }));
    EXPECT_TRUE(holdsChinese(*wizard->errorText())) << wizard->errorText()->toStdString();

    switchToEnglish(settings.store);
    ASSERT_TRUE(wizard->errorText().has_value());
    EXPECT_FALSE(holdsChinese(*wizard->errorText())) << wizard->errorText()->toStdString();
    EXPECT_EQ(labelText(wizard, "error"), *wizard->errorText());
    click(wizard, "cancel");
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
}

TEST_F(SyncWizardTest, SecondSaveAndCloseWhileSavingDoNothing) {
    // The delays hold both phases open: about 100 ms of probing for the second press, then 150 ms
    // of writing for the attempt to close.
    server.addKnob({.pathRegex = "/api/v1/sync/probe", .method = "POST", .latencyMs = 100});
    server.addKnob({.pathRegex = "/api/v1/sync/tasks/upsert", .method = "POST", .latencyMs = 150});
    std::optional<bool> answer;
    SyncCreateWizard* wizard = openWizard(newTask(), answer);
    fillAndSave(wizard, "t", "/l", "r");
    // This click also asserts that the button is enabled, so Save stays pressable during the probe
    // and the wizard itself has to ignore the repeat.
    click(wizard, "save");  // pressed again while the probe runs
    // saving() turns true when the write begins, not when Save is pressed; from then on both
    // buttons are locked.
    ASSERT_TRUE(spinUntil([&] { return wizard->saving(); }));
    EXPECT_FALSE(child(wizard, "save")->isEnabled());
    EXPECT_FALSE(child(wizard, "cancel")->isEnabled());
    wizard->reject();  // Escape while the task is written
    EXPECT_TRUE(wizard->isVisible());
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    EXPECT_EQ(storedTasks().size(), 1u);
    // One request shows that the second press was dropped, which one stored task alone would not
    // prove.
    EXPECT_EQ(requestCount("/api/v1/sync/tasks/upsert"), 1);
}

TEST_F(SyncWizardTest, WindowClosingUnderOpenDialogsEndsThemWithoutSaving) {
    std::optional<bool> answer;
    SyncCreateWizard* wizard = openWizard(newTask(), answer);
    click(wizard, "next");
    click(wizard, "editFilter");
    waitForDialog<SyncFilterDialog>(wizard);
    // Deletes the wizard and the filter dialog along with the window, so `wizard` must not be used
    // after this. The waiting coroutine still has to finish, with false.
    window.reset();
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_EQ(requestCount("/api/v1/sync/tasks/upsert"), 0);
}

// The whole way: the page's entry point creates the task, then the engine runs it.
TEST_F(SyncWizardTest, CreatedTaskRunsAndFilesAppearOnBothSides) {
    // Points the standard writable locations at test directories, away from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    LocalTree local;
    local.write("mine.txt", "from this computer");
    tree().writeFile(home() + "/sync/theirs.txt", "from the server", 1600000000000);
    std::optional<bool> answer;
    // No device id is passed, so the wizard resolves the real one, which is compared with IoSyncFs
    // below.
    keepAnswer(showSyncCreateWizard(window.get(), *session, std::nullopt, QString(), QStringLiteral("PC")), &answer);
    auto* wizard = waitForDialog<SyncCreateWizard>(window.get());
    // No mode is chosen, so the test relies on a new task syncing in both directions.
    fillAndSave(wizard, "Both ways", local.root(), QString::fromStdString(home() + "/sync"));
    ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    ASSERT_TRUE(*answer);
    const SyncTask task = storedTasks().at(0);
    EXPECT_EQ(task.deviceId, runTask(IoSyncFs().resolveDeviceId()));

    // The wizard recorded the folder as chosen here, so the task runs.
    SyncEngine engine([this] { return std::optional<SyncConnection>(SyncConnection{client(), token.value_or(QString())}); },
                      SyncLocalFolders::instance(), IoSyncFs(), {});
    // The run gets 30 seconds because it moves real files in both directions.
    const SyncRunResult result = runTask(engine.run(task), std::chrono::seconds(30));
    EXPECT_TRUE(result.ok) << result.error.value_or(QString()).toStdString();
    EXPECT_EQ(local.read("theirs.txt"), "from the server");
    // The file must exist on the server before its content is read; find gives null when it does
    // not.
    const auto* uploaded = tree().find(home() + "/sync/mine.txt");
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(uploaded->data, "from this computer");
}

TEST_F(SyncWizardTest, Screenshots) {
    tree().mkdirs(home() + "/sync/photos");
    tree().mkdirs(home() + "/sync/docs");
    // This task is built in memory and is never saved; each round only shows it and then cancels.
    const SyncTask task = SyncTask::fromJson(Json{{"id", "t1"}, {"name", "Photos"}, {"deviceId", "host-test-pc"}, {"deviceName", "TEST-PC"},
                                                  {"localDir", "D:\\Photos"}, {"remoteDir", "sync"},
                                                  {"exclude", Json::array({"node_modules", "*.tmp"})},
                                                  {"filterConfig", {{"excludeHidden", true}, {"excludeLargeEnabled", true}, {"excludeLargeSize", 2}, {"excludeLargeUnit", "GB"}}}});
    for (const auto& [brightness, tag] : {std::pair{ui::NasBrightness::light, "light"}, {ui::NasBrightness::dark, "dark"}}) {
        // Replaces the window of the previous round, whose wizard has already answered by then.
        window = hostPage(new QWidget, brightness, QSize(900, 700));
        std::optional<bool> answer;
        SyncCreateWizard* wizard = openWizard({.editing = task, .deviceId = "host-test-pc", .deviceName = "TEST-PC"}, answer);
        const QString suffix = QString::fromLatin1(tag);
        for (const char* step : {"device", "rules", "paths"}) {
            saveScreenshot(*wizard, QStringLiteral("sync_wizard_%1_%2").arg(QString::fromLatin1(step), suffix));
            // The last step has Save in place of Next, so the loop stops pressing there and leaves
            // the wizard on the folders, where pickRemote is.
            if (wizard->step() < 2) click(wizard, "next");
        }
        click(wizard, "pickRemote");
        auto* picker = waitForDialog<SyncRemoteDirDialog>(wizard);
        waitIdle(picker);
        saveScreenshot(*picker, "sync_picker_folder_" + suffix);
        click(picker, "crumb:computer");
        saveScreenshot(*picker, "sync_picker_roots_" + suffix);
        click(picker, "cancel");
        // The filter button belongs to the rules step, so the wizard goes back one step first.
        click(wizard, "prev");
        click(wizard, "editFilter");
        auto* filter = waitForDialog<SyncFilterDialog>(wizard);
        saveScreenshot(*filter, "sync_filter_dialog_" + suffix);
        click(filter, "cancel");
        click(wizard, "cancel");
        ASSERT_TRUE(spinUntil([&] { return answer.has_value(); }));
    }
}

}  // namespace
}  // namespace nas::test
