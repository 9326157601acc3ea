// The library management page and its dialogs against the stand-in.
#include "features/video/settings/video_library_dialog.h"
#include "features/video/settings/video_library_settings_page.h"
#include "features/video/settings/video_library_switches.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/surfaces/nas_card.h"
#include "support/painted_text.h"
#include "support/wrapped_label.h"
#include "support/server_words.h"
#include "video_catalogue_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using ServerJson = testserver::VideoLibrary::Json;

// The source carries no user name or password. Its "path" merely repeats the share name, while
// host and share are what mark it as a network source.
ServerJson shareSource(const std::string& id, const std::string& share) {
    return {{"id", id}, {"connType", "smb"}, {"path", "/" + share}, {"host", "127.0.0.9"}, {"share", share}};
}

// A null for the sources leaves the key out altogether, which is how the tests get a library
// described by its own path alone.
ServerJson libraryJson(const std::string& id, const std::string& name, ServerJson sources) {
    ServerJson lib = {{"id", id}, {"name", name}, {"path", "/video/" + id}, {"items", 3}, {"createdAt", 1700000000}, {"libType", "movie"}};
    if (!sources.is_null()) lib["sources"] = std::move(sources);
    return lib;
}

class VideoLibraryPageTest : public VideoCataloguePageTest {
protected:
    // Raised by the callback handed to the page, so a test can tell whether the rest of the
    // program was told about a change, and how often.
    int changes = 0;
    VideoLibrarySettingsPage* page = nullptr;

    // Loading also ends when the request fails, so open() serves the error test as well.
    void open() {
        page = host(new VideoLibrarySettingsPage(*session, [this] { ++changes; }));
        ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    }
    // Cards are found by an object name that ends in the library id, so they can be looked up
    // whatever their position. The result is null when no such card exists.
    QWidget* card(const QString& id) const { return window->findChild<ui::NasCard*>(QStringLiteral("videoLibraryCard:") + id); }
    // The result of the wait is not checked here. After a timeout the caller gets null or a dialog
    // that is not visible, so callers assert on the pointer before using it.
    template <class Dialog>
    Dialog* waitDialog() {
        Dialog* dialog = nullptr;
        spinUntil([&] { return (dialog = window->findChild<Dialog*>()) != nullptr && dialog->isVisible(); });
        return dialog;
    }
    void setFiveLibraries() {
        editLibrary([](testserver::VideoLibrary& lib) {
            lib.libraries.clear();
            for (int i = 1; i <= 5; ++i) lib.libraries.push_back(libraryJson("l" + std::to_string(i), "Shelf " + std::to_string(i), nullptr));
        });
    }
};

TEST_F(VideoLibraryPageTest, CardsShowSourcesAndOfferTheShareCheckOnlyForShares) {
    editLibrary([](testserver::VideoLibrary& lib) {
        ServerJson bare = libraryJson("bare", "Bare", nullptr);
        // One video instead of the helper's three, to reach the singular wording.
        bare["items"] = 1;
        lib.libraries.push_back(bare);
        lib.libraries.push_back(libraryJson("four", "Four", ServerJson::array({shareSource("a", "s1"), shareSource("b", "s2"),
                                                                               shareSource("c", "s3"), shareSource("d", "s4")})));
    });
    open();
    QWidget* bare = card("bare");
    ASSERT_NE(bare, nullptr);
    // One source and one video read in the singular; more in the plural.
    EXPECT_EQ(bare->findChild<QLabel*>("meta")->text(), QString::fromUtf8("Movies · 1 source · 1 video"));
    EXPECT_EQ(card("four")->findChild<QLabel*>("meta")->text(), QString::fromUtf8("Movies · 4 sources · 3 videos"));
    // A library without a source list counts as having one source, and its own path is shown as
    // that source's line.
    const auto bareLines = bare->findChildren<QLabel*>("sourceLine");
    ASSERT_EQ(bareLines.size(), 1);
    EXPECT_EQ(bareLines[0]->text(), "/video/bare");
    EXPECT_EQ(bare->findChild<QWidget*>("probe"), nullptr);
    // The card lists at most three of the four sources, although its facts line still counts four.
    EXPECT_EQ(card("four")->findChildren<QLabel*>("sourceLine").size(), 3);
    EXPECT_NE(card("four")->findChild<QWidget*>("probe"), nullptr);
    EXPECT_NE(card("lib-tv")->findChild<QWidget*>("probe"), nullptr);
    EXPECT_EQ(card("lib-movie")->findChild<QWidget*>("probe"), nullptr);
}

