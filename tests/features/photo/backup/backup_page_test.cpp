/*
 * Drives the photo backup page with its sheets and pickers as a user would, then checks what the
 * widgets show and what the controller stored. Tests built on the fixture open the page through
 * open(), look up widgets by object name, click them, and let the event loop turn with spinUntil
 * before asserting, because results arrive asynchronously. The fixture's network, albums and
 * server objects are switched mid-test to provoke pauses, refusals, failures and slow uploads. The
 * last fixture walks through the same states in both themes and saves pictures of them.
 */
#include "features/photo/backup/backup_runs_sheet.h"
#include "features/photo/backup/backup_target_picker.h"
#include "features/photo/backup/engine/photo_backup_paths.h"
#include "features/photo/backup/photo_backup_album_picker.h"
#include "features/photo/backup/photo_backup_page.h"
#include "features/photo/backup/backup_engine_fixture.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/paint/text_label.h"

#include <QAbstractButton>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <gtest/gtest.h>

using namespace nas;
using namespace nas::backup;
using namespace nas::test;

namespace {

// Adds a hosted page to the engine fixture, which holds the controller. The page is built on that
// controller, so the window must go before the controller does. The QPointer turns null by itself
// once the page is destroyed.
class BackupPageTest : public BackupEngineTest {
protected:
    std::unique_ptr<QWidget> window;
    QPointer<PhotoBackupPage> page;

