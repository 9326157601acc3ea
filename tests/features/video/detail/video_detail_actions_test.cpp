// The detail page's actions against the stand-in: transcoded play with its dialog and session wait, watched,
// progress, scraping, clean-up, exclusion, the link and the page's two menus.
#include "core/play_preferences.h"
#include "features/video/detail/video_detail_fixture.h"
#include "features/video/detail/video_play_request.h"
#include "features/video/detail/video_transcode_dialog.h"
#include "nas_core/api/models/video_playback.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_dropdown.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "shell/full_window_route.h"
#include "features/video/video_test_messages.h"

#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace nas::test {
namespace {

constexpr auto kPoll = "^/api/v1/player/sessions$";

// A session answer as the server words it.
std::string sessionAnswer(const char* status, const char* error = nullptr, const char* url = "/api/v1/player/sessions/s-stub/index.m3u8") {
    // The address is relative on purpose: the tests expect the player to receive it with the
    // server's base URL in front.
    Json j = {{"id", "s-stub"}, {"itemId", "m1"}, {"preset", "720p_2m"}, {"status", status}, {"segments", 0},
              {"url", url}, {"createdAt", 1}, {"updatedAt", 1}};
    // A null error leaves the key out altogether instead of sending an empty one, so an answer
    // without a failure carries no "error" member.
    if (error) j["error"] = error;
    return j.dump();
}

// The helpers look widgets up under the test window by object name or type, since dialogs and
// players appear there some event turns after the action has started.
class VideoDetailActionsTest : public VideoDetailPageTest {
protected:
    // Looks the name up again on each turn until a visible widget is found. The result is null
    // when nothing bears the name, so callers assert on it before using it.
    template <typename T>
    T* shown(const char* name) {
        T* found = nullptr;
        spinUntil([&] {
            found = window->findChild<T*>(QString::fromLatin1(name));
            return found && found->isVisible();
        });
        return found;
    }
    // The open question (an answered one may linger until its deletion).
    ui::NasConfirmDialog* question() {
        // Only visible dialogs count, and the last one in child order wins. Null means that no
        // question came up before the wait ended, which the callers assert against.
        ui::NasConfirmDialog* open = nullptr;
        spinUntil([&] {
            for (auto* dialog : window->findChildren<ui::NasConfirmDialog*>())
                if (dialog->isVisible()) open = dialog;
            return open != nullptr;
        });
        return open;
    }
    // The page's polls of its new session (the player's own watch sends the position).
    size_t polls() const {
        // With one poll by the page and two position reports by the player ("pos=" in the query)
        // the count is 1. Without the filter, the totals would depend on how long a player stayed
        // open.
        size_t count = 0;
        for (const auto& r : requestsTo("GET", "/api/v1/player/sessions?"))
            if (r.target.find("pos=") == std::string::npos) ++count;
        return count;
    }

