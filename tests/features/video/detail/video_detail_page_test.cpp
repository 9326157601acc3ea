// The detail page against the stand-in: its loaders, the episode buttons, the people with their performer details,
// play, favourite (restored on failure), refreshing and the blurred backdrop.
#include "features/video/detail/video_detail_fixture.h"
#include "features/video/detail/video_overview_text.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"
#include "features/video/list/video_list_view.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/video_state.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/surfaces/nas_card.h"
#include "shell/full_window_route.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <QTest>

namespace nas::test {
namespace {

TEST_F(VideoDetailPageTest, LoadsProgressEpisodesAndPeopleWithoutWaitingForOneAnother) {
    VideoDetailPage* page = open(QStringLiteral("e2"));
    ASSERT_TRUE(spinUntil([&] { return page->episodes().size() > 1 && !page->actorInfo().isEmpty(); }));
    const auto& episodes = page->episodes();
    // Neighbours are compared as (season, episode) pairs, so (1, 9) comes before (2, 1). A missing
    // number counts as 0, and equal pairs are allowed.
    for (size_t i = 1; i < episodes.size(); ++i)
        EXPECT_LE(std::pair(episodes[i - 1].season.value_or(0), episodes[i - 1].episode.value_or(0)),
                  std::pair(episodes[i].season.value_or(0), episodes[i].episode.value_or(0)));
    // The page draws its loaders' answers together on a later turn.
    QAbstractButton* current = nullptr;
    // The object name ends in the episode's item id, which ties a button to its item whatever its
    // label says.
    ASSERT_TRUE(spinUntil([&] { return (current = page->findChild<QAbstractButton*>(QStringLiteral("videoEpisode:e2"))) != nullptr; }));
    EXPECT_TRUE(current->isChecked()) << "the page's own episode is marked";
    EXPECT_FALSE(current->isEnabled()) << "and cannot be opened again";
    auto* first = page->findChild<QAbstractButton*>(QStringLiteral("videoEpisode:e1"));
    EXPECT_FALSE(first->isChecked());
    EXPECT_EQ(first->text(), QStringLiteral("1")) << "labelled by its place, not its number";

    const VideoItem shown = page->item();
    const QString director = shown.directors.at(0);
    ASSERT_TRUE(page->actorInfo().contains(director));
    EXPECT_EQ(page->actorInfo().value(director).value("heightCm", 0), 160 + director.toUtf8().size());
    EXPECT_TRUE(spinUntil([&] { return page->findChild<ui::NasCard*>("videoPerson:director:" + director) != nullptr; }));
}

// The watch progress or the series' episodes that cannot be read are told with the server's words, once however many
// fail; the page shows the rest.
TEST_F(VideoDetailPageTest, APartThatFailsAtOpeningIsToldOnce) {
    // Fetched once, before any knob is set, and handed to each page, so the failures below touch
    // the page's own loaders and not the item.
    const VideoItem shown = item(QStringLiteral("e2"));
    struct Case {
        const char* name;
        std::vector<const char*> paths;
    };
    // The third case matters most: two loaders fail side by side, yet a single snack may result.
    for (const Case& c : {Case{"progress", {"^/api/v1/video/progress$"}}, Case{"episodes", {"^/api/v1/video/series/items$"}},
                          Case{"both", {"^/api/v1/video/progress$", "^/api/v1/video/series/items$"}}}) {
        SCOPED_TRACE(c.name);
        server.clearKnobs();
        // These knobs have no count, so they go on failing until the next case clears them.
        for (const char* path : c.paths) server.addKnob({.pathRegex = path, .status = 500, .body = R"({"message":"part offline"})"});
        // Removes the snack of the case before, whose identical text would satisfy the wait below
        // at once.
        snacks->dismissCurrent();
        VideoDetailPage* page = open(shown);
        EXPECT_TRUE(spinUntil([&] { return snacks->currentText().contains(QStringLiteral("part offline")); })) << snacks->currentText().toStdString();
        // Gives a second message time to arrive. The shown snack is not in the queue, so 0 means
        // that nothing waits behind it.
        spinFor(std::chrono::milliseconds(100));
        EXPECT_EQ(snacks->queued(), 0u) << "told more than once";
        EXPECT_EQ(page->item().id, shown.id);
        delete page;
    }
}

TEST_F(VideoDetailPageTest, InANarrowWindowTheScoreShowsWholeUnderTheTitleClearOfThePageActionsAndThePageFits) {
    // Set before the page opens, because the fixture gives the page the window's size at that
    // moment.
    window->resize(420, 800);
    VideoItem shown = item(QStringLiteral("e1"));
    // Set by hand so that the label exists whatever score the server gives this item.
    shown.score = 7.5;
    VideoDetailPage* page = open(shown);
    auto* score = page->findChild<QLabel*>(QStringLiteral("videoDetailScore"));
    ASSERT_NE(score, nullptr);
    ASSERT_TRUE(spinUntil([&] { return score->isVisible() && score->width() > 0; }));
    // The size hint is the room the whole text needs; a narrower label would be cutting it.
    EXPECT_GE(score->width(), score->sizeHint().width()) << "the score is cut to " << score->width() << " px";
    // The page's floating actions do not cover it.
    auto* actions = page->findChild<QWidget*>(QStringLiteral("videoDetailPageActions"));
    ASSERT_NE(actions, nullptr);
    // The two widgets may have different parents, so both rectangles are mapped to the page before
    // they are compared.
    const QRect scoreArea(score->mapTo(page, QPoint()), score->size());
    const QRect actionsArea(actions->mapTo(page, QPoint()), actions->size());
    EXPECT_FALSE(scoreArea.intersects(actionsArea));
    // Nor does the head make the page scroll sideways.
    QScrollArea* scroll = nullptr;
    // Walks up from the score to the nearest scroll area around it, so the area checked is the one
    // that holds the head.
    for (QWidget* up = score->parentWidget(); up && !scroll; up = up->parentWidget()) scroll = qobject_cast<QScrollArea*>(up);
    ASSERT_NE(scroll, nullptr);
    QCoreApplication::processEvents();
    // The bar's maximum is the distance the content can move sideways, so 0 means it is no wider
    // than the view.
    EXPECT_EQ(scroll->horizontalScrollBar()->maximum(), 0) << "the head holds the page wider than the window";
}

// The page actions (and a routed page's back button over its fade) stand in a band of their own above the scrolled
// content: a long title and the overview never run under them, at the top or scrolled to the end.
TEST_F(VideoDetailPageTest, ThePageActionsStandInABandAboveTheScrolledContent) {
    for (const bool embedded : {true, false}) {
        for (const int width : {420, 1200}) {
            SCOPED_TRACE(QStringLiteral("%1 at %2").arg(embedded ? "overlay" : "routed").arg(width).toStdString());
            window->resize(width, 800);
            VideoItem shown = item(QStringLiteral("m1"));
            // The title is too long for one line at the narrow width, and the thirty sentences of
            // overview make the content taller than the window, so there is something to scroll
            // under the actions.
            shown.title = QStringLiteral("The Long Winter Crossing of the Quiet Northern Lakes and the Lantern Harbour");
            shown.overview = QStringLiteral("A ferry keeper keeps the last lantern lit. ").repeated(30);
            VideoDetailPage* page = open(shown, embedded);
            auto* scroll = page->findChild<QScrollArea*>();
            auto* actions = page->findChild<QWidget*>(QStringLiteral("videoDetailPageActions"));
            ASSERT_TRUE(scroll && actions);
            // A maximum above 0 shows that the content overflows; without that, the check for a
            // separate band would prove little.
            ASSERT_TRUE(spinUntil([&] { return actions->isVisible() && scroll->verticalScrollBar()->maximum() > 0; }));
            std::vector<QWidget*> above{actions};
            // The overlay has no back button, so one widget is checked there and two on a routed
            // page.
            if (auto* back = page->findChild<QWidget*>(QStringLiteral("videoDetailBack"))) above.push_back(back);
            EXPECT_EQ(above.size(), embedded ? 1u : 2u);
            // QRect::bottom() is the last row inside, so a strict comparison still lets the band
            // and the content touch: actions ending at row 47 pass with a scroll area that starts
            // at 48.
            for (QWidget* part : above)
                EXPECT_LT(part->geometry().bottom(), scroll->geometry().top()) << part->objectName().toStdString() << " over the content";
            delete page;
        }
    }
}

TEST_F(VideoDetailPageTest, ProgressTurnsPlayIntoResumeAndPlayingOpensThePlayer) {
    VideoDetailPage* page = open(QStringLiteral("m2"));
    ASSERT_TRUE(spinUntil([&] { return page->progress() == 35; }));
    EXPECT_EQ(page->position(), QStringLiteral("1200.5"));
    // The page draws its loaders' answers together on a later turn.
    const QString resume = tr(QStringLiteral("ui.video.017")) + " 35%";
    ui::NasButton* play = nullptr;
    EXPECT_TRUE(spinUntil([&] {
        // Searched for on each turn, so that the text is read from the current button even if a
        // redraw has replaced it.
        play = page->findChild<ui::NasButton*>(QStringLiteral("videoDetailPlay"));
        return play && play->text() == resume;
    })) << (play ? play->text().toStdString() : "no play button");
    ASSERT_NE(play, nullptr);
    // A click gives the test no task to run, so the end of the play action is recognised further
    // down by the page no longer being busy.
    play->click();
    ASSERT_TRUE(spinUntil([&] { return window->findChild<PlayerPage*>() != nullptr; }));
    EXPECT_TRUE(page->busy());
    // While the player is open the button is disabled, so a second play cannot start behind it.
    EXPECT_FALSE(page->findChild<ui::NasButton*>(QStringLiteral("videoDetailPlay"))->isEnabled());
    // The action waits for the player's route to close, and the page is free again only after
    // that.
    FullWindowRoute::closeRouteOf(window->findChild<PlayerPage*>());
    ASSERT_TRUE(spinUntil([&] { return !page->busy(); }));
}

TEST_F(VideoDetailPageTest, AFailedFavouriteChangeIsTakenBackAndRefreshingFollowsTheServer) {
    VideoDetailPage* page = open(QStringLiteral("m3"));
    const bool before = page->favorite();
    server.addKnob({.pathRegex = "^/api/v1/video/favorites/set$", .status = 500, .body = R"({"error":"locked"})", .times = 1});
    // The coroutine changes the state before it first suspends on the request, so the new value
    // can be read here with no event turn in between. Its end then takes the value back, because
    // the server refused.
    QCoro::Task<void> toggling = page->toggleFavorite();
    EXPECT_EQ(page->favorite(), !before) << "the button changes at once";
    runTask(std::move(toggling));
    EXPECT_EQ(page->favorite(), before);
    EXPECT_TRUE(snackText().contains(QStringLiteral("500"))) << "the refusal is told, not only taken back: " << snackText().toStdString();
    // Clears the refusal's snack; the later check that nothing is showing depends on it.
    snacks->dismissCurrent();

    runTask(page->toggleFavorite());
    EXPECT_EQ(page->favorite(), !before);
    // A separate fetch shows that the server stored the change and that it is not just the page's
    // early guess.
    EXPECT_EQ(item(QStringLiteral("m3")).favorite, !before);

    // This knob has no count, so both refreshes below lose their connection, until the knobs are
    // cleared.
    server.addKnob({.pathRegex = "^/api/v1/video/item$", .dropConnection = true});
    runTask(page->refreshItem());
    EXPECT_EQ(page->item().id, QStringLiteral("m3")) << "offline: the page stays as it is";
    EXPECT_FALSE(snacks->isShowing()) << "a refresh after an action that went through keeps quiet";
    // Uses the same dropped connection as refreshItem, but this is the user's own request, so the
    // failure is spoken about.
    runTask(page->pullToRefresh());
    EXPECT_EQ(page->item().id, QStringLiteral("m3"));
    EXPECT_FALSE(snackText().isEmpty()) << "the refresh button's failure is told";
    snacks->dismissCurrent();
    server.clearKnobs();
    // The value is put back through the client, without the page knowing. The refresh that follows
    // therefore has to bring it in from the server, and the item is left as it was found.
    VideoFavoriteBody reset;
    reset.ids = {QStringLiteral("m3")};
    reset.favorite = before;
    runTask(session->client().videoFavoriteSet(reset));
    runTask(page->refreshItem());
    EXPECT_EQ(page->favorite(), before);
}

TEST_F(VideoDetailPageTest, ARefreshAnsweredAfterAFavouriteChangeDoesNotUndoIt) {
    VideoDetailPage* page = open(QStringLiteral("m6"));
    const bool before = page->favorite();
    // The item as it was before the change, answered late.
    const std::string stale = page->item().toJson().dump();
    // The refresh is sent first and answered 400 ms later with the old item, which leaves time for
    // the favourite change to be sent and answered in between. The knob serves once, so the
    // refresh after it sees the server's current state.
    server.addKnob({.pathRegex = "^/api/v1/video/item$", .latencyMs = 400, .status = 200, .body = stale, .times = 1});
    QCoro::Task<void> refreshing = page->refreshItem();
    runTask(page->toggleFavorite());
    runTask(std::move(refreshing));
    EXPECT_EQ(page->favorite(), !before) << "the older item answer must not take the change back";
    runTask(page->refreshItem());
    EXPECT_EQ(page->favorite(), !before);
    // Both the button's state and the item itself are compared, so the two cannot drift apart
    // after a refresh.
    EXPECT_EQ(page->item().favorite, !before);
}

TEST_F(VideoDetailPageTest, PullingPastTheTopRefreshesTheItemWithASpinnerAndOfflineSaysSo) {
    VideoDetailPage* page = open(QStringLiteral("m8"));
    auto* viewport = page->findChild<QScrollArea*>()->viewport();
    const auto pull = [&] {
        // Two upward wheel steps of 120, the usual size of one notch, sent to a view that is
        // already at its top, where there is nothing left to scroll.
        for (int notch = 0; notch < 2; ++notch) {
            // There is no pixel delta and no scroll phase, as with a plain mouse wheel, so the
            // gesture has to be recognised from the angle alone.
            QWheelEvent event(QPointF(50, 50), viewport->mapToGlobal(QPointF(50, 50)), {}, QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(viewport, &event);
        }
    };
    auto* spinner = page->findChild<QWidget*>(QStringLiteral("videoDetailRefreshing"));
    ASSERT_NE(spinner, nullptr);
    // The delay keeps the refresh open long enough for the spinner to be seen. The body is built
    // on the spot by calling the lambda: the page's present item with nothing but its title
    // changed, so a new title can only have come from this answer.
    server.addKnob({.pathRegex = "^/api/v1/video/item$", .latencyMs = 300, .status = 200,
                    .body = [&] {
                        Json renamed = page->item().toJson();
                        renamed["title"] = "Renamed on the server";
                        return renamed.dump();
                    }(),
                    .times = 1});
    pull();
    // Checked with no event turn in between: handling the wheel event itself has to show the
    // spinner.
    EXPECT_TRUE(spinner->isVisible()) << "the spinner stays until the item answers";
    ASSERT_TRUE(spinUntil([&] { return page->item().title == QStringLiteral("Renamed on the server"); }));
    EXPECT_TRUE(spinUntil([&] { return !spinner->isVisible(); }));

    // Without a count, so the connection is dropped for as long as the test runs. The spinner has
    // to go away on this path as well.
    server.addKnob({.pathRegex = "^/api/v1/video/item$", .dropConnection = true});
    pull();
    EXPECT_TRUE(spinUntil([&] { return !spinner->isVisible(); }));
    EXPECT_EQ(page->item().title, QStringLiteral("Renamed on the server")) << "offline: the page stays as it is";
    EXPECT_TRUE(spinUntil([&] { return snacks->isShowing(); })) << "and says why nothing changed";
}

TEST_F(VideoDetailPageTest, TheScoreTakesTheNewSchemesColourWhenTheSchemeChangesOnAnOpenPage) {
    const auto themed = [](ui::NasBrightness brightness) {
        return ui::NasTheme::styled(brightness, std::nullopt, "shadBlue", "windows11", "aurora");
    };
    // Installed before the page is created, so that the page starts out in the dark scheme and the
    // change below reaches widgets already built.
    ui::NasStyleScope::install(window.get(), themed(ui::NasBrightness::dark),
                               ui::nasStyleSpec(ui::nasUiStyleFromId("aurora"), ui::NasBrightness::dark, themed(ui::NasBrightness::dark).colors));
    VideoDetailPage* page = open(QStringLiteral("m3"));
    auto* score = page->findChild<ui::NasElidedLabel*>(QStringLiteral("videoDetailScore"));
    ASSERT_NE(score, nullptr) << "the stand-in's m3 has a score";
    EXPECT_EQ(score->textColor(), themed(ui::NasBrightness::dark).colors.primary);
    ui::NasStyleScope::of(window.get())->setTheme(themed(ui::NasBrightness::light));
    // Read right after the theme is set, without running the event loop, so the label has to take
    // its colour within that call.
    EXPECT_EQ(score->textColor(), themed(ui::NasBrightness::light).colors.primary) << "the score keeps the dark scheme's light blue on the light page";
}

// The page's refresh, scrape and menu buttons are white glyphs on a pill that stays dark enough for them over the light
// scheme's page (or a light picture), not a light grey.
TEST_F(VideoDetailPageTest, ThePageActionsPillKeepsItsWhiteGlyphsReadableOnALightPage) {
    const ui::NasTheme light = ui::NasTheme::styled(ui::NasBrightness::light, std::nullopt, "shadBlue", "windows11", "aurora");
    ui::NasStyleScope::install(window.get(), light, ui::nasStyleSpec(ui::nasUiStyleFromId("aurora"), ui::NasBrightness::light, light.colors));
    // Makes the window paint its own background, so the picture taken below has the light page
    // behind the pill.
    window->setAutoFillBackground(true);
    VideoDetailPage* page = open(QStringLiteral("m3"));
    auto* actions = page->findChild<QWidget*>(QStringLiteral("videoDetailPageActions"));
    ASSERT_NE(actions, nullptr);
    ASSERT_TRUE(spinUntil([&] { return actions->isVisible() && actions->width() > 0; }));
    // The whole window is grabbed and not the pill alone, so that a translucent pill is measured
    // as it looks over what lies beneath it.
    const QImage shot = window->grab().toImage();
    // Three pixels in from the left edge at half height: on the pill, but beside the glyphs, whose
    // white would spoil the sample.
    const QPoint inPill = actions->mapTo(window.get(), QPoint(3, actions->height() / 2));
    const QColor pill = shot.pixelColor(inPill);
    // A ratio of 3 is the usual minimum for icons. White on a grey of 148 per channel just reaches
    // it with about 3.03, and a lighter grey falls short.
    EXPECT_GE(ui::contrastRatio(Qt::white, pill), 3.0) << "white on " << pill.name().toStdString();
}

TEST_F(VideoDetailPageTest, TheBackdropIsBlurredAndServerTextStaysPlain) {
    VideoItem odd = item(QStringLiteral("m4"));
    // Markup in a server text has to appear as typed. The label's text format is checked because a
    // QLabel left to guess would render these tags as bold.
    odd.title = QStringLiteral("<b>Bold</b> move");
    // Size and duration are chosen for a round bit rate: 1,000,000,000 bytes are 8,000,000,000
    // bits, and over 8,000 seconds that makes 1,000,000 bits a second, shown as "1.00 Mbps".
    odd.size = 1000000000;
    odd.durationMs = 8000000;
    // One line short of 1080, so the label falls to the next lower step, 720P, and is not rounded
    // up.
    odd.height = 1079;
    odd.score = 0.0;
    odd.overview = QStringLiteral("A story told in a few plain lines.");
    auto* page = new VideoDetailPage(environment(), odd, true, window.get(), &images);
    page->resize(window->size());
    page->show();
    auto* title = page->findChild<QLabel*>(QStringLiteral("videoDetailTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->textFormat(), Qt::PlainText);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("videoDetailScore")), nullptr) << "a score of 0 shows no score";
    // The sections under the head follow the first frame.
    ASSERT_TRUE(spinUntil([&] { return page->findChild<QWidget*>(QStringLiteral("videoDetailMedia")) != nullptr; }));
    QStringList media;
    for (auto* label : page->findChild<QWidget*>(QStringLiteral("videoDetailMedia"))->findChildren<QLabel*>()) media << label->text();
    EXPECT_TRUE(media.contains(QStringLiteral("720P")));
    EXPECT_TRUE(media.contains(QStringLiteral("1.00 Mbps")));
    // The backdrop is made from an image that has to be loaded first, so it is waited for and not
    // read at once.
    ASSERT_TRUE(spinUntil([&] { return !page->backdrop().isNull(); }));

    // The overview's lines keep clear of the rounded edges of their card.
    auto* overview = page->findChild<QWidget*>(QStringLiteral("videoDetailOverview"));
    ASSERT_NE(overview, nullptr);
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("videoDetailOverviewMore"))->isVisible()) << "a short text has nothing more to read";
    auto* card = qobject_cast<ui::NasCard*>(overview->parentWidget());
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(spinUntil([&] { return overview->isVisible() && overview->width() > 0; }));
    const QRect inCard(overview->mapTo(card, QPoint()), overview->size());
    EXPECT_GE(inCard.left(), 8);
    EXPECT_GE(inCard.top(), 6);
    // The extra 1 is there because QRect::right() is the last pixel inside: in a card 300 wide, a
    // text ending at pixel 291 leaves 300 - 291 - 1 = 8. The bottom edge is measured the same way.
    EXPECT_GE(card->width() - inCard.right() - 1, 8);
    EXPECT_GE(card->height() - inCard.bottom() - 1, 6);
}

// A long overview shows eight roomy lines ending in an ellipsis, and a button under it reads the rest and back.
TEST_F(VideoDetailPageTest, ALongOverviewIsCutWithAnEllipsisAndAButtonReadsTheRest) {
    VideoItem longer = item(QStringLiteral("m5"));
    QStringList sentences;
    // The numbers make the sentences differ, so that a lost or repeated line shows when the whole
    // text is compared at the end.
    for (int i = 1; i <= 40; ++i) sentences << QStringLiteral("Chapter %1 of the story moves on a little further.").arg(i);
    longer.overview = sentences.join(u' ');
    auto* page = new VideoDetailPage(environment(), longer, true, window.get(), &images);
    page->resize(window->size());
    page->show();
    auto* overview = static_cast<VideoOverviewText*>(nullptr);
    ASSERT_TRUE(spinUntil([&] { return (overview = page->findChild<VideoOverviewText*>(QStringLiteral("videoDetailOverview"))) && overview->isVisible(); }));
    auto* more = page->findChild<ui::NasButton*>(QStringLiteral("videoDetailOverviewMore"));
    ASSERT_NE(more, nullptr);
    ASSERT_TRUE(spinUntil([&] { return more->isVisible(); }));
    EXPECT_EQ(more->text(), tr(QStringLiteral("video.detail.overviewMore")));
    const QStringList collapsed = overview->shownLines();
    ASSERT_EQ(collapsed.size(), VideoOverviewText::kCollapsedLines);
    EXPECT_TRUE(collapsed.last().endsWith(QChar(0x2026))) << collapsed.last().toStdString();
    // The spacing is 1.6 times the font's pixel size, with one pixel of tolerance for rounding: at
    // 14 pixels, 22.4 rounds to 22 and 21 still passes.
    EXPECT_GE(overview->lineHeight(), std::lround(QFontInfo(overview->font()).pixelSize() * 1.6) - 1);
    EXPECT_GE(overview->height(), overview->lineHeight() * VideoOverviewText::kCollapsedLines) << "every line shown has its room";

    QTest::mouseClick(more, Qt::LeftButton);
    // The text widget is looked up again after the click, because opening the rest may rebuild it
    // and leave the earlier pointer stale.
    ASSERT_TRUE(spinUntil([&] {
        overview = page->findChild<VideoOverviewText*>(QStringLiteral("videoDetailOverview"));
        return overview && overview->isVisible() && overview->shownLines().size() > VideoOverviewText::kCollapsedLines;
    }));
    EXPECT_FALSE(overview->shownLines().last().endsWith(QChar(0x2026)));
    // The shown lines joined together must give the full text. Both sides have their white space
    // reduced to single spaces, so where the lines break makes no difference.
    EXPECT_EQ(overview->shownLines().join(u' ').simplified(), longer.overview->simplified());
    more = page->findChild<ui::NasButton*>(QStringLiteral("videoDetailOverviewMore"));
    ASSERT_TRUE(spinUntil([&] { return more && more->isVisible(); }));
    EXPECT_EQ(more->text(), tr(QStringLiteral("video.detail.overviewLess")));
}

TEST_F(VideoDetailPageTest, OpenersStackAnOverlayInsideTheShellAndAPersonOpensTheirWorks) {
    VideoDetailRouter& router = VideoDetailRouter::instance();
    // The router has to know that the shell is active and which widget is its route before an
    // opener is called; the detail then goes onto the router's stack, where the test can read it.
    router.setShellActive(true);
    router.recordShellRoute(window.get());
    runTask(openVideoDetail(window.get(), environment(), item(QStringLiteral("m5"))));
    ASSERT_NE(router.top(), nullptr);
    // The key is made of the kind and the item id. The second opening of m5 yields the same key,
    // and the stack stays at one entry.
    EXPECT_EQ(router.top()->key, QStringLiteral("video:m5"));
    runTask(openVideoDetail(window.get(), environment(), item(QStringLiteral("m5"))));
    EXPECT_EQ(router.entries().size(), 1u) << "the same item twice stacks once";

    // This page is created directly and not through the router, so the stack still has m5 on top
    // until the click on the person adds an entry.
    VideoDetailPage* page = open(QStringLiteral("m5"));
    const QString actor = page->item().actors.at(0);
    ui::NasCard* tile = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (tile = page->findChild<ui::NasCard*>("videoPerson:actor:" + actor)) != nullptr; }));
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(spinUntil([&] { return router.top() && router.top()->key == "person:actor:" + actor; }));
}

TEST_F(VideoDetailPageTest, APerformerOfAMovieCodeLibraryOpensTheirPerformerPage) {
    VideoDetailRouter& router = VideoDetailRouter::instance();
    router.setShellActive(true);
    router.recordShellRoute(window.get());
    // With "lib-jp" registered, the click leads to a "jpactor:" key that carries the library id as
    // well as the name, where an ordinary library gives "person:actor:" and the name alone.
    router.setJpLibraryIds({QStringLiteral("lib-jp")});
    VideoDetailPage* page = open(QStringLiteral("j1"));
    ASSERT_FALSE(page->item().actors.isEmpty());
    const QString actor = page->item().actors.at(0);
    ui::NasCard* tile = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (tile = page->findChild<ui::NasCard*>("videoPerson:actor:" + actor)) != nullptr; }));
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_TRUE(spinUntil([&] { return router.top() && router.top()->key == "jpactor:lib-jp:" + actor; }));
    // The router outlives the test, so the library list is emptied again; otherwise people opened
    // in later tests could be sent to performer pages.
    router.setJpLibraryIds({});
}

}  // namespace
}  // namespace nas::test