    // Returns only when the task and at least one library are loaded, so tests may dereference
    // controller->task() straight away. A second call in one test needs window and controller
    // reset first: the assignment to controller would otherwise destroy the old one while the old
    // page still stands on it.
    PhotoBackupPage& open(bool embedded = true, ui::NasBrightness brightness = ui::NasBrightness::light, QSize size = QSize(900, 1100)) {
        controller = std::make_unique<PhotoBackupController>(*session, environment());
        page = new PhotoBackupPage(*controller, embedded);
        window = hostPage(page, brightness, size);
        EXPECT_TRUE(spinUntil([&] { return controller->task().has_value() && !controller->libraries().empty(); }));
        return *page;
    }
    // Lets running work end, then drops the window ahead of the base teardown, so that no page is
    // left when the engine objects are taken down. The null check covers a test that never opened
    // a page.
    void TearDown() override {
        if (controller) spinUntil([&] { return !controller->busy(); });
        window.reset();
        BackupEngineTest::TearDown();
    }
    // Gives null when no descendant of type W bears the name, which tests also use to check that a
    // part of the page is absent. Name the type when calling W's own methods; the default is
    // enough for isEnabled().
    template <class W = QWidget>
    W* find(const char* name) const {
        return window->findChild<W*>(QLatin1String(name));
    }
    // An absent label reads as an empty string, so polling lambdas can call this at any moment
    // without a null check.
    QString statusLine() const {
        auto* l = find<ui::NasElidedLabel>("backupStatusLine");
        return l ? l->text() : QString();
    }
    // Polls the window's descendants, so it finds only dialogs parented beneath the window. Hidden
    // ones are passed over: a dialog closed earlier but not yet deleted is not mistaken for the
    // new one. Returns null on timeout, hence the ASSERT_NE after each call.
    template <class D>
    D* waitForDialog() {
        D* found = nullptr;
        spinUntil([&] {
            for (D* d : window->findChildren<D*>())
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
};

}  // namespace

TEST_F(BackupPageTest, StatusLineFollowsThePhase) {
    addFile("A/a.jpg", 2000, 'a');
    open();
    EXPECT_EQ(statusLine(), "Backup is off");
    // Before any run the progress section does not exist at all; it is not merely hidden.
    EXPECT_EQ(find("backupProgress"), nullptr);
    EXPECT_EQ(find<ui::NasButton>("backupNow")->text(), "Back up now");

    // Waiting for an unmetered network: paused line, disabled button.
    network->set({ConnectionKind::mobile});
    find<ui::NasButton>("backupNow")->click();
    ASSERT_TRUE(spinUntil([&] { return controller->runtime().phase == BackupPhase::paused; }));
    // The label may follow the controller's phase a little later, so it gets a wait of its own.
    // The result of that wait is ignored on purpose: on a timeout the EXPECT_EQ below still runs
    // and prints the text actually shown.
    spinUntil([&] { return statusLine() == "Waiting for Wi-Fi or Ethernet"; });
    EXPECT_EQ(statusLine(), "Waiting for Wi-Fi or Ethernet");
    EXPECT_FALSE(find<ui::NasButton>("backupNow")->isEnabled());
    EXPECT_EQ(find<ui::NasButton>("backupNow")->text(), "Waiting for Wi-Fi");
    EXPECT_NE(find("backupProgressBar"), nullptr);

    // The paused request resumes on the network change alone, with no second click. Waiting for
    // !busy() as well as done makes sure the next run does not start on top of this one.
    network->set({ConnectionKind::wifi});
    ASSERT_TRUE(spinUntil([&] { return controller->runtime().phase == BackupPhase::done && !controller->busy(); }));
    spinUntil([&] { return statusLine() == "Up to date, 1 uploaded"; });
    EXPECT_EQ(statusLine(), "Up to date, 1 uploaded");
    EXPECT_NE(find("backupBadge"), nullptr);

    // A failure whose message is plain text shows as it is, in the line and in the progress section.
    albums->setFailing(true);
    runAndWait();
    spinUntil([&] { return statusLine() == "the album folder cannot be read"; });
    EXPECT_EQ(statusLine(), "the album folder cannot be read");
    EXPECT_EQ(find<ui::NasElidedLabel>("backupMessage")->text(), "the album folder cannot be read");

    // The library the first run recorded is gone from the server's list: the run stops and says why.
    albums->setFailing(false);
    // The anchors tie the empty list to exactly this path, so other requests under the photo API
    // are answered as before.
    server.addKnob({.pathRegex = "^/api/v1/photo/libraries$", .method = "GET", .status = 200, .body = R"({"items":[]})"});
    runAndWait();
    const QString gone = nas::tr(QStringLiteral("photo.backup.libraryGone"));
    // Rules out a lookup that merely hands back its key. With a missing translation both sides of
    // the comparisons below could be the same raw key, and they would prove nothing.
    ASSERT_NE(gone, "photo.backup.libraryGone");
    spinUntil([&] { return statusLine() == gone; });
    EXPECT_EQ(statusLine(), gone);
    EXPECT_EQ(find<ui::NasElidedLabel>("backupMessage")->text(), gone);
}

TEST_F(BackupPageTest, RunningDisablesSettingsButNotTheSwitchesThatStayAllowed) {
    addFile("R/a.jpg", 3000, 'a');
    // Each chunk upload is held for 300 ms, which keeps the run going long enough to inspect the
    // widgets while it is active.
    server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 300});
    open(false);
    // Turning the switch on is enough to start a run; nothing else asks for one here.
    find<ui::NasSwitch>("backupEnable")->click();
    // Waits for the stop button too, not just for the running state, because the page may build it
    // later and it is clicked further down.
    ASSERT_TRUE(spinUntil([&] { return controller->running() && find<ui::NasButton>("backupStop") != nullptr; }));
    EXPECT_FALSE(find("backupRowTarget")->isEnabled());
    EXPECT_FALSE(find("backupRowLayout")->isEnabled());
    for (const char* name : {"backupLiveVideo", "backupOnlyPhotos", "backupRenameByDate", "backupSavingMode", "backupKeepScreenOn"})
        EXPECT_FALSE(find(name)->isEnabled()) << name;
    // Network use, the main switch and the list of past runs stay usable during a run, while a
    // rescan does not.
    EXPECT_TRUE(find("backupUseCellular")->isEnabled());
    EXPECT_TRUE(find("backupEnable")->isEnabled());
    EXPECT_FALSE(find("backupRescan")->isEnabled());
    EXPECT_TRUE(find("backupRuns")->isEnabled());