    // Opens the transcode dialog of a page on m1 (a 4K film with subtitle files), with quick session polls.
    VideoDetailPage* pageWithTranscodeDialog(QCoro::Task<void>& running) {
        VideoDetailPage* page = open(QStringLiteral("m1"));
        // Must come before openTranscode, so that the wait it starts uses these values. Twenty
        // extra polls after the first make 21 in all, the number the longest pending case expects.
        page->setTranscodePolling({.interval = std::chrono::milliseconds(5), .extraPolls = 20});
        // The coroutine runs up to its first suspension and then waits for the dialog. The task
        // goes to the caller, who has to answer the dialog before running the task to its end.
        running = page->openTranscode();
        return page;
    }
    // Starts the dialog with quality 720p 2 Mbps, H.265 and the first subtitle file.
    void choose(ui::NasTitledDialog* dialog) {
        // The codec is picked before the quality because the quality labels depend on it. The
        // signal is sent by hand after the index is set, standing in for a user's pick.
        auto* codec = dialog->findChild<ui::NasDropdown*>(QStringLiteral("transcodeCodec"));
        codec->setCurrentIndex(codec->findData(QStringLiteral("h265")));
        emit codec->activated(codec->currentIndex());
        // Lets work queued by the codec change run before the quality box is searched for.
        QCoreApplication::processEvents();
        ui::NasDropdown* preset = nullptr;
        // More than one box may carry this name after the codec change, so the visible one is
        // taken and not simply the first found.
        for (auto* box : dialog->findChildren<ui::NasDropdown*>(QStringLiteral("transcodePreset")))
            if (box->isVisible()) preset = box;
        // A failed assertion leaves only this helper, not the calling test. The dialog then stays
        // unconfirmed, and the caller's wait for a player fails next.
        ASSERT_NE(preset, nullptr);
        // The entry is found by its data and not by its text: under H.265 the label reads 1.2Mbps,
        // while the id stays 720p_2m and is what the request and the preferences carry.
        const int index = preset->findData(QStringLiteral("720p_2m"));
        EXPECT_EQ(preset->itemText(index), QStringLiteral("720P 1.2Mbps")) << "the rates follow the codec";
        preset->setCurrentIndex(index);
        emit preset->activated(index);
        auto* subtitle = dialog->findChild<ui::NasDropdown*>(QStringLiteral("transcodeSubtitle"));
        // Index 1 because one entry stands before the files. The transcode test then finds "Movie
        // 1.mp4.zh.srt" in the request body.
        subtitle->setCurrentIndex(1);
        emit subtitle->activated(1);
        dialog->findChild<ui::NasButton*>(QStringLiteral("transcodeConfirm"))->click();
    }
};

TEST(VideoTranscodeTexts, SubtitleFilesAreOfferedByKindAndLanguage) {
    // Fixed message texts make the expected labels independent of the language in use.
    useMessages({{"player.embeddedSubtitle", "Embedded {n}"}, {"player.subtitleWithLanguage", "{name} ({lang})"}});
    struct Case {
        const char* name;
        std::optional<QString> lang;
        QString label;
    };
    // Embedded tracks are numbered from 0 in the name and from 1 in the label, so "#embedded:12"
    // becomes "Embedded 13". A language is added in brackets unless it is missing, empty or "und"
    // in either letter case. A suffix that is no number, as in "#embedded:x", makes the name count
    // as an ordinary file name.
    for (const Case& c : {Case{"#embedded:0", QStringLiteral("und"), QStringLiteral("Embedded 1")},
                          Case{"#embedded:12", std::nullopt, QStringLiteral("Embedded 13")},
                          Case{"movie.zh.srt", QStringLiteral("zh"), QStringLiteral("movie.zh.srt (zh)")},
                          Case{"x.srt", QStringLiteral("UND"), QStringLiteral("x.srt")},
                          Case{"y.ass", QString(), QStringLiteral("y.ass")},
                          Case{"#embedded:x", QStringLiteral("en"), QStringLiteral("#embedded:x (en)")}}) {
        VideoSubtitleFile file;
        file.name = QString::fromUtf8(c.name);
        file.lang = c.lang;
        EXPECT_EQ(subtitleChoiceLabel(file), c.label) << c.name;
    }
    // The message table belongs to a singleton, so it is put back for the tests that follow.
    I18n::instance().reset();
}

TEST_F(VideoDetailActionsTest, ATranscodeRunningAtOnceOpensThePlayerWithTheChoiceAndStoresIt) {
    server.addKnob({.pathRegex = kPoll, .method = "GET", .status = 200, .body = sessionAnswer("running"), .times = 1});
    QCoro::Task<void> running;
    VideoDetailPage* page = pageWithTranscodeDialog(running);
    auto* dialog = shown<ui::NasTitledDialog>("videoTranscodeDialog");
    ASSERT_NE(dialog, nullptr);
    choose(dialog);
    // The action does not end when the player opens. It stays suspended behind the player, which
    // is why the page is still busy here and the task is not run until the route has been closed.
    ASSERT_TRUE(spinUntil([&] { return window->findChild<PlayerPage*>() != nullptr; }));
    EXPECT_TRUE(page->busy());
    EXPECT_EQ(polls(), 1u) << "running at the first poll: no further wait";
    const Json body = lastSessionBody();
    EXPECT_EQ(body["id"], "m1");
    EXPECT_EQ(body["preset"], "720p_2m");
    EXPECT_EQ(body["codec"], "h265");
    EXPECT_EQ(body["subtitle"], "Movie 1.mp4.zh.srt");
    // Choices the user did not make are left out of the body, not sent as null or zero.
    EXPECT_FALSE(body.contains("audioIndex") || body.contains("startMs") || body.contains("audioNormalize"));
    const PlayerPageArgs& args = window->findChild<PlayerPage*>()->state().args();
    EXPECT_EQ(args.url, server.baseUrl() + "/api/v1/player/sessions/s-stub/index.m3u8");
    EXPECT_EQ(args.preset, QStringLiteral("720p_2m"));
    EXPECT_TRUE(args.sessionId.has_value());
    EXPECT_FALSE(args.compat.has_value());
    EXPECT_EQ(args.burnedSubtitle, QStringLiteral("Movie 1.mp4.zh.srt"));
    // A fresh object over the same store shows that the choice was written there and not merely
    // held by the page.
    PlayPreferences stored(settings.store);
    EXPECT_EQ(stored.preset(), QStringLiteral("720p_2m"));
    EXPECT_EQ(stored.codec(), QStringLiteral("h265"));
    // Closing the player's route is what lets the suspended action finish; running the task first
    // would wait on a player that nobody closes.
    FullWindowRoute::closeRouteOf(window->findChild<PlayerPage*>());
    runTask(std::move(running));
    EXPECT_FALSE(page->busy());
}

TEST_F(VideoDetailActionsTest, ATranscodeChosenInTheDialogPlaysTheServersOwnSession) {
    // No stand-in answer is replaced: the polled session's address is the one the player opens and plays. The quick
    // polls give up while the session is still starting, so the player also has to wait for its first segment.
    QCoro::Task<void> running;
    pageWithTranscodeDialog(running);
    auto* dialog = shown<ui::NasTitledDialog>("videoTranscodeDialog");
    ASSERT_NE(dialog, nullptr);
    choose(dialog);
    PlayerPage* player = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (player = window->findChild<PlayerPage*>()) != nullptr; }));
    // The wait also ends on a player error, so that a failed start is reported with its text by
    // the next check and not as a bare timeout.
    ASSERT_TRUE(waitFor([&] { return playing(player) || player->state().error(); }));
    // The streamed text is evaluated only when the expectation fails, which is when an error
    // exists, so reading through the optional is valid there.
    EXPECT_FALSE(player->state().error()) << player->state().error()->toStdString();
    EXPECT_TRUE(playing(player));
    // The address made by sessionAnswer has no query, so "?exp=" tells the server's own session
    // address from the canned one.
    EXPECT_TRUE(player->state().url().contains(QStringLiteral("/index.m3u8?exp="))) << player->state().url().toStdString();
    FullWindowRoute::closeRouteOf(player);
    runTask(std::move(running));
}

