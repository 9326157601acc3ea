/*
 * Checks the player page together with the playback service and the scripted engine: widgets found
 * by object name are clicked or read, engine signals are emitted by hand, and the outcome is read
 * from the page, the service or the engine. openPage makes the service if the test has not, shows
 * the page and spins until a track is set and its lyrics are no longer loading, so checks start
 * from a settled page. Server answers are changed with knobs, which have to be in place before the
 * request they are meant for. The last test measures the panes on both sides of the 600 px layout
 * switch.
 */
#include "features/music/standalone/music_lyric_list.h"
#include "music_player_views_fixture.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/menus/nas_action_sheet.h"

#include <QCoreApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>

namespace nas::music::test {
namespace {

// Searches at every depth and gives null when no widget has both this name and type T. Most
// callers use the result unchecked, so a renamed widget crashes the test instead of failing an
// expectation.
template <class T = QWidget>
T* named(QWidget* root, const char* name) {
    return root->findChild<T*>(QString::fromLatin1(name));
}

TEST_F(MusicPlayerViewsTest, OpeningWithAListStartsItAgainEvenWhenItPlays) {
    makeService();
    runTask(service->playQueue(firstTracks(3), 1));
    // The page gets the same list and index that already play, so the index cannot show a restart;
    // one more open than before does.
    const auto opens = engine->opened.size();
    auto* page = openPage(firstTracks(3), 1);
    EXPECT_TRUE(spinUntil([&] { return engine->opened.size() == opens + 1; }));
    EXPECT_EQ(service->index(), 1);
    EXPECT_EQ(named<QLabel>(page, "musicPlayerTitle")->text(), tracks[1].title);
    EXPECT_FALSE(page->showsEmptyState());
    EXPECT_TRUE(page->twoPane());
    // The button counts from one: index 1 of three entries reads 2 / 3.
    EXPECT_EQ(named<ui::NasButton>(page, "musicPlayerQueue")->text(), QStringLiteral("2 / 3 · Queue"));

    // A track change: titles follow.
    runTask(service->next());
    EXPECT_EQ(named<QLabel>(page, "musicPlayerTrackTitle")->text(), tracks[2].title);
}

TEST_F(MusicPlayerViewsTest, StackedControlsGrowForAMessageThatComesLater) {
    auto* page = openPage(firstTracks(2), 0, QSize(420, 800));
    ASSERT_FALSE(page->twoPane());
    // The scroll area has no name here: findChild gives the first one in the page. A scroll bar
    // maximum of 0 means that the content fits its viewport.
    auto* controls = page->findChild<QScrollArea*>();
    ASSERT_TRUE(controls);
    EXPECT_EQ(controls->verticalScrollBar()->maximum(), 0);
    emit engine->errorOccurred(QStringLiteral("unrecognized file format"));
    // Lets the posted layout requests run, so that the scroll range is up to date when it is
    // checked again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(page->errorText().isEmpty());
    // Everything down to the queue button still shows without scrolling.
    EXPECT_EQ(controls->verticalScrollBar()->maximum(), 0);
}

TEST_F(MusicPlayerViewsTest, AnEmptyListShowsTheEmptyStateWhateverPlays) {
    makeService();
    runTask(service->playQueue(firstTracks(2), 0));
    auto* page = openPage({}, 0);
    EXPECT_TRUE(page->showsEmptyState());
    EXPECT_EQ(named<QLabel>(page, "musicPlayerTitle")->text(), QStringLiteral("Play"));
    EXPECT_EQ(engine->opened.size(), 1);  // nothing restarted
}

TEST_F(MusicPlayerViewsTest, WithoutADurationTheSliderRestsAndTimesReadZero) {
    std::vector<MusicTrack> list = firstTracks(2);
    // Drops the duration that came with the library entry, so that only the engine can supply one.
    for (auto& t : list) t.durationMs.reset();
    auto* page = openPage(list, 0);
    EXPECT_FALSE(page->slider()->isEnabled());
    EXPECT_EQ(page->positionText(), QStringLiteral("0:00"));
    EXPECT_EQ(page->totalText(), QStringLiteral("0:00"));

    // 4,503,000 ms is 75 minutes and 3 seconds, and the minutes run past 59 with no hours part.
    // The position of 61,500 ms reads 1:01 because the half second is cut off, not rounded up.
    emit engine->durationChanged(75 * 60'000 + 3'000);
    emit engine->positionChanged(61'500);
    EXPECT_TRUE(page->slider()->isEnabled());
    EXPECT_EQ(page->totalText(), QStringLiteral("75:03"));
    EXPECT_EQ(page->positionText(), QStringLiteral("1:01"));
    EXPECT_TRUE(engine->seeks.isEmpty());  // following the player is not a seek
    // The slider counts in milliseconds and clamps to its range, so the long duration above has to
    // arrive first for 90,000 to be accepted. A value set from outside the page counts as a seek,
    // unlike the page's own updates.
    page->slider()->setValue(90'000);
    EXPECT_EQ(engine->seeks.last(), 90'000);
}

TEST_F(MusicPlayerViewsTest, PlayPauseShuffleAndRepeatFollowTheService) {
    auto* page = openPage(firstTracks(2), 0);
    auto* play = named<ui::NasIconButton>(page, "musicPlayerPlay");
    // The play button's tooltip names what a click will do, so it reads Pause during playback.
    EXPECT_EQ(play->toolTip(), QStringLiteral("Pause"));
    play->click();
    EXPECT_TRUE(spinUntil([&] { return play->toolTip() == QStringLiteral("Play"); }));
    EXPECT_EQ(play->icon(), ui::NasIcon::playCircle);

    auto* repeat = named<ui::NasIconButton>(page, "musicPlayerRepeat");
    // The steps are in click order from the initial off. Unlike the play button, this tooltip
    // names the mode just reached; all and off share an icon, so the icon alone cannot tell them
    // apart.
    const struct {
        const char* tooltip;
        ui::NasIcon icon;
    } cycle[] = {{"Repeat all", ui::NasIcon::repeat}, {"Repeat one", ui::NasIcon::repeatOne}, {"Repeat off", ui::NasIcon::repeat}};
    for (const auto& step : cycle) {
        repeat->click();
        EXPECT_TRUE(spinUntil([&] { return repeat->toolTip() == QString::fromLatin1(step.tooltip); })) << step.tooltip;
        EXPECT_EQ(repeat->icon(), step.icon);
    }
    named<ui::NasIconButton>(page, "musicPlayerShuffle")->click();
    EXPECT_TRUE(spinUntil([&] { return service->shuffle(); }));
}

TEST_F(MusicPlayerViewsTest, ErrorsAreShownRedMinusTheirSecrets) {
    auto* page = openPage(firstTracks(2), 0);
    EXPECT_TRUE(page->errorText().isEmpty());
    emit engine->errorOccurred(QStringLiteral("cannot open http://127.0.0.1/a.mp3?token=s3cr3t-value&x=1"));
    EXPECT_FALSE(page->errorText().isEmpty());
    // The message itself must still show; only the value of the token may be missing from it.
    EXPECT_FALSE(page->errorText().contains(QStringLiteral("s3cr3t-value"))) << page->errorText().toStdString();

    // A load that fails keeps the queue and shows the load error.
    engine->failOpens = true;
    runTask(service->next());
    EXPECT_TRUE(page->errorText().startsWith(QStringLiteral("Cannot play"))) << page->errorText().toStdString();
    EXPECT_EQ(service->queue().size(), 2u);
}

TEST_F(MusicPlayerViewsTest, BilingualLyricsUseTallRowsAndTheActiveLineIsCentred) {
    // A long timed lyric with translations.
    std::string lines;
    // Builds the JSON entries by hand, with a comma before each one but the first. Line i starts
    // at i * 1000 ms, so row numbers and times convert directly in the checks below.
    for (int i = 0; i < 200; ++i)
        lines += (i ? "," : "") + std::string(R"({"timeMs":)") + std::to_string(i * 1000) + R"(,"text":"line )" + std::to_string(i) +
                 R"(","translation":"t )" + std::to_string(i) + "\"}";
    // Added before the page opens, since opening starts the track and the loading of its lyrics.
    server.addKnob({.pathRegex = "/api/v1/music/lyrics", .status = 200, .body = R"({"source":"lrc","synced":true,"lines":[)" + lines + "]}"});
    auto* page = openPage(firstTracks(2), 0);
    MusicLyricList* list = page->lyricList();
    ASSERT_TRUE(spinUntil([&] { return list->lines().rowCount() == 200; }));
    EXPECT_EQ(list->lineHeight(), 60);
    const int viewport = list->viewport()->height();
    const int maximum = 200 * 60 - viewport;
    const struct {
        int line, offset;
    } offsets[] = {{0, 0}, {1, 0}, {100, 100 * 60 - viewport / 2 + 30}, {199, maximum}};
    for (const auto& c : offsets) EXPECT_EQ(list->offsetFor(c.line), std::clamp(c.offset, 0, maximum)) << c.line;

    emit engine->positionChanged(100'400);
    EXPECT_EQ(page->lastActiveLine(), 100);
    EXPECT_EQ(list->activeRow(), 100);
    EXPECT_TRUE(spinUntil([&] { return list->verticalScrollBar()->value() == list->offsetFor(100); }));

    // A tap on a timed line seeks there.
    const QRect row = list->visualRect(list->lines().index(101));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_TRUE(spinUntil([&] { return !engine->seeks.isEmpty() && engine->seeks.last() == 101'000; }));
}

TEST_F(MusicPlayerViewsTest, TheEqualizerSheetAppliesAnotherPresetOnly) {
    auto* page = openPage(firstTracks(2), 0);
    page->openEqualizer();
    auto* sheet = page->findChild<ui::NasActionSheet*>(QStringLiteral("musicEqualizerSheet"));
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->rowCount(), 6u);
    sheet->choose(2);  // rock
    EXPECT_TRUE(spinUntil([&] { return service->equalizer() == QStringLiteral("rock"); }));
    EXPECT_TRUE(engine->filter.startsWith(QStringLiteral("lavfi=[equalizer=f=60")));
    // A marker that any new application of a preset would overwrite. Nothing signals that a choice
    // was ignored, so the test waits 30 ms to give a wrong update time to show.
    engine->filter = QStringLiteral("untouched");
    page->openEqualizer();
    sheet = page->findChild<ui::NasActionSheet*>(QStringLiteral("musicEqualizerSheet"));
    ASSERT_TRUE(sheet);
    sheet->choose(2);  // the current one again
    spinFor(std::chrono::milliseconds(30));
    EXPECT_EQ(engine->filter, QStringLiteral("untouched"));
}

TEST_F(MusicPlayerViewsTest, AnOfflineCopyTurnsTheButtonIntoItsSavedState) {
    auto* page = openPage(firstTracks(2), 1);
    auto* offline = named<ui::NasIconButton>(page, "musicPlayerOffline");
    EXPECT_TRUE(offline->isEnabled());
    // Fails a single request: the first save gets the 500 and the second one the normal answer.
    server.addKnob({.pathRegex = "/api/v1/music/stream/.*", .status = 500, .body = "{}", .times = 1});
    runTask(page->cacheCurrent());
    EXPECT_TRUE(ui::NasSnackHost::of(page)->currentText().contains(QStringLiteral("Saving")));
    // The failure message waits behind the Saving one, so that has to be dismissed before it
    // becomes current.
    ui::NasSnackHost::of(page)->dismissCurrent();
    EXPECT_TRUE(ui::NasSnackHost::of(page)->currentText().startsWith(QStringLiteral("Could not save offline")));
    EXPECT_TRUE(offline->isEnabled());

    runTask(page->cacheCurrent());
    EXPECT_FALSE(offline->isEnabled());
    EXPECT_EQ(offline->icon(), ui::NasIcon::offlinePin);
    EXPECT_TRUE(service->isCached(tracks[1].id));
}

// Where the panes sit in the page: side by side from 600 px (the controls 340 px wide, a line down between them, the
// lyrics over the rest of the width), else the controls over the whole width, a line across, the lyrics below.
void expectPanesLaidOutFor(MusicPlayerPage* page) {
    auto* controls = named(page, "musicPlayerControls");
    auto* divider = named(page, "musicPlayerDivider");
    auto* lyrics = named(page, "musicPlayerLyrics");
    // A fatal assertion leaves only this function, not the test that called it.
    ASSERT_TRUE(controls && divider && lyrics);
    // The panes need not be direct children of the page, so their origins are mapped to page
    // coordinates before they are compared.
    const auto inPage = [&](QWidget* w) { return QRect(w->mapTo(page, QPoint()), w->size()); };
    const QRect c = inPage(controls), d = inPage(divider), l = inPage(lyrics);
    const int cover = named(page, "musicPlayerCover")->width();
    if (page->width() >= 600) {
        EXPECT_TRUE(page->twoPane());
        EXPECT_EQ(c.left(), 0);
        EXPECT_EQ(c.width(), 340);
        EXPECT_EQ(d.width(), 1);
        // QRect::right() is the last pixel inside, left + width - 1. Controls 340 px wide end at
        // 339, the divider takes 340 and the lyrics start at 341; on a page 700 px wide they end
        // at 699. bottom() works the same way in the stacked case.
        EXPECT_EQ(d.left(), c.right() + 1);
        EXPECT_EQ(d.height(), c.height());
        EXPECT_EQ(l.left(), d.right() + 1);
        EXPECT_EQ(l.right(), page->width() - 1) << "the lyrics do not reach the page's edge";
        EXPECT_EQ(cover, 220);
    } else {
        EXPECT_FALSE(page->twoPane());
        EXPECT_EQ(c.width(), page->width());
        EXPECT_EQ(d.height(), 1);
        EXPECT_EQ(d.width(), page->width());
        EXPECT_EQ(d.top(), c.bottom() + 1);
        EXPECT_EQ(l.top(), d.bottom() + 1);
        EXPECT_EQ(l.width(), page->width());
        EXPECT_EQ(cover, 132);
    }
}

// Opened at each width, and reached at it from the other layout.
TEST_F(MusicPlayerViewsTest, ThePanesFillThePageAtEveryWidth) {
    for (const int width : {420, 700, 1200, 1600}) {
        SCOPED_TRACE(width);
        auto* page = openPage(firstTracks(2), 0, QSize(width, 800));
        ASSERT_TRUE(spinUntil([&] { return page->width() == width; }));
        QCoreApplication::processEvents();
        expectPanesLaidOutFor(page);
        // Goes to the opposite layout and back: 420 widens to 1000, the others shrink to 480. Each
        // wait ends once twoPane() has switched, and the pending layout events then run before
        // anything is measured.
        window->resize(width >= 600 ? 480 : 1000, 800);
        ASSERT_TRUE(spinUntil([&] { return page->twoPane() != (width >= 600); }));
        window->resize(width, 800);
        ASSERT_TRUE(spinUntil([&] { return page->twoPane() == (width >= 600); }));
        QCoreApplication::processEvents();
        expectPanesLaidOutFor(page);
        // Closes the old page before the next one is built. openPage replaces the window only
        // after making its new page, so both would otherwise exist for a while on the same
        // service.
        window.reset();
    }
}

}  // namespace
}  // namespace nas::music::test