TEST_F(VideoLibraryPageTest, InANarrowWindowTheFactsOfACardWithEveryButtonWrapInsteadOfEndingCut) {
    editLibrary([](testserver::VideoLibrary& lib) {
        lib.libraries.push_back(libraryJson("four", "Four", ServerJson::array({shareSource("a", "s1"), shareSource("b", "s2")})));
    });
    // Hosted directly and not through open(), because the window has to be narrow from the start.
    // The callback does nothing, so the change counter stays out of this test.
    page = host(new VideoLibrarySettingsPage(*session, [] {}), ui::NasBrightness::light, QSize(420, 800));
    ASSERT_TRUE(spinUntil([&] { return !page->loading(); }));
    QWidget* four = card("four");
    ASSERT_NE(four, nullptr);
    ASSERT_NE(four->findChild<QWidget*>("probe"), nullptr) << "the card shows all five buttons";
    auto* meta = four->findChild<QLabel*>("meta");
    // The label's height settles over several layout passes, so wrapping is waited for instead of
    // being read once.
    EXPECT_TRUE(spinUntil([&] { return wrapsOntoSeveralLines(meta); })) << wrapsOntoSeveralLines(meta).message();
    EXPECT_FALSE(cutTexts(four).contains(meta->text()));
    // Looks for the word "source" in any cut text, which catches the facts line even if another
    // label shows it in part.
    for (const QString& text : cutTexts(four)) EXPECT_FALSE(text.contains(QStringLiteral("source"))) << text.toStdString();
}

TEST_F(VideoLibraryPageTest, SwitchesStartFromDefaultsKeepAutomaticScrapingBehindScrapingAndSaveAsBooleans) {
    editLibrary([](testserver::VideoLibrary& lib) { lib.libraries.push_back(libraryJson("bare", "Bare", nullptr)); });
    open();
    // A copy is taken, because the page may replace its list while the item is still needed for
    // the second dialog below.
    const auto bare = *std::find_if(page->libraries().begin(), page->libraries().end(), [](const auto& l) { return l.id == "bare"; });
    // The task does not end until the dialog is answered, and the test itself gives that answer,
    // so waiting for the task here would never finish.
    runDetached(page->_flags(bare));
    auto* dialog = waitDialog<VideoLibrarySwitchesDialog>();
    ASSERT_NE(dialog, nullptr);
    const VideoLibrarySwitches start = dialog->values();
    // The library has no stored switches, so these values are the defaults: shown on the home page
    // and scraping on, the other three off.
    EXPECT_TRUE(start.showInHome && start.scrapeEnabled);
    EXPECT_FALSE(start.autoScrape || start.autoSubtitle || start.audioNormalize);
    dialog->switchOf("autoScrape")->click();
    EXPECT_TRUE(dialog->values().autoScrape);
    dialog->switchOf("scrapeEnabled")->click();
    // Switching scraping off clears automatic scraping as well as disabling its switch. The
    // cleared value is what keeps it from coming back by itself later.
    EXPECT_FALSE(dialog->values().autoScrape);
    EXPECT_FALSE(dialog->switchOf("autoScrape")->isEnabled());
    dialog->switchOf("scrapeEnabled")->click();
    EXPECT_FALSE(dialog->values().autoScrape) << "switching scraping on again leaves automatic scraping off";
    EXPECT_TRUE(dialog->switchOf("autoScrape")->isEnabled());
    // One switch is moved away from its default, so the saved body can be told from an untouched
    // one.
    dialog->switchOf("audioNormalize")->click();
    dialog->findChild<ui::NasButton*>("videoLibrarySwitchesSave")->click();
    ASSERT_TRUE(snackShows(tr(QStringLiteral("video.library.flagsSaved"))));
    ASSERT_TRUE(spinUntil([&] { return changes == 1 && !page->busy(); }));
    const auto sent = bodiesTo("/api/v1/video/libraries/flags");
    ASSERT_EQ(sent.size(), 1u);
    // The body holds all five switches as real booleans, including those that were not touched.
    EXPECT_EQ(sent[0], (Json{{"id", "bare"}, {"showInHome", true}, {"audioNormalize", true}, {"scrapeEnabled", true}, {"autoScrape", false},
                             {"autoSubtitle", false}}));

    runDetached(page->_flags(bare));
    dialog = waitDialog<VideoLibrarySwitchesDialog>();
    ASSERT_NE(dialog, nullptr);
    dialog->reject();
    // There is no event to wait for when nothing should happen, so a short while is allowed for a
    // wrong request to show up.
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(bodiesTo("/api/v1/video/libraries/flags").size(), 1u) << "a cancelled dialog sends nothing";
}

