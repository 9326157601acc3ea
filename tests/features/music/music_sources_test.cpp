// The music sources controller against the stand-in: reading a source, interval hours, changes undone by id,
// a delete put back once, an add that stops at a refused folder and still fetches, and scans.
#include "features/music/shell/source_setting/controller/music_source_settings_controller.h"
#include "features/music/shell/compat/music_text_table.h"
#include "music_fixture.h"
#include "testserver/data/music_compat_sources.h"

#include <nlohmann/json.hpp>

namespace nas::test {
namespace {

using music::MusicSource;
using music::MusicSourceSettingsController;

// A source can be read from snake_case or camelCase keys. An empty show_type counts as absent and
// becomes "music", the text "7200000" is read as a number, and an `exists` of 0 means false.
TEST(MusicSourceRecordTest, AbsentFieldsReadAsTheirDefaults) {
    const MusicSource bare = MusicSource::fromJson(Json{{"id", 3}, {"path", "/music"}, {"show_type", ""}});
    EXPECT_EQ(bare.showType, QStringLiteral("music"));
    EXPECT_TRUE(bare.exists);
    EXPECT_EQ(bare.scanWhenChange, 1);
    const MusicSource camel = MusicSource::fromJson(Json{{"scanIntervalMs", "7200000"}, {"exists", 0}, {"showType", "series"}});
    EXPECT_EQ(camel.scanIntervalMs, 7'200'000);
    EXPECT_FALSE(camel.exists);
    EXPECT_EQ(camel.showType, QStringLiteral("series"));
    EXPECT_TRUE(camel.scansAtIntervals());

    // Milliseconds are rounded to the nearest hour and kept within 1 to 24, with 0 giving the
    // default of 2. 5,400,000 is exactly 1.5 hours and goes up to 2, one millisecond less goes
    // down to 1, 1,000 would round to 0 and is raised to 1, and 90,000,000 is 25 hours and is cut
    // to 24.
    struct Case {
        qint64 ms;
        int hours;
    } cases[] = {{0, 2}, {5'400'000, 2}, {5'399'999, 1}, {172'800'000, 24}, {1'000, 1}, {90'000'000, 24}};
    for (const auto& c : cases) {
        MusicSource s;
        s.scanIntervalMs = c.ms;
        EXPECT_EQ(MusicSourceSettingsController::getIntervalHours(s), c.hours) << c.ms;
    }
    // A patch writes just the fields that were set. Comparing the whole dump means that an extra
    // field in the body would fail the test too.
    music::MusicSourcePatch on{.scanInterval = 1, .scanIntervalMs = 2 * MusicSourceSettingsController::kHourMs};
    EXPECT_EQ(on.body().dump(), R"({"scan_interval":1,"scan_interval_ms":7200000})");
}

class MusicSourcesTest : public MusicWindowTest {
protected:
    MusicSourceSettingsController controller;

    // Runs `f` on the test server's source data with the state mutex held, so keep `f` short and
    // make no requests from inside it.
    template <class F>
    void withSources(F f) {
        std::lock_guard lock(server.state().mutex);
        f(server.state().slot<testserver::MusicCompatSources>());
    }
    // Paths come out in list order, so comparing them checks the order and repeated entries as
    // well as the contents.
    QStringList paths() const {
        QStringList out;
        for (const auto& s : controller.sources()) out << s.path;
        return out;
    }
};

TEST_F(MusicSourcesTest, StartingLoadsOnceAndAFailedReadKeepsTheSources) {
    // The 200 ms delay keeps the first read open, so that the second onInit() meets a load in
    // progress.
    server.addKnob({.pathRegex = "/api/v1/music/compat/source/list", .latencyMs = 200, .times = 1});
    controller.onInit();
    EXPECT_TRUE(controller.loading());
    controller.onInit();  // a load runs: nothing more is asked
    ASSERT_TRUE(spinUntil([&] { return !controller.loading(); }));
    EXPECT_EQ(requestsTo("/source/list").size(), 1u);
    ASSERT_EQ(paths(), (QStringList{"/music", "/recordings"}));

    // Two kinds of failure are tried: a 500 status, and a 200 whose body says that the request was
    // not ok. Both have to set loadFailed() and leave the old list in place.
    for (const char* refusal : {"{}", R"({"ok":false})"}) {
        server.addKnob({.pathRegex = "/api/v1/music/compat/source/list", .status = std::string(refusal) == "{}" ? 500 : 200,
                        .body = refusal, .times = 1});
        runTask(controller.fetchSources());
        EXPECT_FALSE(controller.loading()) << refusal;
        EXPECT_TRUE(controller.loadFailed()) << refusal;
        EXPECT_EQ(paths(), (QStringList{"/music", "/recordings"})) << refusal;
    }
    runTask(controller.fetchSources());
    EXPECT_FALSE(controller.loadFailed()) << "a read that goes through clears the failure";
}

// The undo has to find its source by id. The update is sent while "/recordings" is at index 1;
// deleting "/music" moves it to index 0 before the refusal arrives, so an undo that used the old
// index would miss it.
TEST_F(MusicSourcesTest, AFailedUpdateIsUndoneBySourceIdAfterTheListChanged) {
    runTask(controller.fetchSources());
    ASSERT_EQ(paths(), (QStringList{"/music", "/recordings"}));
    // Taken as a copy, because the list entry changes with the optimistic update and the old
    // record is needed for the comparison afterwards.
    const MusicSource recordings = controller.sources()[1];
    server.addKnob({.pathRegex = "/api/v1/music/compat/source/update", .latencyMs = 200, .status = 200,
                    .body = R"({"ok":false,"message":"folder is busy"})", .times = 1});
    // The task is kept and not yet waited for, so the delete below can run to its end while this
    // answer is delayed.
    auto updating = controller.updateSourceOptimistic(recordings, {.scanWhenStart = 1});
    EXPECT_EQ(controller.sources()[1].scanWhenStart, 1);  // shown at once
    // Meanwhile a source ahead of it leaves the list.
    runTask(controller.deleteSourceOptimistic(controller.sources()[0]));
    runTask(std::move(updating));
    ASSERT_EQ(controller.sources().size(), 1u);
    EXPECT_EQ(controller.sources()[0], recordings);  // the old record, at its new place
    EXPECT_EQ(toastText(), afterSentence(tr("error.serverDeclined"), tr("error.serverSaid", {{"words", "folder is busy"}})));

    // A success without data is a failure too.
    server.addKnob({.pathRegex = "/api/v1/music/compat/source/update", .status = 200, .body = "null", .times = 1});
    // The status is 200 here, yet a body of null carries no source to take over, so the change
    // goes back to 1.
    runTask(controller.updateSourceOptimistic(recordings, {.scanWhenChange = 0}));
    EXPECT_EQ(controller.sources()[0].scanWhenChange, 1);

    runTask(controller.updateSourceOptimistic(recordings, {.showType = QStringLiteral("music")}));
    EXPECT_EQ(controller.sources()[0].showType, QStringLiteral("music"));
    // This looks at the server's own record, to show that the change was stored there and not just
    // displayed. "/music" was deleted on the server too, so the front entry is "/recordings".
    withSources([](auto& s) { EXPECT_EQ(s.sources.front().showType, "music"); });
}

// Undoing a delete means putting the source back unless a fetch has already done so. The first
// half covers the fetch that gets there first, where a blind insert would list "/recordings"
// twice; the second half covers the plain undo with no fetch in between.
TEST_F(MusicSourcesTest, AFailedDeleteRestoresTheSourceOnceEvenAfterAFetch) {
    runTask(controller.fetchSources());
    const MusicSource last = controller.sources().back();
    server.addKnob({.pathRegex = "/api/v1/music/compat/source/delete", .latencyMs = 200, .status = 500, .body = "{}", .times = 1});
    // The source leaves the list at once, while the failing answer is held back for 200 ms.
    auto deleting = controller.deleteSourceOptimistic(last);
    EXPECT_EQ(controller.sources().size(), 1u);
    runTask(controller.fetchSources());  // brings it back while the delete is in flight
    runTask(std::move(deleting));
    EXPECT_EQ(paths(), (QStringList{"/music", "/recordings"}));

    server.addKnob({.pathRegex = "/api/v1/music/compat/source/delete", .status = 500, .body = "{}", .times = 1});
    runTask(controller.deleteSourceOptimistic(last));
    EXPECT_EQ(paths(), (QStringList{"/music", "/recordings"}));  // the last one goes back at the end
}

TEST_F(MusicSourcesTest, AnAddStopsAtARefusedFolderAndStillFetchesTheOnesAdded) {
    runTask(controller.fetchSources());
    withSources([](auto& s) { s.refusedAdds.insert("/refused"); });
    server.clearRequests();
    // Trimming makes the first two entries equal and the blank one is dropped, which leaves
    // "/podcasts", "/refused" and "/later". The first is added, the second is refused and the
    // third is not sent, so there are two requests and the result is false.
    EXPECT_FALSE(runTask(controller.addSources({" /podcasts ", "/podcasts", "", "/refused", "/later"})));
    EXPECT_EQ(requestsTo("/source/add").size(), 2u);  // repeats and blanks dropped; stopped at the refusal
    // The list is read again despite the refusal; without that, the folder that was added would be
    // missing here.
    EXPECT_EQ(paths(), (QStringList{"/music", "/recordings", "/podcasts"}));
    EXPECT_NE(toastText(), music::text("operation_success"));
    // Nothing is left after trimming, and an empty add counts as not done.
    EXPECT_FALSE(runTask(controller.addSources({"  "})));
    EXPECT_TRUE(runTask(controller.addSources({"/later"})));
    EXPECT_EQ(toastText(), music::text("operation_success"));
}

TEST_F(MusicSourcesTest, AScanAlreadyRunningReadsAsSuch) {
    // Held scans do not finish, so the second request for the same folder finds the first still
    // running and gets a different message.
    withSources([](auto& s) { s.holdScans = true; });
    runTask(controller.scanSource(QStringLiteral(" /music ")));
    EXPECT_EQ(toastText(), music::text("music_source_scan_queued"));
    runTask(controller.scanSource(QStringLiteral("/music")));
    EXPECT_EQ(toastText(), music::text("music_source_scan_running"));
    // The path was passed with spaces around it and has to be sent trimmed.
    EXPECT_EQ(nlohmann::json::parse(requestsTo("/source/scan").front().body)["path"], "/music");
    server.clearRequests();
    // A path that is blank after trimming sends no request.
    runTask(controller.scanSource(QStringLiteral("  ")));
    EXPECT_TRUE(requestsTo("/source/scan").empty());
}

}  // namespace
}  // namespace nas::test

// The sources page.
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/source_setting/view/music_source_settings_view.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_switch.h"
#include "support/server_words.h"

#include <QComboBox>

namespace nas::test {
namespace {

// 844 is the least width here with two columns: twice 400 and 44 pixels more. At 843 there is one,
// and even a width of 0 gives one column, not none.
TEST(MusicSourceGridTest, ColumnsAreAtLeast400Wide) {
    struct Case {
        int width;
        int columns;
    } cases[] = {{1000, 2}, {844, 2}, {843, 1}, {431, 1}, {0, 1}, {1300, 3}};
    for (const auto& c : cases) EXPECT_EQ(music::MusicSourceSettingsView::columnsFor(c.width), c.columns) << c.width;
}

class MusicSourcesViewTest : public MusicSourcesTest {
protected:
    // What the replaced folder picker returns; without a value it stands for a cancelled pick.
    std::optional<QStringList> picked;
    music::MusicFolderPickers saved;