    find<ui::NasButton>("backupStop")->click();
    waitIdle();
    // Stopping ends this run but leaves backup enabled, so the line says on rather than off; the
    // word about the stop goes to the message in the progress section.
    spinUntil([&] { return statusLine() == "Backup is on"; });
    EXPECT_EQ(statusLine(), "Backup is on");
    EXPECT_EQ(find<ui::NasElidedLabel>("backupMessage")->text(), "Stopped");
    EXPECT_TRUE(find("backupRescan")->isEnabled());
    EXPECT_TRUE(find("backupRowTarget")->isEnabled());
}

TEST_F(BackupPageTest, CellularQuestionAndLayoutSheet) {
    open();
    find<ui::NasSwitch>("backupUseCellular")->click();
    auto* question = waitForDialog<ui::NasConfirmDialog>();
    ASSERT_NE(question, nullptr);
    question->cancelButton()->click();
    // The switch goes back off and nothing is stored.
    EXPECT_TRUE(spinUntil([&] { return !find<ui::NasSwitch>("backupUseCellular")->isChecked(); }));
    EXPECT_FALSE(controller->task()->useCellular);

    // Asks again from the off state: the earlier refusal is not remembered, and only the confirm
    // button gets the setting stored.
    find<ui::NasSwitch>("backupUseCellular")->click();
    question = waitForDialog<ui::NasConfirmDialog>();
    ASSERT_NE(question, nullptr);
    question->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return controller->task()->useCellular; }));

    // The returned task is held in a variable instead of being passed to runTask, since it waits
    // for an answer that the test itself gives through the sheet below. The other page->pick and
    // show calls follow the same pattern.
    auto picking = page->pickDirStyle();
    auto* sheet = waitForDialog<ui::NasActionSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->rowCount(), 3u);
    sheet->choose(1);
    ASSERT_TRUE(spinUntil([&] { return controller->task()->dirStyle == BackupDirStyle::byMonth; }));
    auto* layout = find("backupRowLayout");
    ASSERT_NE(layout, nullptr);
}

TEST_F(BackupPageTest, RunsSheetListsDeletesAndOpensFiles) {
    addFile("H/h.jpg", 2500, 'h');
    open();
    enableAndWait();
    auto showing = page->showRuns();
    auto* sheet = waitForDialog<BackupRunsSheet>();
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(sheet->runs().size(), 1u);
    // Copied, not referenced: the sheet's list is emptied by runDelete below, and the id is needed
    // after that.
    const BackupRun run = sheet->runs().front();
    sheet->runFiles(run);
    auto* files = waitForDialog<BackupRunFilesDialog>();
    ASSERT_NE(files, nullptr);
    auto* list = files->findChild<QListView*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), 1);
    // The row text puts the file name on a line of its own. Including the line break in the prefix
    // checks the whole name, so that "h.jpg.tmp" would not pass.
    EXPECT_TRUE(list->model()->index(0, 0).data().toString().startsWith("h.jpg\n"));
    files->reject();
    sheet->runDelete(run.id);
    EXPECT_TRUE(sheet->runs().empty());
    EXPECT_TRUE(controller->listRuns().empty());
    // Deleting a run takes it off the list of runs but leaves its file records, which can still be
    // read by the old id.
    EXPECT_EQ(runTask(controller->fileRecords(run.id)).size(), 1u);
    sheet->reject();
}

TEST_F(BackupPageTest, TargetPickerPreselectsAndReportsFailures) {
    open();
    // The blanks around the path are there to be trimmed: the picker must open on "/photos/phone"
    // without them.
    runTask(controller->setTargetDir(" /photos/phone "));
    auto picking = page->pickTargetDir();
    auto* picker = waitForDialog<BackupTargetPicker>();
    ASSERT_NE(picker, nullptr);
    // The path stays empty until the picker has loaded, so it must not be compared or changed
    // earlier.
    ASSERT_TRUE(spinUntil([&] { return !picker->path().isEmpty(); }));
    EXPECT_EQ(picker->path(), "/photos/phone");
    picker->choose("/photos/family");
    picker->findChild<ui::NasButton*>("backupTargetHere")->click();
    ASSERT_TRUE(spinUntil([&] { return controller->task()->targetDir == "/photos/family"; }));

    server.addKnob({.pathRegex = "/api/v1/photo/libraries", .method = "GET", .status = 500, .body = R"({"error":"down"})"});
    // Built on the stack with the window as parent. It is destroyed at the end of the test body,
    // before TearDown resets the window, and leaves the parent's child list then, so it is not
    // deleted twice.
    BackupTargetPicker failing(*session, "/x", window.get());
    ASSERT_TRUE(spinUntil([&] { return failing.findChild<ui::NasElidedLabel*>("backupTargetError") != nullptr; }));
    // After a failed load the requested "/x" is not offered as the path, and the confirm button
    // stays off, so an unchecked folder cannot be stored.
    EXPECT_TRUE(failing.path().isEmpty());
    EXPECT_FALSE(failing.findChild<ui::NasButton*>("backupTargetHere")->isEnabled());
}