TEST_F(VideoDetailActionsTest, TheSessionWaitEndsOnItsStatus) {
    struct Case {
        const char* name;
        std::vector<std::string> answers;  // one poll each, then the stand-in's own
        size_t polls;
        bool player;
        QStringList told;  // what the snack holds when no player opens
    };
    // The failure first: a player left from the other case would poll the same knobs.
    for (const Case& c : {Case{"failed at the second poll", {sessionAnswer("pending"), sessionAnswer("failed", "disk full")}, 2, false,
                               {QStringLiteral("failed"), QStringLiteral("disk full")}},
                          Case{"a file address", {sessionAnswer("running", nullptr, "file:///srv/video/a.mkv")}, 1, false,
                               {playUrlFailedText(unusablePlayUrlReason())}},
                          Case{"pending 21 times", std::vector<std::string>(21, sessionAnswer("pending")), 21, true, {}}}) {
        // Left-over knobs would answer the next case's polls, and left-over requests would be
        // added to its poll and session counts.
        server.clearKnobs();
        server.clearRequests();
        // One single-use knob per answer, consumed in the order added: the failing case gets
        // "pending" first and "failed" second.
        for (const std::string& answer : c.answers)
            server.addKnob({.pathRegex = kPoll, .method = "GET", .status = 200, .body = answer, .times = 1});
        QCoro::Task<void> running;
        VideoDetailPage* page = pageWithTranscodeDialog(running);
        auto* dialog = shown<ui::NasTitledDialog>("videoTranscodeDialog");
        ASSERT_NE(dialog, nullptr) << c.name;
        // Confirms the dialog as it stands, since the choices in it make no difference to the
        // wait.
        dialog->findChild<ui::NasButton*>(QStringLiteral("transcodeConfirm"))->click();
        if (c.player) {
            ASSERT_TRUE(spinUntil([&] { return window->findChild<PlayerPage*>() != nullptr; })) << c.name;
            EXPECT_EQ(window->findChild<PlayerPage*>()->state().args().url, server.baseUrl() + "/api/v1/player/sessions/s-stub/index.m3u8")
                << "still pending after the last poll: the player opens anyway";
            FullWindowRoute::closeRouteOf(window->findChild<PlayerPage*>());
        }
        // In the cases without a player this is where the wait takes place: the click has only
        // released the dialog, and the polls run while the task is driven to its end.
        runTask(std::move(running));
        EXPECT_EQ(polls(), c.polls) << c.name;
        if (!c.player) {
            EXPECT_EQ(sessionsCreated(), 1u) << c.name;
            for (auto* player : window->findChildren<PlayerPage*>()) EXPECT_FALSE(player->isVisible()) << c.name;
            const QString told = latestSnack();
            for (const QString& part : c.told) EXPECT_TRUE(told.contains(part)) << c.name << ": " << told.toStdString();
        }
        EXPECT_FALSE(page->busy()) << c.name;
        // Deleted only after the task has ended, so that nothing of the action can resume on a
        // page that is gone. It also keeps this page's widgets out of the next case's searches.
        delete page;
    }
}