TEST_F(VideoLibraryPageTest, DraggingTheThirdCardToTheTopSendsEveryLibrarysNewOrder) {
    setFiveLibraries();
    open();
    // Counted beforehand, so the check at the end measures what the drag caused and not the first
    // load.
    const size_t listsBefore = requestsTo("/api/v1/video/libraries").size();
    QWidget* handle = card("l3")->findChild<QWidget*>("dragHandle");
    ASSERT_NE(handle, nullptr);
    // Just below the upper edge of the first card, so the drop means "before l1" and not "after
    // it".
    const QPoint top = card("l1")->mapToGlobal(QPoint(10, 2));
    // Built by hand because the handle needs the position both in its own coordinates and on the
    // screen. No move event is sent: press and release alone must be enough to work out the new
    // place.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(4, 4), handle->mapToGlobal(QPointF(4, 4)), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &press);
    EXPECT_TRUE(static_cast<ui::NasCard*>(card("l3"))->isSelected()) << "the dragged card is marked";
    // The release goes to the handle too, as Qt sends the mouse to the widget that took the press.
    // Its local position lies outside the handle, since the drop point is on another card.
    QMouseEvent release(QEvent::MouseButtonRelease, handle->mapFromGlobal(QPointF(top)), QPointF(top), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(handle, &release);
    // Five requests must still lead to a single call of the callback.
    ASSERT_TRUE(spinUntil([&] { return changes == 1 && !page->busy(); }));
    const auto sent = bodiesTo("/api/v1/video/libraries/flags");
    ASSERT_EQ(sent.size(), 5u);
    const char* order[] = {"l3", "l1", "l2", "l4", "l5"};
    // The positions are rewritten from the top in steps of ten: l3 gets 10, l1 gets 20, l2 gets
    // 30, and so on to l5 with 50. Libraries whose place did not change are sent too.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(sent[size_t(i)], (Json{{"id", order[i]}, {"sortOrder", (i + 1) * 10}}));
    EXPECT_EQ(page->libraries()[0].id, "l3");
    EXPECT_EQ(requestsTo("/api/v1/video/libraries").size(), listsBefore) << "a successful reorder does not reload";
}

TEST_F(VideoLibraryPageTest, AReorderWhileBusyChangesNothingAndAFailedOneReloadsTheServersOrder) {
    setFiveLibraries();
    open();
    // The delay keeps the scan in progress long enough for the reorder to be tried meanwhile.
    server.addKnob({.pathRegex = "^/api/v1/video/scan/enqueue$", .latencyMs = 400, .times = 1});
    runDetached(page->_scan(page->libraries()[0]));
    // Checked without any wait, so _scan has to mark the page busy before it first suspends.
    ASSERT_TRUE(page->busy());
    // Moves index 2 to index 0. The page is busy, so the call must return with l3 still in its old
    // place.
    runTask(page->_reorder(2, 0));
    EXPECT_EQ(page->libraries()[2].id, "l3");
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));

    server.addKnob({.pathRegex = "^/api/v1/video/libraries/flags$", .status = 500, .body = R"({"code":"internal","message":"disk full"})", .times = 1});
    runTask(page->_reorder(2, 0));
    ASSERT_TRUE(snackShows(tr(QStringLiteral("common.saveFailed"), {{QStringLiteral("error"), toldByServer(500, "disk full")}})));
    // The page may already show the new order when the save fails, so the test waits for the
    // reloaded list, in which l1 is first again.
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && page->libraries()[0].id == "l1"; }));
    // Neither the scan nor the failed reorder may report a change.
    EXPECT_EQ(changes, 0);
}