// A 420 px window in both languages, albums out of reach: the access notice and the switch hints wrap, no other
// text is cut, and every button lies inside the window.
TEST_F(BackupPageTest, NarrowWindowShowsEveryTextWholeInBothLanguages) {
    albums->setAccess(AlbumAccess::denied);
    int wrapped = 0;
    for (const char* locale : {"en-US", "zh-CN"}) {
        SCOPED_TRACE(locale);
        // The language is loaded before the page is built, so its texts are created in that
        // language from the start.
        runTask(I18n::instance().load(QLatin1String(locale)));
        open(true, ui::NasBrightness::light, QSize(420, 800));
        runTask(controller->setEnabled(true));  // asks for the albums, which are out of reach
        waitIdle();
        ASSERT_TRUE(spinUntil([&] { return find("backupPermission") != nullptr; }));
        // Gives the layout time to settle after the notice appears; sizes read too early could be
        // those from before it.
        spinFor(std::chrono::milliseconds(50));
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            // isVisibleTo asks whether the label would show if the window did, so the check does
            // not hinge on the window itself being on screen.
            if (!label->isVisibleTo(window.get()) || label->text().isEmpty()) continue;
            SCOPED_TRACE(label->text().toStdString());
            if (label->wordWrap()) {
                EXPECT_GE(label->height(), label->heightForWidth(label->width()));
                // Adds 1 when the text needs more than one and a half line heights. With a font
                // height of 16 the limit is 24: one line of 16 is not counted, two lines of 32
                // are.
                wrapped += label->heightForWidth(label->width()) > label->fontMetrics().height() * 3 / 2;
            } else {
                // A label that does not wrap must be at least as wide as its full text, or the end
                // would be cut.
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
            }
        }
        for (const QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
            if (!button->isVisibleTo(window.get())) continue;
            const QRect box(button->mapTo(window.get(), QPoint(0, 0)), button->size());
            // QRect::right() is left + width - 1, the last column covered. In a window 420 wide a
            // button at 300 with width 120 ends at 419 and just fits, hence the - 1.
            EXPECT_LE(box.right(), window->width() - 1) << button->objectName().toStdString();
            EXPECT_GE(button->width(), button->minimumSizeHint().width()) << button->objectName().toStdString();
        }
        // The page goes first, then the controller once it is idle, so that the open() of the next
        // language starts with neither in place.
        window.reset();
        spinUntil([&] { return !controller->busy(); });
        controller.reset();
    }
    // Guards the test itself: if no label had to wrap, the window was too wide to prove anything.
    EXPECT_GE(wrapped, 1) << "no text needed a second line: the window is not narrow";
}

TEST(BackupPageTexts, TimesAndMessages) {
    // Zero stands for "no time yet" and gives a dash, not a date in 1970.
    EXPECT_EQ(formatBackupTime(0), "-");
    // The QDateTime is built in local time and expected back in local time, so the result does not
    // depend on the machine's time zone.
    EXPECT_EQ(formatBackupTime(QDateTime(QDate(2024, 3, 7), QTime(9, 5)).toMSecsSinceEpoch()), "2024-03-07 09:05");
    EXPECT_EQ(PhotoBackupPage::errorText("  disk full "), "disk full");
}