TEST_F(VideoDetailActionsTest, CancellingTheTranscodeDialogKeepsThePreferencesAndSendsNothing) {
    // The saved pair differs from the av1 picked below, so a choice stored too early, before the
    // dialog is confirmed, would show.
    runTask(PlayPreferences(settings.store).save(QStringLiteral("h264"), QStringLiteral("1080p_5m")));
    QCoro::Task<void> running;
    VideoDetailPage* page = pageWithTranscodeDialog(running);
    auto* dialog = shown<ui::NasTitledDialog>("videoTranscodeDialog");
    ASSERT_NE(dialog, nullptr);
    auto* codec = dialog->findChild<ui::NasDropdown*>(QStringLiteral("transcodeCodec"));
    emit codec->activated(codec->findData(QStringLiteral("av1")));
    dialog->findChild<ui::NasButton*>(QStringLiteral("transcodeCancel"))->click();
    runTask(std::move(running));
    EXPECT_EQ(sessionsCreated(), 0u);
    PlayPreferences stored(settings.store);
    EXPECT_EQ(stored.codec(), QStringLiteral("h264"));
    EXPECT_EQ(stored.preset(), QStringLiteral("1080p_5m"));
    EXPECT_FALSE(page->busy());
}

TEST_F(VideoDetailActionsTest, WatchedFollowsTheItemAndExpandsSeriesOnlyForEpisodes) {
    // Whether an item is an episode is read from its series, and its watched state from the
    // server's answer, so the checks hold whichever state the item starts in.
    for (const char* id : {"e3", "m7"}) {
        VideoDetailPage* page = open(QString::fromLatin1(id));
        const bool episode = page->item().series.has_value();
        const bool before = page->item().watched;
        auto* button = page->findChild<ui::NasIconButton*>(QStringLiteral("videoDetailWatched"));
        ASSERT_NE(button, nullptr);
        // Being watched comes first: a watched item offers "unwatched" whether or not it is an
        // episode. Only an unwatched item has a text that depends on its kind.
        const QString expectedTip = tr(QLatin1String(before ? "video.action.markUnwatched" : episode ? "video.action.markTvWatched" : "video.action.markWatched"));
        EXPECT_EQ(button->toolTip(), expectedTip) << id;
        runTask(page->toggleWatched());
        const Json body = bodiesOf("POST", "/api/v1/video/watch").back();
        EXPECT_EQ(body["expandSeries"], episode) << id;
        EXPECT_EQ(body["watched"], !before) << id;
        EXPECT_EQ(page->item().watched, !before) << "the item is fetched again";
        EXPECT_FALSE(page->busy());
    }
}

TEST_F(VideoDetailActionsTest, ThePlayButtonAndThePercentFollowTheSavedProgress) {
    struct Case {
        int percent;
        QString play;
        bool percentShown;
    };
    // At 37 the button offers to resume and names the percent. At 100 it has the same text as at
    // 0, but the percent is still shown; at 0 the percent widget is absent.
    for (const Case& c : {Case{37, tr(QStringLiteral("ui.video.017")) + " 37%", true}, Case{100, tr(QStringLiteral("ui.video.018")), true},
                          Case{0, tr(QStringLiteral("ui.video.018")), false}}) {
        server.clearKnobs();
        const Json answer = {{"itemId", "m9"}, {"position", "10"}, {"percent", c.percent}, {"updatedAt", 1}};
        server.addKnob({.pathRegex = "^/api/v1/video/progress$", .status = 200, .body = answer.dump()});
        VideoDetailPage* page = open(QStringLiteral("m9"));
        // The percent alone is not enough: a page whose answer has not arrived may already report
        // the 0 that the last case waits for. A known position proves that the answer came in.
        ASSERT_TRUE(spinUntil([&] { return page->progress() == c.percent && page->position().has_value(); }));
        // The loaders' answers are drawn on a later turn.
        EXPECT_TRUE(spinUntil([&] {
            // Looked up anew on each turn, because a redraw may replace the button.
            auto* play = page->findChild<ui::NasButton*>(QStringLiteral("videoDetailPlay"));
            return play && play->text() == c.play && (page->findChild<QWidget*>(QStringLiteral("videoDetailPercent")) != nullptr) == c.percentShown;
        })) << c.percent;
        delete page;
    }
}