TEST_F(VideoLibraryPageTest, ProbingStopsAtTheFirstShareThatCannotBeReached) {
    editLibrary([](testserver::VideoLibrary& lib) {
        lib.libraries = {libraryJson("three", "Three", ServerJson::array({shareSource("a", "s1"), shareSource("b", "s2"), shareSource("c", "s3")}))};
    });
    open();
    const size_t listsBefore = requestsTo("/api/v1/video/libraries").size();
    // Two knobs for the same path are used up in the order they were added: the first probe
    // succeeds and the second fails.
    server.addKnob({.pathRegex = "^/api/v1/video/sources/probe$", .status = 200, .body = R"({"host":"h","onlineState":1,"checkedAt":1})", .times = 1});
    server.addKnob({.pathRegex = "^/api/v1/video/sources/probe$", .status = 503, .body = R"({"code":"internal","message":"share offline"})", .times = 1});
    runTask(page->_probe(page->libraries()[0]));
    const auto probes = bodiesTo("/api/v1/video/sources/probe");
    // Two requests for three sources: the failure of "b" ends the loop before "c" is asked.
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_EQ(probes[0], (Json{{"id", "three"}, {"sourceId", "a"}}));
    EXPECT_EQ(probes[1]["sourceId"], "b");
    EXPECT_TRUE(snackShows(tr(QStringLiteral("common.getFailed"), {{QStringLiteral("error"), toldByServer(503, "share offline")}})));
    // A probe that broke off does not fetch the list again. The full run below does so exactly
    // once.
    EXPECT_EQ(requestsTo("/api/v1/video/libraries").size(), listsBefore);
    EXPECT_FALSE(page->busy());

    runTask(page->_probe(page->libraries()[0]));
    EXPECT_TRUE(snackShows(tr(QStringLiteral("video.source.probed"))));
    EXPECT_EQ(requestsTo("/api/v1/video/libraries").size(), listsBefore + 1);
    // An item with an id but no share source must be turned away before any request is sent.
    VideoLibraryItem local;
    local.id = QStringLiteral("three");
    runTask(page->_probe(local));
    EXPECT_TRUE(snackShows(tr(QStringLiteral("video.source.localOnly"))));
    // Two probes from the broken run and three from the full one. The local library added none.
    EXPECT_EQ(bodiesTo("/api/v1/video/sources/probe").size(), 5u);
}

TEST_F(VideoLibraryPageTest, ScanTellsWhetherAScanWasAlreadyRunning) {
    open();
    const struct {
        const char* body;
        const char* key;
    } cases[] = {
        {R"({})", "video.scan.queued"},
        {R"({"tasks":[]})", "video.scan.queued"},
        {R"({"tasks":[{"id":"t","reused":false}]})", "video.scan.queued"},
        {R"({"tasks":[{"id":"t","reused":true}]})", "video.scan.alreadyRunning"},
    };
    for (const auto& c : cases) {
        server.addKnob({.pathRegex = "^/api/v1/video/scan/enqueue$", .status = 200, .body = c.body, .times = 1});
        runTask(page->_scan(page->libraries()[0]));
        EXPECT_TRUE(snackShows(tr(QLatin1String(c.key)))) << c.body;
    }
    server.addKnob({.pathRegex = "^/api/v1/video/scan/enqueue$", .status = 500, .body = R"({"code":"internal","message":"no disk"})", .times = 1});
    runTask(page->_scan(page->libraries()[0]));
    EXPECT_TRUE(snackShows(tr(QStringLiteral("common.scanFailed"), {{QStringLiteral("error"), toldByServer(500, "no disk")}})));
    // The failed request is the last one recorded, and its body names the library and nothing
    // else.
    EXPECT_EQ(bodiesTo("/api/v1/video/scan/enqueue").back(), (Json{{"libraryId", page->libraries()[0].id.toStdString()}}));
}

TEST_F(VideoLibraryPageTest, DeletingAsksFirstThenReloadsAndTellsTheNavigation) {
    open();
    // A copy, because the item is compared with the list after the reload has replaced it.
    const VideoLibraryItem first = page->libraries()[0];
    runDetached(page->_remove(first));
    auto* confirm = waitDialog<ui::NasConfirmDialog>();
    ASSERT_NE(confirm, nullptr);
    confirm->cancelButton()->click();
    spinFor(std::chrono::milliseconds(100));
    // The request must wait for the confirmation, so cancelling leaves no trace on the server.
    EXPECT_TRUE(requestsTo("/api/v1/video/libraries/remove").empty());
    const QPointer<ui::NasConfirmDialog> cancelled = confirm;
    runDetached(page->_remove(first));
    // The cancelled dialog can still be among the window's children, so a plain search could
    // return it again. The loop accepts a visible dialog other than that one.
    ASSERT_TRUE(spinUntil([&] {
        for (auto* shown : window->findChildren<ui::NasConfirmDialog*>())
            if (shown != cancelled && shown->isVisible()) confirm = shown;
        return confirm != cancelled;
    }));
    confirm->confirmButton()->click();
    ASSERT_TRUE(spinUntil([&] { return changes == 1; }));
    // Read without a further wait once the callback has run: by then the page's own list must
    // already be without the library.
    EXPECT_TRUE(std::none_of(page->libraries().begin(), page->libraries().end(), [&](const auto& l) { return l.id == first.id; }));
}

