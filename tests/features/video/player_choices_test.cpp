// Subtitles, the related-files playlist and the remembered rate and volume of the player page.
#include "features/video/player_page_fixture.h"

#include "shell/full_window_route.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

namespace nas::test {
namespace {

using PlayerChoices = PlayerPageTest;

// Dividers are left out, so an index into the result matches an index into the rows only as far as
// no divider comes before it.
std::vector<QString> labels(const std::vector<PlayerMenuRow>& rows) {
    std::vector<QString> out;
    for (const auto& r : rows)
        if (!r.divider) out.push_back(r.label);
    return out;
}

TEST_F(PlayerChoices, APreferredLanguagePicksItsFileAndTheMenuOffersEveryFile) {
    // The language is stored in capitals while the file is named .zh.srt, so the match must ignore
    // case. It is stored before the page opens, because the choice is made while the page loads.
    runTask(settings.store.setString(QStringLiteral("video.subtitleLang"), QStringLiteral("ZH")));
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return s.subtitleName().has_value(); }));
    EXPECT_TRUE(s.subtitleName()->endsWith(QStringLiteral(".zh.srt")));
    EXPECT_EQ(s.cues().cues().size(), 40u);
    // Three files: off, automatic, each file (language, name, embedded track), then the search row.
    const auto rows = page->subtitleMenu();
    const auto text = labels(rows);
    // Six labels are off, automatic, one for each of the three files, and the search row.
    ASSERT_EQ(text.size(), 6u);
    EXPECT_EQ(text[0], tr(QStringLiteral("ui.video.023")));
    EXPECT_EQ(text[1], tr(QStringLiteral("ui.video.024")));
    EXPECT_EQ(text[2], QStringLiteral("zh"));
    EXPECT_TRUE(text[3].endsWith(QStringLiteral(".ass")));
    EXPECT_EQ(text[4], tr(QStringLiteral("player.embeddedSubtitle"), {{QStringLiteral("n"), QStringLiteral("1")}}));
    EXPECT_TRUE(rows[2].checked);
    EXPECT_FALSE(rows[0].checked);

    // The cue layer follows the position; choosing a file without a language stores "auto".
    s.player()->seek(3.2);
    // The cues start three seconds apart, so 3.2 falls just inside the second one.
    ASSERT_TRUE(waitFor([&] { return page->activeSubtitleShown() == QStringLiteral("Caption 2"); }));
    // The second file has no language to remember, so storing its name would mean nothing for
    // another video; "auto" is kept instead.
    runTask(s.chooseSubtitleValue(s.subtitles()[1].name));
    EXPECT_EQ(settings.store.getString(QStringLiteral("video.subtitleLang")), QStringLiteral("auto"));
    runTask(s.chooseSubtitleValue(QStringLiteral("off")));
    EXPECT_FALSE(s.cueLayerOn());
    EXPECT_EQ(settings.store.getString(QStringLiteral("video.subtitleLang")), QStringLiteral("off"));
}

// On a slow stream the subtitles are read before the first frame: no cue shows over the black screen, and the
// picture's place stays covered until the frame comes; then the cue of the moment shows.
TEST_F(PlayerChoices, NoCueShowsBeforeTheFirstFrame) {
    // Only the first stream request is held back, so the subtitle files arrive well ahead of the
    // picture.
    server.addKnob({.pathRegex = "/api/v1/video/stream", .method = "GET", .latencyMs = 1500, .times = 1});
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return s.subtitleName().has_value() && !s.cues().cues().empty(); }));
    ASSERT_TRUE(s.awaitingFrame()) << "the stream came before its subtitles: the knob's wait is too short";
    // A cue shown too early would come from a later update, so the page gets some time before the
    // check that nothing is shown.
    spinFor(std::chrono::milliseconds(100));
    EXPECT_EQ(page->activeSubtitleShown(), QString());
    EXPECT_EQ(s.activeCueText(), QString());
    EXPECT_TRUE(page->findChild<QWidget*>(QStringLiteral("playerFrameCover"))->isVisible());
    ASSERT_TRUE(waitFor([&] { return playing(page); }));
    EXPECT_FALSE(s.awaitingFrame());
    EXPECT_TRUE(waitFor([&] { return !page->activeSubtitleShown().isEmpty(); }));
    EXPECT_FALSE(page->findChild<QWidget*>(QStringLiteral("playerFrameCover"))->isVisible());
}