    // The pickers are shared by the process, so the current ones are saved before pickMany is
    // replaced. The replacement reads `picked` when it is called, which lets a test change the
    // answer between two picks.
    void SetUp() override {
        MusicSourcesTest::SetUp();
        saved = music::MusicFolderPickers::current();
        music::MusicFolderPickers::current().pickMany = [this](QWidget*, QString) -> QCoro::Task<std::optional<QStringList>> { co_return picked; };
    }
    // The replacement holds a pointer to this fixture, so the saved pickers have to be back before
    // the fixture goes away.
    void TearDown() override {
        music::MusicFolderPickers::current() = saved;
        MusicSourcesTest::TearDown();
    }
    // Waits for the two sources the server starts with. This returns a value, so it cannot use
    // ASSERT_TRUE, and tests check the cards themselves where the count matters.
    music::MusicSourceSettingsView* show(ui::NasBrightness brightness = ui::NasBrightness::light) {
        auto* view = new music::MusicSourceSettingsView;
        if (brightness == ui::NasBrightness::light) {
            window->layout()->addWidget(view);
            window->resize(1100, 800);
        } else {
            window = hostPage(view, brightness, QSize(1100, 800));
        }
        spinUntil([&] { return view->cards().size() >= 2; });
        return view;
    }
    // Looks again on each turn of the wait until the dialog is there and visible. If no dialog is
    // found in time the result is null, so callers check it before use.
    static QDialog* confirmDialog(QWidget* root) {
        QDialog* found = nullptr;
        spinUntil([&] {
            found = root->findChild<QDialog*>(QStringLiteral("musicConfirmDialog"));
            return found && found->isVisible();
        });
        return found;
    }
};

TEST_F(MusicSourcesViewTest, CardsShowTheirStateAndTheirSwitchesSendTheirSettings) {
    // The folder is marked missing before the page is made, so the first read already reports it.
    // Such a card offers to relocate the folder in place of scanning it.
    withSources([](auto& s) { s.missingFolders.insert("/recordings"); });
    auto* view = show();
    ASSERT_EQ(view->cards().size(), 2u);
    auto* music = view->cards()[0];
    auto* recordings = view->cards()[1];
    EXPECT_TRUE(music->findChild<QWidget*>(QStringLiteral("musicSourceScanNow")));
    EXPECT_FALSE(music->findChild<QWidget*>(QStringLiteral("musicSourceRelocate")));
    EXPECT_FALSE(recordings->findChild<QWidget*>(QStringLiteral("musicSourceScanNow")));
    EXPECT_TRUE(recordings->findChild<QWidget*>(QStringLiteral("musicSourceRelocate")));
    EXPECT_TRUE(view->addCard()->isVisible());
    EXPECT_FALSE(music->hoursRow()->isVisible());  // no interval on "/music"
    EXPECT_EQ(recordings->hoursBox()->currentText(), QStringLiteral("2"));
    saveScreenshot(*window, "music_sources_light");

    server.clearRequests();
    // The click replaces the card that `music` points to, so from here on cards are fetched again
    // through view->cards().
    music->intervalSwitch()->click();
    // The change shows at once: the card is made anew and its hours row starts fading in.
    EXPECT_NE(view->cards()[0]->hoursRow()->graphicsEffect(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return !requestsTo("/source/update").empty(); }));
    const auto body = nlohmann::json::parse(requestsTo("/source/update").front().body);
    EXPECT_EQ(body["scan_interval"], 1);
    // "/music" had no interval, so switching it on sends the default of 2 hours along with the
    // flag: 2 * 3,600,000 ms.
    EXPECT_EQ(body["scan_interval_ms"], 7'200'000);
    ASSERT_TRUE(spinUntil([&] { return view->cards()[0]->hoursRow()->isVisible(); }));
    EXPECT_EQ(view->cards()[0]->hoursBox()->currentText(), QStringLiteral("2"));
    // Once faded in the row keeps no effect; turning the interval off fades it out before it goes.
    ASSERT_TRUE(spinUntil([&] { return view->cards()[0]->hoursRow()->graphicsEffect() == nullptr; }));
    view->cards()[0]->intervalSwitch()->click();
    EXPECT_FALSE(view->cards()[0]->source().scansAtIntervals());
    // The setting is already off while the row is still on screen, so the row's visibility follows
    // the end of the fade and not the setting itself.
    EXPECT_TRUE(view->cards()[0]->hoursRow()->isVisibleTo(view->cards()[0])) << "still fading out";
    EXPECT_NE(view->cards()[0]->hoursRow()->graphicsEffect(), nullptr);
    ASSERT_TRUE(spinUntil([&] { return !view->cards()[0]->hoursRow()->isVisible(); }));
    view->cards()[0]->intervalSwitch()->click();
    // Waits until the row is back and its effect is gone, so the show type checks begin with no
    // fade running.
    ASSERT_TRUE(spinUntil([&] { return view->cards()[0]->hoursRow()->isVisible() && !view->cards()[0]->hoursRow()->graphicsEffect(); }));