TEST_F(BackupPageTest, AlbumPickerOrdersHidesAndChooses) {
    // "b" is created before "A", so a list in order of creation would fail the expected A, b, c.
    // The last two folders hold deleted pictures, one named in English and one in Chinese, and
    // must not be listed.
    addFile("b/1.jpg", 1000, '1');
    addFile("b/2.jpg", 1001, '2');
    addFile("A/1.jpg", 1002, '3');
    addFile("A/2.jpg", 1003, '4');
    addFile("c/1.jpg", 1004, '5');
    addFile("Trash Bin/1.jpg", 1005, '6');
    addFile(QString::fromUtf8("已删除项目/1.jpg"), 1006, '7');
    open();
    const auto names = [](const PhotoBackupAlbumPicker& p) {
        QStringList out;
        for (const auto& a : p.albums()) out << a.name;
        return out;
    };
    {
        // An empty choice stands for every album: the picker opens with all of them ticked, and
        // submitting that state unchanged gives an empty list again instead of three ids.
        PhotoBackupAlbumPicker picker(albums, {}, window.get());
        ASSERT_TRUE(spinUntil([&] { return !picker.loading(); }));
        EXPECT_EQ(names(picker), (QStringList{"A", "b", "c"}));
        EXPECT_TRUE(picker.allSelected());
        EXPECT_EQ(picker.findChild<ui::NasButton*>("backupAlbumsToggle")->text(), "Clear all");
        picker.submit();
        EXPECT_TRUE(picker.result()->ids.isEmpty());
    }
    {
        // A vanished id falls away; the one still listed stays chosen.
        PhotoBackupAlbumPicker picker(albums, {"gone", "c"}, window.get());
        ASSERT_TRUE(spinUntil([&] { return !picker.loading(); }));
        EXPECT_EQ(picker.selected(), (QSet<QString>{"c"}));
        picker.toggleOne("A");
        picker.submit();
        // The result follows the order of the album list, not of the clicks: "c" was chosen first,
        // yet "A" comes before it.
        EXPECT_EQ(picker.result()->ids, (QStringList{"A", "c"}));
        EXPECT_EQ(picker.result()->names, (QStringList{"A", "c"}));
    }
    {
        PhotoBackupAlbumPicker picker(albums, {"c"}, window.get());
        ASSERT_TRUE(spinUntil([&] { return !picker.loading(); }));
        // Unticking the only chosen album gives empty ids too, the same result as with all albums
        // ticked.
        picker.toggleOne("c");
        picker.submit();
        EXPECT_TRUE(picker.result()->ids.isEmpty());
    }
    // Without an album service the picker shows the access notice and cannot confirm.
    PhotoBackupAlbumPicker inert(std::make_shared<InertPhotoAlbumService>(), {}, window.get());
    // loading() also ends when the albums cannot be read, so wait for it first and ask failed()
    // afterwards.
    ASSERT_TRUE(spinUntil([&] { return !inert.loading(); }));
    EXPECT_TRUE(inert.failed());
    EXPECT_FALSE(inert.findChild<ui::NasButton*>("backupAlbumsConfirm")->isEnabled());

    // Through the page: the choice is stored.
    auto picking = page->pickAlbums();
    auto* picker = waitForDialog<PhotoBackupAlbumPicker>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(spinUntil([&] { return !picker->loading(); }));
    // With nothing stored, all albums start ticked. toggleAll() therefore clears them, and
    // toggleOne("b") leaves exactly one: {A, b, c}, then {}, then {b}.
    picker->toggleAll();
    picker->toggleOne("b");
    picker->submit();
    ASSERT_TRUE(spinUntil([&] { return controller->task()->sourceIds == QStringList{"b"}; }));
    EXPECT_EQ(controller->task()->sourceNames, QStringList{"b"});
}

namespace {

// Takes pictures of the states for a person to look at. They are saved but not compared with
// anything, so only a failed step or a failed save breaks the test.
class BackupScreenshots : public BackupPageTest {
protected:
    // Replaces page and controller within one test, in the order open() needs: idle, window gone,
    // controller gone. Files, albums and network settings carry over.
    void reopen(bool embedded, ui::NasBrightness brightness) {
        if (controller) spinUntil([&] { return !controller->busy(); });
        window.reset();
        controller.reset();
        open(embedded, brightness);
    }
    // The window, with `dialog` drawn over it where it lies.
    void shoot(const QString& name, QWidget* dialog = nullptr) {
        spinFor(std::chrono::milliseconds(150));
        QImage image = window->grab().toImage();
        if (dialog) {
            QPainter painter(&image);
            // The grab of the window does not contain a separate top-level dialog, so it is
            // painted in at its offset. With the window at (100, 80) and the dialog at (250, 200)
            // on screen it lands at (150, 120).
            painter.drawPixmap(dialog->geometry().topLeft() - window->geometry().topLeft(), dialog->grab());
        }
        const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        // mkpath also succeeds when the folder exists, so repeated runs write over the earlier
        // pictures of the same name.
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(QStringLiteral("%1/%2.png").arg(dir, name)));
    }
};

}  // namespace