TEST_F(VideoLibraryPageTest, AFailedListShowsTheErrorWithARetryAndOnlyTheNewestListIsShown) {
    // Has to be in place before open(), since it is the very first list request that should fail.
    server.addKnob({.pathRegex = "^/api/v1/video/libraries$", .status = 500, .body = R"({"code":"internal","message":"database locked"})", .times = 1});
    open();
    auto* failed = window->findChild<ui::NasErrorState*>("videoLibraryError");
    ASSERT_NE(failed, nullptr);
    EXPECT_TRUE(failed->message().contains("database locked"));
    EXPECT_EQ(failed->retryButton()->text(), tr(QStringLiteral("common.retry")));
    failed->retryButton()->click();
    // A retry must clear the error as well as fill the list, so all three conditions are awaited
    // together.
    ASSERT_TRUE(spinUntil([&] { return !page->loading() && !page->error() && !page->libraries().empty(); }));

    // The slow answer is an empty list, so it would be noticed at once if it replaced the newer
    // one.
    server.addKnob({.pathRegex = "^/api/v1/video/libraries$", .latencyMs = 500, .status = 200, .body = R"({"items":[]})", .times = 1});
    const size_t listsBefore = requestsTo("/api/v1/video/libraries").size();
    bool olderAnswered = false;
    // The page and the flag are passed as arguments and not captured: the lambda object is gone
    // after this statement, while a coroutine keeps its parameters in its own frame. The flag is a
    // reference to a local of the test, which is why the test waits for it below.
    runDetached([](VideoLibrarySettingsPage* page, bool& answered) -> QCoro::Task<> {
        co_await page->_load();
        answered = true;
    }(page, olderAnswered));
    // The slow answer's knob is taken once the server has the first request; only then is the newer one sent.
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/video/libraries").size() > listsBefore; }));
    runTask(page->_load());
    // Without this wait the check would run before the older answer arrived and would prove
    // nothing.
    ASSERT_TRUE(spinUntil([&] { return olderAnswered; }));
    EXPECT_FALSE(page->libraries().empty()) << "the slower, older answer does not replace the newer list";
}

TEST_F(VideoLibraryPageTest, TheEditorKeepsTheTypeWhenEditingAndSendsAPasswordOnlyWhenTyped) {
    open();
    const VideoLibraryItem tv = *std::find_if(page->libraries().begin(), page->libraries().end(), [](const auto& l) { return l.id == "lib-tv"; });
    runDetached(page->_edit(tv));
    auto* dialog = waitDialog<VideoLibraryDialog>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->editing());
    // The type is fixed once a library exists, but it is still sent with the update, as the body
    // below shows.
    EXPECT_FALSE(dialog->findChild<QWidget*>("videoLibraryType")->isEnabled());
    ASSERT_EQ(dialog->drafts().size(), 1u);
    auto* password = dialog->findChild<QLineEdit*>("password");
    ASSERT_NE(password, nullptr);
    // The field starts empty even for a share that is already stored, so the saved password is
    // never put on the screen.
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("host")->text(), "192.168.1.20");
    dialog->findChild<ui::NasButton*>("videoLibrarySave")->click();
    ASSERT_TRUE(spinUntil([&] { return changes == 1 && !page->busy(); }));
    Json sent = bodiesTo("/api/v1/video/libraries/update").back();
    EXPECT_EQ(sent["libType"], "tv");
    // Saving with the field untouched leaves the key out. Sending an empty string instead would
    // not say "unchanged".
    EXPECT_FALSE(sent["sources"][0].contains("password"));

    // Taken from the page again, so the second edit starts from the list as it stands after the
    // first save.
    const VideoLibraryItem again = *std::find_if(page->libraries().begin(), page->libraries().end(), [](const auto& l) { return l.id == "lib-tv"; });
    runDetached(page->_edit(again));
    dialog = waitDialog<VideoLibraryDialog>();
    ASSERT_NE(dialog, nullptr);
    password = dialog->findChild<QLineEdit*>("password");
    QTest::keyClicks(password, QStringLiteral(" s3cret "));
    dialog->findChild<ui::NasButton*>("videoLibrarySave")->click();
    ASSERT_TRUE(spinUntil([&] { return changes == 2 && !page->busy(); }));
    sent = bodiesTo("/api/v1/video/libraries/update").back();
    // The blanks around the typed password survive the whole way from the field to the request.
    EXPECT_EQ(sent["sources"][0]["password"], " s3cret ");
    EXPECT_TRUE(snackShows(tr(QStringLiteral("video.library.saved"))));
}

