/*
 * Drives the transfer page as a user would, against a test server, and checks both what the page
 * shows and what the server ends up holding. A test queues an answer for the file chooser, clicks
 * or calls pickFiles(), and waits while the manager uploads and its polling brings the sessions
 * back as rows. Widgets are found by object name, and a row's name carries its session id. Chooser
 * answers must be queued before the click that asks for them, and seeded sessions are put on the
 * server directly. Everything shown arrives asynchronously, so checks wait with spinUntil before
 * they read.
 */
#include "transfer_fixture.h"

#include "support/server_words.h"
#include "features/transfer/transfer_page.h"
#include "support/language_switch.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/inputs/nas_chip.h"
#include "nas_core/detached_task.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QStackedWidget>
#include <QTest>

namespace nas {
namespace {

using test::runTask;
using test::spinUntil;

// Holds the page under test and the window around it. The page is a bare pointer that open()
// overwrites, so it refers to the newest page only, and row(), button() and shownIds() need it set
// first.
class TransferPageTest : public test::TransferTest {
protected:
    TransferPage* page = nullptr;
    std::unique_ptr<QWidget> window;
    ui::NasSnackHost* snacks = nullptr;

    // The snack host goes on the window, not the page, so a test can read messages the page raises
    // there. A second call replaces the window as well as the page.
    void open(ui::NasBrightness brightness = ui::NasBrightness::light) {
        page = new TransferPage(*session, *manager);
        window = hostPage(page, brightness, QSize(900, 820));
        snacks = ui::NasSnackHost::install(window.get());
    }
    // The page was built on references to the session and the manager, so the window goes before
    // the base fixture cleans up.
    void TearDown() override {
        window.reset();
        test::TransferTest::TearDown();
    }