TEST_F(VideoDetailActionsTest, TheProgressDialogMovesTheValueAndSavingSendsThePositionOnlyWhenKnown) {
    VideoDetailPage* page = open(QStringLiteral("m11"));  // no saved progress: no position
    ASSERT_TRUE(spinUntil([&] { return !server.requests().empty(); }));
    QCoro::Task<void> dialogTask = page->openProgressDialog();
    auto* dialog = shown<ui::NasTitledDialog>("videoProgressDialog");
    ASSERT_NE(dialog, nullptr);
    // The slider moves in steps of five percent: 9 × 5 = 45. The page's own progress follows at
    // once, before anything is saved.
    dialog->findChild<QSlider*>(QStringLiteral("progressSlider"))->setValue(9);
    EXPECT_EQ(page->progress(), 45);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("progressValue"))->text(), QStringLiteral("45%"));
    dialog->findChild<ui::NasButton*>(QStringLiteral("progressSave"))->click();
    ASSERT_TRUE(spinUntil([&] { return !bodiesOf("POST", "/api/v1/video/progress/save").empty(); }));
    // Comparing the whole body also proves that no position is sent while none is known.
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/progress/save").back(), (Json{{"id", "m11"}, {"percent", 45}}));
    ASSERT_TRUE(spinUntil([&] { return page->position().has_value(); })) << "the answer's position is kept";
    EXPECT_TRUE(dialog->isVisible()) << "saving does not close the dialog";
    dialog->findChild<ui::NasButton*>(QStringLiteral("progressClose"))->click();
    runTask(std::move(dialogTask));

    // The first save's answer supplied a position, so the same call now includes it.
    runTask(page->saveProgress());
    EXPECT_TRUE(bodiesOf("POST", "/api/v1/video/progress/save").back().contains("position"));
}

TEST_F(VideoDetailActionsTest, ScrapingTellsTheOutcomeCleanUpAsksFirstAndExcludingDoesNotReload) {
    VideoDetailPage* page = open(QStringLiteral("m4"));  // not scraped yet
    runTask(page->scrape(false));
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/scrape/start").back(), (Json{{"id", "m4"}, {"mode", "auto"}}));
    EXPECT_TRUE(page->item().hasArt) << "refreshed after the scrape";
    EXPECT_FALSE(snackText().isEmpty());

    // The action is suspended on its question. The test answers that question before running the
    // task, first with cancel and then, in a second round, with confirm.
    QCoro::Task<void> cleaning = page->cleanup();
    ASSERT_NE(question(), nullptr);
    question()->cancelButton()->click();
    runTask(std::move(cleaning));
    EXPECT_TRUE(bodiesOf("POST", "/api/v1/video/scrape/cleanup").empty()) << "cancelled: nothing sent";

    cleaning = page->cleanup();
    ASSERT_NE(question(), nullptr);
    question()->confirmButton()->click();
    runTask(std::move(cleaning));
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/scrape/cleanup").size(), 1u);
    EXPECT_FALSE(page->item().hasArt);

    // Taken after the clean-up's own reloads, so that any further item fetch can be laid to the
    // exclusion.
    const size_t itemFetches = requestsTo("GET", "/api/v1/video/item?").size();
    runTask(page->exclude());
    EXPECT_EQ(bodiesOf("POST", "/api/v1/video/scrape/match").back(), (Json{{"id", "m4"}, {"match", false}}));
    EXPECT_EQ(latestSnack(), tr(QStringLiteral("video.scrape.excluded")));
    EXPECT_EQ(requestsTo("GET", "/api/v1/video/item?").size(), itemFetches) << "excluding does not reload";

    // A single failing answer. It must reach the user as a snack with the status code, and the
    // page must be free for other actions afterwards.
    server.addKnob({.pathRegex = "^/api/v1/video/scrape/start$", .status = 500, .body = R"({"error":"scraper down"})", .times = 1});
    runTask(page->scrape(true));
    EXPECT_TRUE(latestSnack().contains(QStringLiteral("500"))) << "the failure is told";
    EXPECT_FALSE(page->busy());
}