TEST_F(PlayerChoices, OnlyTheNewestSubtitleChoiceIsApplied) {
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    // The automatic choice has to be finished first; otherwise its own download could use up the
    // one-time delay added next.
    ASSERT_TRUE(waitFor([&] { return s.subtitles().size() == 3 && s.subtitleName(); }));
    server.addKnob({.pathRegex = "/api/v1/video/subtitle", .method = "GET", .latencyMs = 500, .times = 1});
    // The slow choice is started and kept without being awaited. After 50 ms its download is under
    // way, and "off" is then chosen and completes first.
    auto slow = s.chooseSubtitleValue(s.subtitles()[1].name);
    spinFor(std::chrono::milliseconds(50));
    runTask(s.chooseSubtitleValue(QStringLiteral("off")));
    // Awaiting the older choice lets its late answer come in, so the checks below prove that it
    // was ignored.
    runTask(std::move(slow));
    EXPECT_FALSE(s.subtitleName());
    EXPECT_FALSE(s.cueLayerOn());
}

TEST_F(PlayerChoices, SubtitleSearchFindsLinesAndSeeksToThem) {
    PlayerPage* page = open(directArgs(QStringLiteral("m8")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page) && s.cueLayerOn(); }));
    QWidget* sheet = page->showSubtitleSearch();
    ASSERT_NE(sheet, nullptr);
    auto* field = sheet->findChild<QLineEdit*>(QStringLiteral("subtitleSearchField"));
    auto* hits = sheet->findChild<QListWidget*>(QStringLiteral("subtitleSearchHits"));
    auto* note = sheet->findChild<QLabel*>(QStringLiteral("subtitleSearchNote"));
    ASSERT_TRUE(field && hits && note);
    // A query of spaces alone counts as empty and shows the tip, not the note for no matches.
    field->setText(QStringLiteral("   "));
    EXPECT_EQ(note->text(), tr(QStringLiteral("player.subtitleSearchTip")));
    field->setText(QStringLiteral("nothing like it"));
    EXPECT_EQ(note->text(), tr(QStringLiteral("player.subtitleSearchNone")));
    field->setText(QStringLiteral("caption 3"));  // Caption 3 and Caption 30..39
    // Caption 3 gives one hit and 30 to 39 give ten, which makes 11. The query is in lower case,
    // so the search ignores case.
    ASSERT_EQ(hits->count(), 11);
    EXPECT_TRUE(hits->item(0)->text().startsWith(QStringLiteral("00:06")));
    emit hits->itemClicked(hits->item(1));  // Caption 30 at 01:27
    // Caption 30 starts at 29 × 3 = 87 seconds; the check allows a seek that lands slightly before
    // it.
    ASSERT_TRUE(waitFor([&] { return s.player()->position() > 86; }));
}

TEST_F(PlayerChoices, TheFolderPlaylistIsNumberedAndReplacesThePageWithOneEngineAlive) {
    auto* opener = new QWidget(window.get());
    opener->setGeometry(window->rect());
    opener->show();
    auto* page = new PlayerPage(directArgs(QStringLiteral("m8")), environment());
    FullWindowRoute* route = openFullWindowPage(opener, page);
    // The state belongs to the page, so this pointer must not be used once the page has been
    // replaced.
    PlayerPageState* s = &page->state();
    ASSERT_TRUE(waitFor([&] { return playing(page) && s->hasPlaylist(); }));
    ASSERT_EQ(s->playlist().size(), 60u);
    // The titles are ordered by their numbers: sorted as plain text, Movie 10 would come right
    // after Movie 1. Positions count from 0, so m8 is at 7 and one step forward leads to m9.
    EXPECT_EQ(s->playlist()[1].title, QStringLiteral("Movie 2"));
    EXPECT_EQ(s->playlist()[9].title, QStringLiteral("Movie 10"));
    EXPECT_EQ(s->currentPlaylistIndex(), 7);
    EXPECT_FALSE(s->playlistIsSeries());
    EXPECT_EQ(s->playlistSubtitle(s->playlist()[1]), QStringLiteral("Movie 2"));

    s->playAdjacent(+1);
    // The old page may already be gone here; its pointer is only compared, not followed.
    ASSERT_TRUE(waitFor([&] { return route->page() != page; }));
    auto* next = qobject_cast<PlayerPage*>(route->page());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->state().args().itemId, QStringLiteral("m9"));
    ASSERT_TRUE(waitFor([&] { return next->state().player()->isLoaded(); }));
    // During the change the old and the new player may both hold an engine, so the test waits
    // until a single mpv handle is left.
    ASSERT_TRUE(waitFor([&] { return liveMpvHandles() == 1; }));
    route->dismiss();
}