TEST_F(VideoLibraryPageTest, TheEditorValidatesPicksFoldersAndRenumbersAfterARemoval) {
    open();
    int picks = 0;
    // No library is passed, so the dialog creates a new one. The picker is handed in as a
    // function, which spares the test a real folder dialog: its first call acts as cancelled and
    // its second returns a folder.
    auto* dialog = new VideoLibraryDialog(window.get(), std::nullopt, [&](QWidget*) -> QCoro::Task<std::optional<QString>> {
        ++picks;
        co_return picks == 1 ? std::optional<QString>() : std::optional<QString>(QStringLiteral("/video/new"));
    });
    std::optional<VideoLibraryForm> result;
    bool finished = false;
    // open() returns at once, unlike exec(), so the test can go on working the dialog. The form is
    // read when the dialog is accepted.
    dialog->open();
    QObject::connect(dialog, &QDialog::accepted, [&] { result = dialog->form(); finished = true; });
    EXPECT_EQ(dialog->findChild<QWidget*>("sourceRemove"), nullptr) << "a single source cannot be removed";
    // A failed check shows its message and keeps the dialog open for the next step. The name is
    // complained about first, and the missing path of source 1 once the name is there.
    dialog->findChild<ui::NasButton*>("videoLibrarySave")->click();
    EXPECT_TRUE(snackShows(tr(QStringLiteral("video.library.needName"))));
    dialog->setName(QStringLiteral("  New shelf "));
    dialog->findChild<ui::NasButton*>("videoLibrarySave")->click();
    EXPECT_TRUE(snackShows(tr(QStringLiteral("video.library.needSourcePath"), {{QStringLiteral("n"), 1}})));
    runTask(dialog->chooseFolder(0));
    EXPECT_TRUE(dialog->drafts()[0].path.isEmpty()) << "a cancelled picker changes nothing";
    runTask(dialog->chooseFolder(0));
    EXPECT_EQ(dialog->drafts()[0].path, "/video/new");
    // The chosen folder must reach the visible field as well as the draft behind it.
    EXPECT_EQ(dialog->findChild<QLineEdit*>("path")->text(), "/video/new");

    dialog->addSource();
    dialog->addSource();
    // Methods count sources from 0 while object names and titles count from 1, so index 2 is
    // "videoLibrarySource:3".
    dialog->setConnType(2, QStringLiteral("smb"));
    auto* third = dialog->findChild<QWidget*>("videoLibrarySource:3");
    ASSERT_NE(third, nullptr);
    QTest::keyClicks(third->findChild<QLineEdit*>("host"), QStringLiteral("smb://nas/media/Movies"));
    // Takes out the empty middle source, which would otherwise fail the check on saving. The share
    // behind it moves up from 3 to 2.
    dialog->removeSource(1);
    auto* renumbered = dialog->findChild<QWidget*>("videoLibrarySource:2");
    ASSERT_NE(renumbered, nullptr);
    EXPECT_EQ(renumbered->findChild<QLabel*>("sourceTitle")->text(), tr(QStringLiteral("video.library.sourceN"), {{QStringLiteral("n"), 2}}));
    // The typed text has to survive the renumbering, even though the widget is now found under
    // another name.
    EXPECT_EQ(renumbered->findChild<QLineEdit*>("host")->text(), "smb://nas/media/Movies");
    EXPECT_EQ(dialog->findChild<QWidget*>("videoLibrarySource:3"), nullptr);
    dialog->findChild<ui::NasButton*>("videoLibrarySave")->click();
    ASSERT_TRUE(spinUntil([&] { return finished; }));
    ASSERT_TRUE(result);
    // The name is trimmed on the way into the form, and the type is "movie" although it was never
    // chosen.
    EXPECT_EQ(result->name, "New shelf");
    EXPECT_EQ(result->libType, "movie");
    ASSERT_EQ(result->sources.size(), 2u);
    // The field kept the raw address until now. The split into host, share and folder happens when
    // the form is built.
    EXPECT_EQ(result->sources[1].host, "nas");
    EXPECT_EQ(result->sources[1].share, "media");
    EXPECT_EQ(result->sources[1].subPath, "Movies");
}

}  // namespace
}  // namespace nas::test