TEST_F(VideoDetailActionsTest, TheMenusOfferTheirEntriesInOrder) {
    VideoDetailPage* page = open(QStringLiteral("m5"), false);
    EXPECT_NE(page->findChild<ui::NasIconButton*>(QStringLiteral("videoDetailBack")), nullptr) << "a routed page has its app bar";
    QStringList labels;
    // Dividers are kept as "-", so the comparison checks where the divider stands as well as the
    // order of the entries.
    for (const auto& entry : page->pageMenuEntries()) labels << (entry.isDivider ? QStringLiteral("-") : entry.label);
    EXPECT_EQ(labels, (QStringList{tr(QStringLiteral("video.action.scrapeForce")), tr(QStringLiteral("video.action.matchTmdb")),
                                   tr(QStringLiteral("video.action.scrapeCleanup")), tr(QStringLiteral("video.action.excludeScrape")),
                                   QStringLiteral("-"), tr(QStringLiteral("video.action.copyPath"))}));

    ui::NasActionSheet* sheet = page->showMoreActions();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->rowCount(), 6u) << "six entries; the divider is not a row";
    // The sheet's rows do not match the page menu's entries: copying the path is row 3 here, while
    // in the page menu it comes last, after the divider. An index from one list must not be used
    // on the other.
    sheet->choose(3);  // copy the file path
    ASSERT_TRUE(spinUntil([&] { return latestSnack() == tr(QStringLiteral("ui.book.020")); }));

    VideoDetailPage* overlay = open(QStringLiteral("m5"), true);
    EXPECT_EQ(overlay->findChild<ui::NasIconButton*>(QStringLiteral("videoDetailBack")), nullptr);
    auto* pill = overlay->findChild<QWidget*>(QStringLiteral("videoDetailPageActions"));
    ASSERT_NE(pill, nullptr);
    EXPECT_EQ(pill->geometry().top(), 8);
    // QRect::right() is the last pixel inside, x + width - 1, so an 8 pixel margin gives width -
    // 9: on a page 900 wide the pill ends at 891 and leaves 892 to 899 free.
    EXPECT_EQ(pill->geometry().right(), overlay->width() - 9);
}

// Over content taller than the page, the floating actions (and the routed page's dark fade) stop short of the
// scroll bar, so it stays visible and can be dragged; they move back when the bar goes.
TEST_F(VideoDetailActionsTest, TheFloatingActionsKeepClearOfTheScrollBar) {
    for (bool embedded : {true, false}) {
        VideoDetailPage* page = open(QStringLiteral("m5"), embedded);
        // Low enough for the content to overflow, which brings up the scroll bar the test needs.
        page->resize(900, 300);
        auto* scroll = page->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        QScrollBar* bar = scroll->verticalScrollBar();
        ASSERT_TRUE(spinUntil([&] { return bar->isVisible(); })) << "the content scrolls at this height";
        auto* actions = page->findChild<QWidget*>(QStringLiteral("videoDetailPageActions"));
        ASSERT_NE(actions, nullptr);
        // The bar is nested inside the scroll area, so its left edge is mapped to page
        // coordinates, in which the floating widgets' geometry is given.
        const int barLeft = bar->mapTo(page, QPoint(0, 0)).x();
        ASSERT_TRUE(spinUntil([&] { return actions->geometry().right() < barLeft; }))
            << (embedded ? "overlay" : "routed") << ": actions end at " << actions->geometry().right() << ", the bar starts at " << barLeft;
        // Whatever else floats directly on the page has to end before the bar too. The scroll area
        // is left out, because it contains the bar.
        for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child != scroll && child->isVisible()) {
                EXPECT_LT(child->geometry().right(), barLeft) << child->metaObject()->className();
            }

        page->resize(900, 4000);
        // Asked relative to the scroll area, so the answer depends on the bar being hidden itself
        // and not on whether the window is on screen.
        ASSERT_TRUE(spinUntil([&] { return !bar->isVisibleTo(scroll); }));
        // With the bar gone the right edge returns to the usual 8 pixel margin: at least 891 on a
        // page 900 wide.
        ASSERT_TRUE(spinUntil([&] { return actions->geometry().right() >= page->width() - 9; })) << "back at the edge without a bar";
        delete page;
    }
}

}  // namespace
}  // namespace nas::test