TEST_F(BackupScreenshots, PageSheetsAndDialogsInBothThemes) {
    addFile("Holiday/a.jpg", 3000, 'a');
    addFile("Holiday/b.jpg", 3100, 'b');
    addFile("Family/c.jpg", 3200, 'c');
    for (const auto& [theme, brightness] : {std::pair{"light", ui::NasBrightness::light}, std::pair{"dark", ui::NasBrightness::dark}}) {
        const QString suffix = QStringLiteral("_") + QLatin1String(theme);
        // Each lap sets the album state afresh, because the previous lap leaves access granted.
        albums->setFailing(false);
        albums->setAccess(AlbumAccess::denied);
        reopen(true, brightness);
        runTask(controller->setEnabled(true));
        shoot(QStringLiteral("backup_missing_access") + suffix);
        albums->setAccess(AlbumAccess::authorized);

        // Gives each theme a file that has not been uploaded yet; otherwise the second lap might
        // have nothing to send and never show a running page. Name, size and content all differ:
        // "_light" gives 4006 bytes of 'l', "_dark" 4005 bytes of 'd'.
        addFile(QStringLiteral("Family/new%1.jpg").arg(suffix), 4000 + suffix.size(), theme[0]);
        server.addKnob({.pathRegex = "/api/v1/files/chunk", .method = "POST", .latencyMs = 600});
        reopen(false, brightness);
        auto starting = controller->startBackupAll();
        // Backup may still be off at this point, and then switching it on is what starts the run.
        if (!controller->task()->enabled) starting = controller->setEnabled(true);
        // Waits for a current file as well, so the picture shows a name and not only a bar.
        ASSERT_TRUE(spinUntil([&] { return controller->running() && !controller->runtime().currentFile.isEmpty(); }));
        shoot(QStringLiteral("backup_running_pushed") + suffix);
        controller->cancelTask();
        waitIdle();
        // Removes the delay, which would otherwise slow the uploads of the steps that follow.
        server.clearKnobs();

        network->set({ConnectionKind::mobile});
        reopen(true, brightness);
        runTask(controller->requestBackupNow());
        shoot(QStringLiteral("backup_paused") + suffix);
        // Lets the paused run finish before the failing one begins.
        network->set({ConnectionKind::wifi});
        waitIdle();

        albums->setFailing(true);
        runAndWait();
        shoot(QStringLiteral("backup_error") + suffix);
        albums->setFailing(false);

        auto runs = page->showRuns();
        auto* sheet = waitForDialog<BackupRunsSheet>();
        ASSERT_NE(sheet, nullptr);
        shoot(QStringLiteral("backup_runs_sheet") + suffix, sheet);
        BackupRun withFiles;
        for (const auto& r : sheet->runs())
            if (r.successCount > 0 || r.skippedCount > 0) withFiles = r;
        // Falls back to the last run of the list when none uploaded or skipped a file; an empty id
        // marks that case.
        sheet->runFiles(withFiles.id.isEmpty() ? sheet->runs().back() : withFiles);
        auto* files = waitForDialog<BackupRunFilesDialog>();
        ASSERT_NE(files, nullptr);
        shoot(QStringLiteral("backup_run_files") + suffix, files);
        files->reject();
        sheet->reject();

        auto target = page->pickTargetDir();
        auto* picker = waitForDialog<BackupTargetPicker>();
        ASSERT_NE(picker, nullptr);
        // The result is not checked here: a picker without a path is still pictured, and its
        // failures are tested elsewhere.
        spinUntil([&] { return !picker->path().isEmpty(); });
        shoot(QStringLiteral("backup_target_picker") + suffix, picker);
        picker->reject();

        auto choosing = page->pickAlbums();
        auto* albumPicker = waitForDialog<PhotoBackupAlbumPicker>();
        ASSERT_NE(albumPicker, nullptr);
        spinUntil([&] { return !albumPicker->loading(); });
        spinFor(std::chrono::milliseconds(200));
        shoot(QStringLiteral("backup_album_picker") + suffix, albumPicker);
        albumPicker->reject();
        // Gives the closed picker a moment to finish before the next lap tears the window down.
        spinFor(std::chrono::milliseconds(50));
    }
}