TEST_F(PlayerChoices, ASeriesPlaylistKeepsTheServersOrderAndStopsAtItsEnds) {
    PlayerPage* page = open(directArgs(QStringLiteral("e1")));
    PlayerPageState& s = page->state();
    ASSERT_TRUE(waitFor([&] { return s.hasPlaylist(); }));
    EXPECT_TRUE(s.playlistIsSeries());
    EXPECT_EQ(s.currentPlaylistIndex(), 0);
    EXPECT_EQ(s.playlistSubtitle(s.playlist()[0]), QStringLiteral("S1 · E1"));
    // Counts requests to change the page. Stepping back from index 0 must neither send one nor
    // wrap round to the last entry.
    int replaced = 0;
    QObject::connect(&s, &PlayerPageState::replaceRequested, [&] { ++replaced; });
    s.playAdjacent(-1);  // the first entry has no previous
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(replaced, 0);
}

TEST_F(PlayerChoices, StoredRateAndVolumeAreReadWhenSoundAndRewrittenOnChange) {
    struct Case {
        const char* speed;
        const char* volume;
        double rate;
        double level;
    };
    // Only 1.5 and 37 are usable beside the limit value 100. Zero, negative, non-numeric and
    // infinite rates fall back to 1.0. Volumes outside 0 to 100, such as 100.5 and -1, fall back
    // to 100 as a whole and are not moved to the nearest limit. 1e999 is too large for a double
    // and counts as unusable too.
    const Case cases[] = {{"1.5", "37", 1.5, 37},  {"0", "100", 1.0, 100},   {"-2", "100.5", 1.0, 100}, {"fast", "-1", 1.0, 100},
                          {"inf", "nan", 1.0, 100}, {"1e999", "1e999", 1.0, 100}};
    for (const Case& c : cases) {
        runTask(settings.store.setString(QStringLiteral("player.speed"), QString::fromLatin1(c.speed)));
        runTask(settings.store.setString(QStringLiteral("player.volume"), QString::fromLatin1(c.volume)));
        // The stored values are read while the state is constructed, so each case needs a new one
        // after its settings are written.
        PlayerPageState state(PlayerPageArgs{.url = server.baseUrl() + QStringLiteral("/x.mp4")}, environment());
        EXPECT_EQ(state.rate(), c.rate) << c.speed;
        EXPECT_EQ(state.volume(), c.level) << c.volume;
        // A malformed value is left as stored.
        EXPECT_EQ(settings.store.getString(QStringLiteral("player.speed")), QString::fromLatin1(c.speed));
    }
    PlayerPageState state(PlayerPageArgs{.url = server.baseUrl() + QStringLiteral("/x.mp4")}, environment());
    runTask(state.setRate(1.25));
    runTask(state.setVolume(40));
    // Only a change made through the setters writes to the store. The rate keeps its two decimals,
    // and a whole volume is written with one, so 40 becomes 40.0.
    EXPECT_EQ(settings.store.getString(QStringLiteral("player.speed")), QStringLiteral("1.25"));
    EXPECT_EQ(settings.store.getString(QStringLiteral("player.volume")), QStringLiteral("40.0"));
}

}  // namespace
}  // namespace nas::test