    // Choosing the show type already set asks nothing; cancelling the question sends nothing.
    server.clearRequests();
    auto* card = view->cards()[0];
    // Finishing with nobody there to answer a dialog shows that no question was asked.
    runTask(card->chooseShowType(QStringLiteral("music")));
    // This task stays open until the question is answered, so it is kept and run to its end after
    // the cancel click.
    auto choosing = card->chooseShowType(QStringLiteral("series"));
    QDialog* question = confirmDialog(window.get());
    ASSERT_TRUE(question);
    question->findChild<ui::NasButton*>(QStringLiteral("musicDialogCancel"))->click();
    runTask(std::move(choosing));
    EXPECT_TRUE(requestsTo("/source/update").empty());
    // The list may have been drawn again meanwhile: read the card on screen now.
    EXPECT_EQ(view->cards()[0]->showTypeBox()->currentIndex(), 0);
}

TEST_F(MusicSourcesViewTest, AFailedFirstReadSaysSoWithARetryInsteadOfShowingNoSources) {
    // The connection is dropped with no answer at all, and just once, so that the retry can
    // succeed. show() is not used because it waits for two cards, which do not come before the
    // retry.
    server.addKnob({.pathRegex = "/api/v1/music/compat/source/list", .dropConnection = true, .times = 1});
    auto* view = new music::MusicSourceSettingsView;
    window->layout()->addWidget(view);
    window->resize(1100, 800);
    ASSERT_TRUE(spinUntil([&] { return view->failureLine()->isVisible(); }));
    EXPECT_TRUE(view->cards().empty());
    EXPECT_TRUE(view->addCard()->isVisible());
    // The retry reads again; once through, the sources show and the failure goes.
    auto* retry = view->failureLine()->findChild<ui::NasButton*>();
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(spinUntil([&] { return view->cards().size() == 2; }));
    EXPECT_FALSE(view->failureLine()->isVisible());
}

TEST_F(MusicSourcesViewTest, TheAddCardAddsThePickedFoldersAndACancelledPickSendsNothing) {
    auto* view = show(ui::NasBrightness::dark);
    saveScreenshot(*window, "music_sources_dark");
    server.clearRequests();
    // `picked` has no value yet, so this first pick counts as cancelled.
    runTask(view->pickAndAdd());
    EXPECT_TRUE(requestsTo("/source/add").empty());
    picked = QStringList{QStringLiteral("/podcasts")};
    runTask(view->pickAndAdd());
    ASSERT_TRUE(spinUntil([&] { return view->cards().size() == 3; }));
    // The page reads the list again after the add, and the new folder comes last.
    EXPECT_EQ(view->cards().back()->source().path, QStringLiteral("/podcasts"));
}

}  // namespace
}  // namespace nas::test