    // Looked up afresh on each call, and null while the list has no such session.
    QWidget* row(const QString& id) const { return page->findChild<QWidget*>(QStringLiteral("transferRow:") + id); }
    // A null row gives a null button. A check that a button is absent therefore also passes when
    // the row is absent, so establish the row first.
    static QAbstractButton* button(QWidget* row, const char* name) {
        return row ? row->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
    }
    // Gives an empty text for a missing row or label, which lets a wait poll it before the row
    // exists.
    static QString lineOf(QWidget* row) {
        auto* line = row ? row->findChild<QLabel*>("transferLine") : nullptr;
        return line ? line->text() : QString();
    }
    // The row of `id` once it shows `line` (the list follows the 1.5 s poll).
    QWidget* rowShowing(const QString& id, const QString& line) {
        // Only the start is compared, because a moving upload adds its numbers: "Uploading"
        // matches "Uploading 29% · 29 B / 100 B". Eight seconds leave room for several polls.
        spinUntil([&] { return lineOf(row(id)).startsWith(line); }, std::chrono::seconds(8));
        QWidget* found = row(id);
        // This has to be EXPECT: the fatal ASSERT forms only work in functions returning void. A
        // caller can therefore still receive null after a failure.
        EXPECT_TRUE(found && lineOf(found).startsWith(line)) << id.toStdString() << ": " << lineOf(found).toStdString();
        return found;
    }
    // The ASSERT leaves only this helper. The calling test goes on after a missing button and
    // fails at its next check.
    void click(QAbstractButton* target) {
        ASSERT_TRUE(target);
        QTest::mouseClick(target, Qt::LeftButton);
    }
    // Strips the 12 characters of "transferRow:" from each name and sorts the rest, so expected
    // lists must be in alphabetical order whatever order the page shows.
    QStringList shownIds() const {
        QStringList ids;
        for (QWidget* w : page->findChildren<QWidget*>())
            if (w->objectName().startsWith(QStringLiteral("transferRow:"))) ids.append(w->objectName().mid(12));
        ids.sort();
        return ids;
    }
    // A session of another client, as the server would list it.
    void seedSession(const std::string& id, const std::string& state, std::int64_t size, std::int64_t transferred,
                     const std::string& owner = "bob", const std::string& device = "phone") {
        onServer([&](testserver::ServerState& s) {
            auto& book = s.slot<testserver::TransferBook>();
            // This local is the book's own entry, taken by reference, and hides the fixture's
            // session inside the lambda. Writing state and transferred after begin() puts a
            // session in any state without uploading a byte.
            auto& session = book.begin({{"id", id}, {"path", "/share/" + id + ".mkv"}, {"size", size}, {"totalChunks", 1},
                                        {"origin", "mobile"}, {"device", device}}, owner);
            session["state"] = state;
            session["transferred"] = transferred;
            if (state == "failed") session["error"] = "disk full";
            return 0;
        });
    }
};

// The chooser's answer goes through the button, the queue and the server, and back into the list.
// The spaces around the typed folder must not reach the server path.
TEST_F(TransferPageTest, PickedFilesAreQueuedForTheTrimmedFolderAndListed) {
    open();
    // The totals label is read right after this, so the wait also covers the first stats and not
    // just the empty list.
    ASSERT_TRUE(spinUntil([&] { return page->findChild<QWidget*>("transferEmpty") && manager->stats(); }));
    EXPECT_EQ(page->findChild<QLabel*>("transferStats")->text(), QStringLiteral("0 active · 0 done · 0 failed"));
    EXPECT_TRUE(manager->isPolling());

    // Queued before the click, because the chooser takes its answer from here when it opens.
    dialogs->fileAnswers.push_back({localFile("one.txt", 5), localFile("two.txt", 7)});
    page->destinationField()->setText(QStringLiteral("  /home/ann/up  "));
    click(page->findChild<QAbstractButton*>("transferAdd"));
    ASSERT_TRUE(spinUntil([&] { return snacks->currentText() == QStringLiteral("2 files added to the upload queue"); }));
    waitIdle();
    EXPECT_EQ(serverFile("/home/ann/up/one.txt"), contentOf(local.filePath("one.txt")));

    ASSERT_TRUE(spinUntil([&] { return shownIds().size() == 2; }, std::chrono::seconds(5)));
    // Finished uploads offer neither pause nor retry, and their owner reads "Me" because this
    // client's user sent them.
    for (const QString& id : shownIds()) {
        QWidget* done = rowShowing(id, QStringLiteral("Done"));
        EXPECT_FALSE(button(done, "transferPause"));
        EXPECT_FALSE(button(done, "transferRetry"));
        EXPECT_TRUE(done->findChild<QLabel*>("transferSubtitle")->text().startsWith(QStringLiteral("Me · ")));
    }
    EXPECT_TRUE(spinUntil([&] { return page->findChild<QLabel*>("transferStats")->text() == QStringLiteral("0 active · 2 done · 0 failed"); }));

    // A cancelled chooser (no answer queued) queues nothing.
    ASSERT_TRUE(dialogs->fileAnswers.empty());
    // A cancelled pick leaves no message to wait for, so the growing count of chooser requests is
    // the sign that the click was handled. The two tasks left are those of the first pick.
    const size_t picks = dialogs->fileRequests.size();
    click(page->findChild<QAbstractButton*>("transferUpload"));
    EXPECT_TRUE(spinUntil([&] { return dialogs->fileRequests.size() == picks + 1; }));
    EXPECT_EQ(manager->taskKeys().size(), 2);

    // Deletes the page while its window is still up: polling must end with the page itself. A
    // deleted child leaves its Qt parent, so the window does not delete it again.
    delete page;
    EXPECT_FALSE(manager->isPolling());
}

// With a chunk size of 4, an 80-byte file needs 20 chunks, and slowing them keeps both uploads
// running long enough to be clicked.
TEST_F(TransferPageTest, RowActionsPauseResumeCancelAndRetry) {
    setChunkSize(4);
    slowChunks(150);
    open();
    dialogs->fileAnswers.push_back({localFile("keep.bin", 80), localFile("drop.bin", 80)});
    runTask(page->pickFiles());
    // A task is filed under a "draft:" key until it has a server session. The keys are used as row
    // ids below, so they are read only once both have changed.
    ASSERT_TRUE(spinUntil([&] { return !keyOf("keep.bin").startsWith("draft:") && !keyOf("drop.bin").startsWith("draft:"); }));
    const QString keep = keyOf(QStringLiteral("keep.bin")), drop = keyOf(QStringLiteral("drop.bin"));
    runTask(manager->refresh());  // rather than waiting for the next poll

    QWidget* moving = rowShowing(keep, QStringLiteral("Uploading"));
    EXPECT_TRUE(moving->findChild<QProgressBar*>("transferProgress"));
    click(button(moving, "transferPause"));
    click(button(rowShowing(drop, QStringLiteral("Uploading")), "transferCancel"));
    // A paused session still shows its progress, with resume instead of pause.
    ASSERT_TRUE(spinUntil([&] { return button(row(keep), "transferResume") != nullptr; }, std::chrono::seconds(5)));
    // Taken again once resume is there, since the row found earlier may have been replaced when
    // the list was refreshed.
    QWidget* paused = row(keep);
    EXPECT_TRUE(lineOf(paused).startsWith(QStringLiteral("Paused "))) << lineOf(paused).toStdString();
    EXPECT_FALSE(button(paused, "transferPause"));
    EXPECT_TRUE(button(paused, "transferCancel"));
    // Called for the check inside it; the returned row is not needed.
    rowShowing(drop, QStringLiteral("Canceled"));

    click(button(row(keep), "transferResume"));
    rowShowing(keep, QStringLiteral("Done"));
    // Equal contents show that the pause neither lost a chunk nor wrote one twice.
    EXPECT_EQ(serverFile("/keep.bin"), contentOf(local.filePath("keep.bin")));

    // A refused chunk fails the session; retry uploads the file again.
    server.clearKnobs();
    // Just one chunk is refused, so the retry below meets a server that accepts again.
    failNextChunks(1);
    dialogs->fileAnswers.push_back({localFile("late.bin", 9)});
    runTask(page->pickFiles());
    ASSERT_TRUE(spinUntil([&] { return idle(); }));
    const QString late = keyOf(QStringLiteral("late.bin"));
    QWidget* failed = rowShowing(late, "Failed: " + toldByServer(507, "disk full"));
    click(button(failed, "transferRetry"));
    // The key is asked for again instead of reusing late, which names the failed session; the
    // retried upload may be filed under another.
    ASSERT_TRUE(spinUntil([&] { return manager->task(keyOf("late.bin"))->completed; }));
    rowShowing(keyOf(QStringLiteral("late.bin")), QStringLiteral("Done"));
    EXPECT_EQ(serverFile("/late.bin"), contentOf(local.filePath("late.bin")));
}

// A picked file whose name the folder holds is never written over unasked: the user replaces it, keeps both (the
// new one under a numbered name) or skips it; the other picked files go up in each case.
TEST_F(TransferPageTest, TakenNamesAreAskedAboutFirst) {
    // Each case is one answer to the question. "ours!" and "mine!" are equally long, so only the
    // contents can tell which file survived.
    struct Case {
        const char* button;
        const char* theirsEndsAs;  // the server's "a.txt" afterwards
        const char* keptAs;        // where the picked "a.txt" went, or ""
        const char* snack;
    } cases[] = {
        {"transferConflictSkip", "ours!", "", "1 file added to the upload queue"},
        {"transferConflictKeepBoth", "ours!", "/home/ann/up/a (2).txt", "2 files added to the upload queue"},
        {"transferConflictReplace", "mine!", "/home/ann/up/a.txt", "2 files added to the upload queue"},
    };
    // One page serves all the cases, so each round puts the server's two files back first. Keep
    // both gets "a (2).txt" because "a.txt" and "a (1).txt" are taken; a second such round would
    // find that name taken too.
    open();
    QDir(local.path()).mkdir(QStringLiteral("pick"));
    const QString mine = local.filePath(QStringLiteral("pick/a.txt"));
    {
        QFile file(mine);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("mine!");
    }
    page->destinationField()->setText(QStringLiteral("/home/ann/up"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        onServer([&](testserver::ServerState& s) {
            auto& tree = s.slot<testserver::FileTree>();
            tree.writeFile("/home/ann/up/a.txt", "ours!", 0);  // the same size as the picked one
            tree.writeFile("/home/ann/up/a (1).txt", "older", 0);
            return 0;
        });
        // Two cases end with the same message. Without this, the message of the round before would
        // satisfy the wait below at once.
        snacks->dismissCurrent();
        // The second file is named after the button, so its name is new in every round and it goes
        // up whatever the answer.
        dialogs->fileAnswers.push_back({mine, localFile(QString::fromLatin1(c.button) + ".txt", 3)});
        // Started without waiting: the pick cannot finish until the question is answered, and the
        // answer comes from the click below.
        runDetached(page->pickFiles());
        QWidget* question = nullptr;
        // Only a visible dialog counts, so one left hidden from an earlier round is passed over.
        ASSERT_TRUE(spinUntil([&] {
            for (QWidget* d : window->findChildren<QWidget*>("transferConflictDialog"))
                if (d->isVisible()) question = d;
            return question != nullptr;
        }));
        const QString text = question->findChild<QLabel*>("transferConflictText")->text();
        EXPECT_TRUE(text.contains(QStringLiteral("/home/ann/up")) && text.contains(QStringLiteral("a.txt"))) << text.toStdString();
        // A widget that is its own window() is a top-level window, not a panel inside the page.
        EXPECT_EQ(question->window(), question);
        click(question->findChild<QAbstractButton*>(QString::fromLatin1(c.button)));
        ASSERT_TRUE(spinUntil([&] { return snacks->currentText() == QString::fromLatin1(c.snack); })) << snacks->currentText().toStdString();
        waitIdle();
        EXPECT_EQ(serverFile("/home/ann/up/a.txt"), QByteArray(c.theirsEndsAs));
        EXPECT_EQ(serverFile("/home/ann/up/a (1).txt"), QByteArray("older"));
        if (*c.keptAs) EXPECT_EQ(serverFile(c.keptAs), QByteArray("mine!"));
        EXPECT_EQ(serverFile("/home/ann/up/" + std::string(c.button) + ".txt"), contentOf(local.filePath(QString::fromLatin1(c.button) + ".txt")));
    }

    // Without the folder's names nobody can tell what an upload would replace: nothing goes up, and the user is told.
    server.addKnob({.pathRegex = "/api/v1/files/list", .status = 500, .body = R"({"code":"x","message":"down"})"});
    // With the old message gone, isShowing() below can only mean a new one.
    snacks->dismissCurrent();
    // Counted before the pick, so an unchanged count proves that no upload was even begun.
    const int begun = requestCount("/api/v1/transfer/begin");
    dialogs->fileAnswers.push_back({mine});
    runTask(page->pickFiles());
    ASSERT_TRUE(spinUntil([&] { return snacks->isShowing(); }));
    EXPECT_TRUE(snacks->currentOptions().error);
    EXPECT_TRUE(snacks->currentText().startsWith(QStringLiteral("Could not read /home/ann/up"))) << snacks->currentText().toStdString();
    EXPECT_EQ(requestCount("/api/v1/transfer/begin"), begun);
}

// Five sessions this client did not upload, one per state of interest. Pause and retry need the
// local upload and stay away, while resume and cancel are offered for a paused one.
TEST_F(TransferPageTest, OtherClientsSessionsAndFilters) {
    seedSession("film", "paused", 100, 30);
    seedSession("broken", "failed", 100, 0);
    seedSession("old", "done", 2048, 2048, "ann", "");
    seedSession("gone", "canceled", 10, 1);
    seedSession("empty", "active", 0, 0);
    open();
    ASSERT_TRUE(spinUntil([&] { return shownIds().size() == 5; }));

    QWidget* other = row(QStringLiteral("film"));
    EXPECT_TRUE(button(other, "transferResume"));
    EXPECT_TRUE(button(other, "transferCancel"));
    EXPECT_FALSE(button(other, "transferPause"));  // not this client's upload
    EXPECT_EQ(other->findChild<QLabel*>("transferSubtitle")->text(), QStringLiteral("bob · phone · 100 B"));
    EXPECT_FALSE(button(row(QStringLiteral("broken")), "transferRetry"));
    // With no device the middle part and its separator drop out, and 2048 bytes read as 2.0 KB.
    EXPECT_EQ(row(QStringLiteral("old"))->findChild<QLabel*>("transferSubtitle")->text(), QStringLiteral("Me · 2.0 KB"));
    QProgressBar* unknown = row(QStringLiteral("empty"))->findChild<QProgressBar*>("transferProgress");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->maximum(), 0);  // indeterminate
    EXPECT_EQ(lineOf(row(QStringLiteral("empty"))), QStringLiteral("Uploading 0% · 0 B / 0 B"));

    const std::vector<std::pair<const char*, QStringList>> filters{
        {"transferChip:transfer.inProgress", {"empty", "film"}},
        {"transferChip:transfer.completed", {"old"}},
        {"transferChip:transfer.failedState", {"broken", "gone"}},
        {"transferChip:transfer.all", {"broken", "empty", "film", "gone", "old"}},
    };
    // "All" comes last on purpose: the clearing below is checked by what stays listed, and a
    // narrower filter would hide it.
    for (const auto& [chip, ids] : filters) {
        click(page->findChild<ui::NasChip*>(QString::fromLatin1(chip)));
        EXPECT_TRUE(spinUntil([&] { return shownIds() == ids; })) << chip << ": " << shownIds().join(',').toStdString();
        EXPECT_TRUE(page->findChild<ui::NasChip*>(QString::fromLatin1(chip))->isSelected());
    }

    click(page->findChild<QAbstractButton*>("transferPrune"));
    // Read straight after the click, before events are processed again, so the clearing is still
    // under way and its button is blocked against a second one.
    EXPECT_TRUE(page->pruning());
    EXPECT_FALSE(page->findChild<QAbstractButton*>("transferPrune")->isEnabled());
    // The three are "old", "broken" and "gone": failed and canceled sessions count as finished,
    // paused and active ones stay.
    ASSERT_TRUE(spinUntil([&] { return snacks->currentText() == QStringLiteral("3 finished transfers cleared"); }));
    EXPECT_FALSE(page->pruning());
    EXPECT_TRUE(spinUntil([&] { return shownIds() == QStringList{"empty", "film"}; }));
}

// Folder text, focus and filter are set up before the switch, since a page that rebuilt itself to
// change its texts could lose any of them.
TEST_F(TransferPageTest, SwitchingTheLanguageRereadsEveryTextAndKeepsTheFolderAndTheFilter) {
    seedSession("film", "paused", 100, 30);
    seedSession("broken", "failed", 100, 0);
    seedSession("old", "done", 2048, 2048, "ann", "");
    // Comes before open(), so that the page is built with Chinese texts and the switch has
    // something to change.
    test::useChinese();
    open();
    ASSERT_TRUE(spinUntil([&] { return shownIds().size() == 3; }));
    click(page->findChild<ui::NasChip*>("transferChip:transfer.failedState"));
    ASSERT_TRUE(spinUntil([&] { return shownIds() == QStringList{"broken"}; }));
    page->destinationField()->setFocus();
    page->destinationField()->setText(QStringLiteral("/share/in"));
    ASSERT_FALSE(test::chineseShown(window.get()).isEmpty()) << "the check sees Chinese when it is there";

    test::switchToEnglish(settings.store);
    // Gives updates that wait for the event loop a chance to run before the texts are searched.
    test::spinFor(std::chrono::milliseconds(50));
    EXPECT_TRUE(test::chineseShown(window.get()).isEmpty()) << test::chineseShown(window.get()).join(" | ").toStdString();
    EXPECT_EQ(page->destinationField()->text(), "/share/in");
    EXPECT_TRUE(page->destinationField()->hasFocus());
    EXPECT_EQ(page->bucket(), TransferBucket::failed);
    EXPECT_TRUE(page->findChild<ui::NasChip*>("transferChip:transfer.failedState")->isSelected());
    EXPECT_EQ(page->findChild<ui::NasChip*>("transferChip:transfer.failedState")->text(), tr("transfer.failedState"));
    EXPECT_EQ(shownIds(), QStringList{"broken"});
    // The expected line is put together from the English entries, around the server's own words,
    // which are not translated.
    EXPECT_EQ(lineOf(row(QStringLiteral("broken"))), tr("transfer.failed", {{"error", afterSentence(tr("error.serverDeclined"), tr("error.serverSaid", {{"words", "disk full"}}))}}));
}

// In the window the page is one of a stack: it reads the sessions only while it is the shown one, and reads them
// at once when it comes back.
TEST_F(TransferPageTest, PollsOnlyWhileShown) {
    // Built by hand instead of with open(), because the page has to sit in the stack; snacks stays
    // null here.
    auto* stack = new QStackedWidget;
    auto* other = new QWidget;
    page = new TransferPage(*session, *manager);
    stack->addWidget(page);
    stack->addWidget(other);
    EXPECT_FALSE(manager->isPolling());  // built, not shown yet
    window = hostPage(stack, ui::NasBrightness::light, QSize(900, 820));
    EXPECT_TRUE(manager->isPolling());
    // Lets the first reading finish, so the session seeded later can only appear through the one
    // made on coming back.
    ASSERT_TRUE(spinUntil([&] { return manager->stats().has_value(); }));

    stack->setCurrentWidget(other);
    EXPECT_FALSE(manager->isPolling());
    seedSession("late", "paused", 100, 30);
    stack->setCurrentWidget(page);
    EXPECT_TRUE(manager->isPolling());
    EXPECT_TRUE(spinUntil([&] { return shownIds() == QStringList{"late"}; }));

    // Hiding the window hides the page in it, without the stack changing its current widget.
    window->hide();
    EXPECT_FALSE(manager->isPolling());
}

// Six sessions, each in a different state, fill the list for the pictures; "film" stands at 25%,
// 536870912 of 2147483648 bytes.
TEST_F(TransferPageTest, Screenshots) {
    seedSession("holiday-video", "active", 734003200, 412000000, "ann", "studio-pc");
    seedSession("scan", "pending", 0, 0, "ann", "studio-pc");
    seedSession("film", "paused", 2147483648, 536870912);
    seedSession("report", "done", 1536, 1536, "ann", "");
    seedSession("backup", "failed", 52428800, 1048576);
    seedSession("old-photos", "canceled", 10485760, 2097152, "carol", "tablet");
    onServer([](testserver::ServerState& s) {
        s.slot<testserver::TransferBook>().chunkStored("holiday-video", 0, 5 * 1024 * 1024);
        return 0;
    });
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        open(brightness);
        ASSERT_TRUE(spinUntil([&] { return shownIds().size() == 6; }));
        test::spinFor(std::chrono::milliseconds(100));
        saveScreenshot(*window, brightness == ui::NasBrightness::light ? QStringLiteral("transfer_page_light")
                                                                        : QStringLiteral("transfer_page_dark"));
        // Drops this window before the next brightness opens its own. page points to nothing
        // usable until open() sets it again.
        window.reset();
    }
    // A narrow window gets the compact header.
    open();
    // Shrunk after it was shown, so the header has to change on a resize. The wait asks for all
    // six rows too, as the list must survive the change.
    window->resize(420, 760);
    ASSERT_TRUE(spinUntil([&] { return page->findChild<QWidget*>("compactPageHeader") && shownIds().size() == 6; }));
    EXPECT_FALSE(page->findChild<QWidget*>("pageHeader"));
    saveScreenshot(*window, QStringLiteral("transfer_page_compact_light"));
}

}  // namespace
}  // namespace nas
