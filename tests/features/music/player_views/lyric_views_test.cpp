// The lyric views, the stage's lyric column and the lyric search dialog, over the stand-in's lyric search.
#include "features/music/player_views/dynamic_lyric_view.h"
#include "../music_fixture.h"
#include "features/music/player_views/lyric_block.h"
#include "features/music/player_views/lyric_search_dialog.h"
#include "features/music/player_views/lyric_view.h"
#include "features/music/player_views/lyrics/dynamic_lyric_parser.h"
#include "features/music/player_views/stage/stage_veil.h"
#include "features/music/shell/compat/ui/custom_colors.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "lyric_time_ms.h"
#include "features/music/player_views/lyric_style.h"
#include "nas_ui/paint/color_math.h"
#include "nas_ui/theme/color_schemes.h"
#include "nas_ui/theme/nas_theme.h"
#include "support/language_switch.h"
#include "support/temp_settings.h"

#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <qcoro/qcorotimer.h>

using namespace nas;
using namespace nas::music;
using namespace std::chrono;
using namespace std::chrono_literals;

namespace {

// Three lines starting at 1, 4 and 7 s. The first two are each followed by a translation carrying
// the same line time; the last has none. The mark after a line's final word gives the end of that
// word, so "sail" runs from 3 to 4 s.
const QString kWordLyric = QStringLiteral(
    "[00:01.00]<00:01.00>Paper <00:02.00>boats <00:03.00>sail<00:04.00>\n[00:01.00]纸船启航\n"
    "[00:04.00]<00:04.00>under <00:05.00>a <00:05.50>quiet <00:06.00>moon<00:07.00>\n[00:04.00]在安静的月亮下\n"
    "[00:07.00]<00:07.00>and <00:08.00>come <00:09.00>home<00:10.00>");
// The same words and the same line starts as kWordLyric (1, 4 and 7 s) but without word marks, so
// one position gives one active index in both texts.
const QString kLineLyric = QStringLiteral("[00:01.00]Paper boats sail\n[00:04.00]under a quiet moon\n[00:07.00]and come home");

// Joins a list so that one comparison checks content, order and length together, and a mismatch
// prints as readable text. An empty list gives an empty string.
QString stringsOf(const std::vector<QString>& v) {
    QStringList out;
    for (const QString& s : v) out << s;
    return out.join('|');
}

}  // namespace

// The views alone: no server is needed.
class LyricViewsTest : public ::testing::Test {
protected:
    // Parent of the views and blocks. The tests hold those as locals or in a unique_ptr, so they
    // are gone before the window is; a child deleted first takes itself off its parent's list and
    // is not deleted twice.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    // Every position a view or block asks to seek to, in order. Comparing the whole vector also
    // shows that a click did not seek twice.
    std::vector<LyricTime> seeks;

    // The window has to be on screen: a child widget counts as visible only while its window is
    // shown, and several tests check isVisible().
    void SetUp() override {
        window->resize(900, 640);
        window->show();
    }

    // Values for a three-minute track. Only lyric, position and path vary; the file name stays the
    // same even for another path, so the path is what tells one track from another. The seek
    // callback captures the fixture, so the values must not outlive it.
    MusicLyricBlockValues valuesWith(const QString& lyric, qint64 positionMs = 0, const QString& path = QStringLiteral("/music/a/01 - Paper Boats.mp3")) {
        return {ms(180000), QStringLiteral("01 - Paper Boats.mp3"), ms(positionMs), path, lyric, QStringLiteral("Wren Halloway"),
                QStringLiteral("Harbour Lights"), [this](LyricTime t) { seeks.push_back(t); }};
    }
    // The block is a child of the window, yet callers also put it in a unique_ptr to delete it
    // before the fixture goes, or before the next block of a loop is made.
    MusicPlayCtrlFullScreenLyricBlock* showBlock(MusicLyricBlockValues values) {
        auto* block = new MusicPlayCtrlFullScreenLyricBlock(std::move(values), window.get());
        block->setGeometry(0, 0, 600, 560);
        block->show();
        return block;
    }
};

TEST_F(LyricViewsTest, LineViewRowsAreFixedAndATapSeeksToTheLine) {
    LyricController controller;
    controller.onSeek = [this](LyricTime t) { seeks.push_back(t); };
    controller.loadLyric(kLineLyric);
    LyricView view(&controller, musicStageLyricStyle(Qt::black), window.get());
    view.setGeometry(0, 0, 500, 400);
    view.show();
    EXPECT_EQ(view.lineHeight(), 72);
    EXPECT_EQ(view.model().rowCount(), 3);
    // 64 px above the rows, three rows of 72 px and 20 px below make 300 px. That fits in the 400
    // px view, so the click positions below are content positions as well.
    EXPECT_EQ(view.contentHeight(), 64 + 3 * 72 + 20);
    // The second row starts at 64 + 72.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(40, 64 + 72 + 30));
    // The click was at y = 166, inside the second row (136 to 208), so the line starting at 4 s is
    // sought.
    EXPECT_EQ(seeks, std::vector<LyricTime>{ms(4000)});
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(40, 20));  // the top inset: no line
    EXPECT_EQ(seeks.size(), 1u);
}

TEST_F(LyricViewsTest, LineViewScrollsTheActiveLineToAThirdOfItsHeight) {
    LyricController controller;
    QString many;
    // Line i starts at i + 10 seconds, from 10 to 49 s. That keeps the seconds at two digits
    // without padding and below a minute. A position of n seconds therefore makes line n - 10
    // active.
    for (int i = 0; i < 40; ++i) many += QStringLiteral("[00:%1.00]line %2\n").arg(i + 10).arg(i);
    controller.loadLyric(many);
    controller.setProgress(ms(30000));  // line 20, before the view exists
    LyricView view(&controller, musicStageLyricStyle(Qt::black), window.get());
    view.setGeometry(0, 0, 500, 400);
    view.show();
    // Opened mid-song: it starts at the active line without animating.
    ASSERT_TRUE(test::spinUntil([&] { return view.lastScrolledIndex() == 20; }));
    // Checked once, without waiting: the offset has to be at its target as soon as the line counts
    // as scrolled to, which an animation still under way would fail.
    EXPECT_EQ(view.scrollOffset(), view.targetOffsetFor(20));
    controller.setProgress(ms(35000));
    EXPECT_TRUE(test::spinUntil([&] { return view.scrollOffset() == view.targetOffsetFor(25); }));
    // Near the start the target is clamped to the top.
    controller.setProgress(ms(10000));
    EXPECT_TRUE(test::spinUntil([&] { return view.scrollOffset() == 0; }));
}

TEST_F(LyricViewsTest, BlockPicksTheWordViewTheLineViewOrTheNotice) {
    struct Case {
        QString lyric;
        MusicPlayCtrlFullScreenLyricBlock::Pane pane;
        const char* objectName;
    };
    // Text without any times still gets the line view. Only text that is blank once its spaces and
    // line breaks are ignored gets the notice.
    const std::vector<Case> cases = {
        {kWordLyric, MusicPlayCtrlFullScreenLyricBlock::Pane::wordTimed, "musicDynamicLyricView"},
        {kLineLyric, MusicPlayCtrlFullScreenLyricBlock::Pane::lineTimed, "musicLyricView"},
        {QStringLiteral("just words, no times"), MusicPlayCtrlFullScreenLyricBlock::Pane::lineTimed, "musicLyricView"},
        {QStringLiteral("  \n "), MusicPlayCtrlFullScreenLyricBlock::Pane::notice, "musicLyricNotice"},
    };
    for (const Case& c : cases) {
        // Each pass deletes its block before the next one is built, so the window never holds two
        // of them.
        std::unique_ptr<MusicPlayCtrlFullScreenLyricBlock> block(showBlock(valuesWith(c.lyric)));
        EXPECT_EQ(block->pane(), c.pane) << c.lyric.toStdString();
        ASSERT_TRUE(block->paneWidget());
        EXPECT_EQ(block->paneWidget()->objectName(), QLatin1String(c.objectName));
        if (c.pane == MusicPlayCtrlFullScreenLyricBlock::Pane::notice) {
            auto* notice = block->findChild<QLabel*>(QStringLiteral("musicLyricNoticeText"));
            ASSERT_TRUE(notice);
            // Compared with the text table rather than a literal, so the check holds in whichever
            // language is current.
            EXPECT_EQ(notice->text(), music::text("music_no_lyric"));
        }
    }
}

TEST_F(LyricViewsTest, BlockShowsAlbumBeforeSingerAndHidesEmptyOnes) {
    std::unique_ptr<MusicPlayCtrlFullScreenLyricBlock> block(showBlock(valuesWith(kLineLyric)));
    auto* album = block->findChild<QLabel*>(QStringLiteral("musicLyricBlockAlbum"));
    auto* artist = block->findChild<QLabel*>(QStringLiteral("musicLyricBlockArtist"));
    // The word before the colon is the Chinese one, so this test needs Chinese to be the current
    // language.
    EXPECT_EQ(album->text(), QStringLiteral("专辑: Harbour Lights"));
    EXPECT_EQ(artist->text(), QStringLiteral("歌手: Wren Halloway"));
    EXPECT_LT(album->y(), artist->y());
    // With QLabel's automatic format, a tag that looks like HTML would be drawn as markup. Plain
    // text shows it as it was written.
    EXPECT_EQ(album->textFormat(), Qt::PlainText);
    auto values = valuesWith(kLineLyric);
    // Two spaces: a singer that is blank but not empty must hide the line as well.
    values.artist = QStringLiteral("  ");
    // The labels found above are checked again after this call, so setValues has to update the
    // block's labels in place instead of building new ones.
    block->setValues(values);
    EXPECT_TRUE(album->isVisible());
    EXPECT_FALSE(artist->isVisible());
}

// The words before the album and the singer follow a language switch made while the stage shows.
TEST_F(LyricViewsTest, BlockMetaFollowsALanguageSwitch) {
    // Sets the starting language outright, because the block must be built in Chinese for the
    // switch to have something to change.
    test::useChinese();
    std::unique_ptr<MusicPlayCtrlFullScreenLyricBlock> block(showBlock(valuesWith(kLineLyric)));
    test::TempSettings settings;
    test::switchToEnglish(settings.store);
    for (const char* name : {"musicLyricBlockAlbum", "musicLyricBlockArtist"}) {
        const QString shown = block->findChild<QLabel*>(QLatin1String(name))->text();
        EXPECT_FALSE(test::holdsChinese(shown)) << name << ": " << shown.toStdString();
    }
    // Only the word in front changes with the language; the album's own name after the colon
    // stays.
    EXPECT_TRUE(block->findChild<QLabel*>(QStringLiteral("musicLyricBlockAlbum"))->text().endsWith(QStringLiteral(": Harbour Lights")));
    // The language outlives this test, and other tests compare with Chinese words. The checks
    // above are all EXPECTs, so a failed one still gets here.
    test::useChinese();
}

TEST_F(LyricViewsTest, BlockReloadsOnlyOnANewTextAndFollowsThePosition) {
    // 4.5 s lies between the line starts at 4 and 7 s, so the second line, index 1, is active as
    // soon as the block is built.
    std::unique_ptr<MusicPlayCtrlFullScreenLyricBlock> block(showBlock(valuesWith(kLineLyric, 4500)));
    EXPECT_EQ(block->lyricLoads(), 1);
    EXPECT_EQ(block->controller().activeIndex(), 1);
    block->setValues(valuesWith(kLineLyric, 7500));
    // The same lyric with a line break in front and spaces behind. Blank edges do not make it a
    // new text, so the load count stays at 1 while the position has moved on to index 2.
    block->setValues(valuesWith(QStringLiteral("\n") + kLineLyric + QStringLiteral("  "), 7500));
    EXPECT_EQ(block->lyricLoads(), 1);
    EXPECT_EQ(block->controller().activeIndex(), 2);
    // A different text at an unchanged position: it is loaded, the pane is swapped, and the new
    // lines must find their active index from the position already known.
    block->setValues(valuesWith(kWordLyric, 7500));
    EXPECT_EQ(block->lyricLoads(), 2);
    EXPECT_EQ(block->pane(), MusicPlayCtrlFullScreenLyricBlock::Pane::wordTimed);
    EXPECT_EQ(block->controller().activeIndex(), 2);
    // A tap on a word-timed line seeks through the stage's action.
    auto* words = qobject_cast<MusicPlayCtrlFullScreenDynamicLyricView*>(block->paneWidget());
    ASSERT_TRUE(words);
    // rowContentTop() counts from the top of the content, a click from the top of the viewport, so
    // the scroll offset is taken off. The 12 px more lands inside the row, whose line starts at 1
    // s.
    QTest::mouseClick(words->viewport(), Qt::LeftButton, {}, QPoint(30, words->rowContentTop(0) - words->scrollOffset() + 12));
    EXPECT_EQ(seeks, std::vector<LyricTime>{ms(1000)});
}

TEST_F(LyricViewsTest, WordColoursRunFromDimToBrightAlongTheActiveLine) {
    LyricController controller;
    // The parser's answer may be empty, hence the ASSERT before it is dereferenced.
    const auto model = MusicPlayCtrlFullScreenDynamicLyricParser::tryParse(kWordLyric);
    ASSERT_TRUE(model);
    controller.loadLyricModel(*model);
    MusicPlayCtrlFullScreenDynamicLyricView view(&controller, musicStageLyricStyle(Qt::black), {}, window.get());
    // Line "under a quiet moon": under 4-5 s, a 5-5.5 s, quiet 5.5-6 s, moon 6-7 s; at 5.25 s.
    const auto colours = view.wordColours(model->lines[1], ms(5250));
    ASSERT_EQ(colours.size(), 4u);
    EXPECT_EQ(colours[0], QColor(Qt::black));  // sung: the scheme's text colour the stage was made with
    EXPECT_NEAR(colours[3].alphaF(), 0.36, 0.01);      // still ahead
    // At 5.25 s the word "a" (5 to 5.5 s) is half sung. A linear run from 0.36 to 1 would stand at
    // 0.36 + 0.64 * 0.5 = 0.68, so an ease-out has to be above that and still below 1.
    EXPECT_GT(colours[1].alphaF(), 0.36 + 0.64 * 0.5);  // half way on the ease-out: past linear
    EXPECT_LT(colours[1].alphaF(), 1.0);
}

// The line being sung stands out on the stage in the scheme's own text colour: dark on the light scheme's stage,
// light on the dark one (a fixed white line vanished on the light stage).
TEST(LyricStyleTest, TheActiveLineReadsOnTheStageInBothSchemes) {
    for (const ui::NasBrightness brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        const ui::NasTheme theme = ui::NasTheme::styled(brightness, std::nullopt, QStringLiteral("shadBlue"), QStringLiteral("windows11"), QStringLiteral("aurora"));
        const LyricStyle style = musicStageLyricStyle(theme.colors.onSurface);
        // The style's colour is optional, so it has to be known to be set before the next line
        // reads it.
        ASSERT_TRUE(style.active.color.has_value());
        // 4.5:1 is the contrast WCAG asks for text of normal size at level AA.
        EXPECT_GE(ui::contrastRatio(*style.active.color, theme.colors.surface), 4.5) << (brightness == ui::NasBrightness::dark ? "dark" : "light");
    }
}

// The light stage's veil lets the lyric column read at 4.5:1 over the darkest cover there could be, in every colour
// scheme: the album and singer lines, a button's words in the primary colour, the line being sung (a white line
// vanished on the light stage) and the lines around it with their translations (at 0.4 of the text colour they read
// 2.4:1).
TEST(MusicStageVeilTest, TheLightStagesLyricColumnReadsOverTheDarkestCover) {
    for (const ui::NasColorSchemeOption& option : ui::NasColorSchemes::all()) {
        SCOPED_TRACE(option.id.toStdString());
        const ui::NasTheme theme = ui::NasTheme::styled(ui::NasBrightness::light, std::nullopt, option.id, QStringLiteral("windows11"), QStringLiteral("aurora"));
        const ui::NasColorScheme& colors = theme.colors;
        const QColor base = CustomColors::fromScheme(colors).surfaceHigh;
        // No cover can be darker than plain black, so black at the cover's opacity over the base
        // is the worst ground the veil can meet.
        const QColor darkest = ui::compositeOver(ui::withOpacity(Qt::black, kMusicStageCoverOpacity), base);
        // Built from the bottom up as base, cover, veil. Another order would give a different
        // ground, because each layer is partly see-through.
        const QColor ground = ui::compositeOver(musicStageVeil(colors, base), darkest);
        const LyricStyle lines = musicStageLyricStyle(colors.onSurface);
        // Some of these colours are translucent, so each one is first laid over the ground; the
        // contrast is that of the colour the eye gets, not of the colour as stored.
        for (const QColor& text : {colors.primary, ui::withOpacity(colors.onSurface, kMusicStageMetaOpacity), *lines.active.color, *lines.normal.color,
                                   *lines.translation.color})
            EXPECT_GE(ui::contrastRatio(ui::compositeOver(text, ground), ground), 4.5) << text.name(QColor::HexArgb).toStdString() << " on " << ground.name().toStdString();
    }
}

TEST(LyricSearchTextTest, TitleFirstLineAndDetails) {
    // A leading track number goes in several spellings ("01 - ", "[03] ", "07. ", "02_"), and so
    // does the extension in either case. An empty file name falls back to the path's. A name that
    // is nothing but a number, "12", is kept, or no title would be left.
    const std::vector<std::tuple<const char*, const char*, const char*>> titles = {
        {"01 - Song.mp3", "/music/01 - Song.mp3", "Song"},
        {"[03] Title.flac", "/music/[03] Title.flac", "Title"},
        {"Track.MP3", "/music/Track.MP3", "Track"},
        {"07. Harbour Song", "/music/x.wav", "Harbour Song"},
        {"", "/music/02_Lantern.ogg", "Lantern"},
        {"12", "/music/12.mp3", "12"},
    };
    for (const auto& [fileName, path, expected] : titles)
        EXPECT_EQ(lyricSearchTitle(QString::fromUtf8(fileName), QString::fromUtf8(path)), QString::fromUtf8(expected)) << fileName;
    // Tag lines and timed lines without words are passed over, and the words found are trimmed. A
    // line without a time counts too. Word marks are left in: only the line's own time is taken
    // off.
    const std::vector<std::pair<const char*, const char*>> firstLines = {
        {"[ti:x]\n[00:01.00]\n[00:02.00]  words here ", "words here"},
        {"[ar:a]\n[00:01.00]", ""},
        {"plain first\n[00:01.00]second", "plain first"},
        {"[00:01.00]<00:01.00>marked<00:02.00>", "<00:01.00>marked<00:02.00>"},
    };
    for (const auto& [lrc, expected] : firstLines) EXPECT_EQ(firstLyricLineFromLrc(QString::fromUtf8(lrc)), QString::fromUtf8(expected)) << lrc;
    // 65000 ms is 1 min 5 s. The singer is trimmed, and the empty fields leave no stray separator
    // behind.
    EXPECT_EQ(lyricResultDetails({"1", "t", 65000, "", " Wren ", ""}), QStringLiteral("Wren · 01:05"));
    // A length of 0 is left out rather than shown as 00:00, so nothing remains.
    EXPECT_EQ(lyricResultDetails({"1", "t", 0, "", "", ""}), QString());
}

// Runs the search panel, alone or inside its dialog, against the test server. The panels from
// panelFor() report into two fields: `overrides` gets the path and lyric to use from now on,
// `picked` the lyric that was chosen.
class LyricSearchDialogTest : public test::MusicWindowTest {
protected:
    std::vector<std::pair<QString, QString>> overrides;
    std::optional<QString> picked;

    // Tests that call doSearch() themselves pass shown = false and then wait for that very search.
    // The callbacks capture the fixture, and the panel is deleted before the window that is its
    // parent.
    std::unique_ptr<LyricSearchPanel> panelFor(const QString& path, qint64 durationMs, bool shown = true) {
        LyricSearchPanel::Params p{path, QFileInfo(path).fileName(), ms(durationMs),
                                   [this](const QString& a, const QString& b) { overrides.emplace_back(a, b); },
                                   [this](const QString& lyric) { picked = lyric; }};
        auto panel = std::make_unique<LyricSearchPanel>(std::move(p), window.get());
        panel->resize(700, 500);
        if (shown) panel->show();
        return panel;
    }
    std::vector<QString> titles(LyricSearchPanel& panel) {
        std::vector<QString> out;
        for (const auto& r : panel.results()) out.push_back(r.title);
        return out;
    }
};

TEST_F(LyricSearchDialogTest, SearchesAtOnceAndMarksCloseMatches) {
    // The stand-in answers 301 s for "Tidewell Suite" (300 s long): within 5 s of 297 s, not of 307 s.
    struct Case {
        qint64 trackMs;
        bool badge;
    };
    // 301 - 297 = 4 s is close enough for the badge, 307 - 301 = 6 s is not.
    for (const Case c : {Case{297000, true}, Case{307000, false}}) {
        auto panel = panelFor(QStringLiteral("/music/Long Play/Tidewell Suite.wav"), c.trackMs);
        ASSERT_TRUE(test::spinUntil([&] { return !panel->results().empty(); }));
        // The search words were filled in from the file name, without its extension.
        EXPECT_EQ(panel->query(), QStringLiteral("Tidewell Suite"));
        auto* first = panel->findChild<QWidget*>(QStringLiteral("musicLyricResult0"));
        ASSERT_TRUE(first);
        EXPECT_EQ(first->findChild<QLabel*>(QStringLiteral("musicLyricMatchBadge")) != nullptr, c.badge) << c.trackMs;
        // The word-timed result's title is no part of the file name: never a close match.
        auto* second = panel->findChild<QWidget*>(QStringLiteral("musicLyricResult1"));
        ASSERT_TRUE(second);
        EXPECT_FALSE(second->findChild<QLabel*>(QStringLiteral("musicLyricMatchBadge")));
    }
}

TEST_F(LyricSearchDialogTest, OnlyTheLatestSearchFillsTheList) {
    // Just one answer is held back for 400 ms, that of the first search, so the second search
    // overtakes it.
    server.addKnob({.pathRegex = ".*/compat/lyric/search", .latencyMs = 400, .times = 1});
    auto panel = panelFor(QStringLiteral("/music/Lossless/Quiet Harbor.ape"), 3000, false);
    // A QCoro task starts running when it is called, so this request is already on its way while
    // the words are changed below.
    auto slow = panel->doSearch();
    panel->field()->setText(QStringLiteral("Paper Signal"));
    test::runTask(panel->doSearch());
    EXPECT_EQ(stringsOf(titles(*panel)), QStringLiteral("Paper Signal!|Paper Signal (word-timed)"));
    // Waits for the overtaken search to finish. Without this the check below could pass merely
    // because the old answer had not come yet.
    test::runTask(std::move(slow));
    EXPECT_EQ(stringsOf(titles(*panel)), QStringLiteral("Paper Signal!|Paper Signal (word-timed)"));
    EXPECT_FALSE(panel->loading());
}

TEST_F(LyricSearchDialogTest, AFailedSearchSaysWhyAndBlankWordsAskForInput) {
    // A refusal shows the server's words, a server that is gone says so: never "no data" as if nothing matched.
    struct Case {
        const char* name;
        std::function<void()> breakIt;
        // A function, so that the expected words are looked up at the time of the comparison.
        std::function<QString()> expected;
    };
    // The order matters: stopping the server cannot be undone within this test, so that case comes
    // last.
    const Case cases[] = {
        {"refused", [&] { server.addKnob({.pathRegex = ".*/compat/lyric/search", .status = 500, .body = R"({"message":"down"})"}); },
         [] { return QStringLiteral("down"); }},
        {"server gone", [&] { server.stop(); }, [] { return nas::tr("error.cannotConnect"); }},
    };
    {
        auto blank = panelFor(QStringLiteral("/music/Lossless/Quiet Harbor.ape"), 3000, false);
        // Counted just before the blank search, so the comparison below shows that blank words
        // send no request at all.
        const size_t sent = requestsTo(".*/compat/lyric/search").size();
        blank->field()->setText(QStringLiteral("   "));
        test::runTask(blank->doSearch());
        EXPECT_EQ(toastText(), music::text("input_please"));
        EXPECT_EQ(requestsTo(".*/compat/lyric/search").size(), sent);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.breakIt();
        auto panel = panelFor(QStringLiteral("/music/Lossless/Quiet Harbor.ape"), 3000, false);
        test::runTask(panel->doSearch());
        EXPECT_FALSE(panel->findChild<QLabel*>(QStringLiteral("musicLyricSearchEmpty")));
        auto* failure = panel->findChild<QLabel*>(QStringLiteral("musicLyricSearchFailure"));
        ASSERT_TRUE(failure);
        // Looks for the reason within the text, which leaves room for other words around it.
        EXPECT_TRUE(failure->text().contains(c.expected())) << failure->text().toStdString();
    }
}

TEST_F(LyricSearchDialogTest, PickStoresAppliesAndAnswersTheLyric) {
    const QString path = QStringLiteral("/music/Lossless/Quiet Harbor.ape");
    auto panel = panelFor(path, 3000, false);
    test::runTask(panel->doSearch());
    ASSERT_EQ(panel->results().size(), 2u);
    // The lyric is trimmed when it is picked: the server, the override callback and the answer
    // must all get this same trimmed text.
    const QString lyric = panel->results()[1].lrc.trimmed();
    test::runTask(panel->pick(1));
    ASSERT_TRUE(picked);
    EXPECT_EQ(*picked, lyric);
    EXPECT_EQ(overrides, (std::vector<std::pair<QString, QString>>{{path, lyric}}));
    EXPECT_EQ(withLibrary([&](auto& lib) { return QString::fromStdString(lib.lyrics[path.toStdString()]); }), lyric);
    EXPECT_EQ(toastText(), music::text("operation_success"));
    EXPECT_FALSE(panel->busyItem());
}

TEST_F(LyricSearchDialogTest, AResultWithoutLyricOrARefusedStoreFails) {
    auto panel = panelFor(QStringLiteral("/music/Lossless/Quiet Harbor.ape"), 3000, false);
    // Two answers: the first has neither a title nor any words in its lyric, the second is
    // complete. One knob thus covers both ways to fail.
    server.addKnob({.pathRegex = ".*/compat/lyric/search", .status = 200,
                    .body = R"([{"id":"77","title":"","lrc":"  "},{"id":"78","title":"Kept","lrc":"[00:01.00]x"}])"});
    test::runTask(panel->doSearch());
    ASSERT_EQ(panel->results().size(), 2u);
    auto* title = panel->findChild<QWidget*>(QStringLiteral("musicLyricResult0"))->findChild<QLabel*>(QStringLiteral("musicLyricResultTitle"));
    EXPECT_EQ(title->text(), QStringLiteral("77"));  // no title: its id
    test::runTask(panel->pick(0));
    EXPECT_EQ(toastText(), music::text("operation_failed"));
    // A blank lyric is turned down before anything is sent.
    EXPECT_TRUE(requestsTo("/compat/lyric/set").empty());
    server.addKnob({.pathRegex = ".*/compat/lyric/set", .status = 500, .body = R"({"message":"no"})"});
    // This result does have a lyric, so the request is made and it is the server's refusal that
    // makes the pick fail.
    test::runTask(panel->pick(1));
    EXPECT_EQ(toastText(), music::text("operation_failed"));
    // Neither callback ran in either failure, so the player never uses a lyric that was not
    // stored.
    EXPECT_FALSE(picked);
    EXPECT_TRUE(overrides.empty());
}

TEST_F(LyricSearchDialogTest, TheDialogAnswersThePickAndNothingWhenClosed) {
    const QString path = QStringLiteral("/music/Lossless/Paper Signal.wma");
    // The task is held while its dialog is open and is waited for after the click, which is when
    // it gives its answer.
    auto shown = MusicPlayCtrlFullScreenLyricSearchDialog::show(window.get(), path, QStringLiteral("Paper Signal.wma"), ms(2000),
                                                                 [](const QString&, const QString&) {});
    QDialog* dialog = shownDialog(QStringLiteral("musicLyricSearchDialog"));
    ASSERT_TRUE(dialog);
    auto* panel = dialog->findChild<LyricSearchPanel*>();
    ASSERT_TRUE(test::spinUntil([&] { return panel->results().size() == 2; }));
    saveScreenshot(*dialog, QStringLiteral("music_lyric_search_light"));
    auto* pick = panel->findChild<QWidget*>(QStringLiteral("musicLyricResult0"))->findChild<QWidget*>(QStringLiteral("musicLyricResultPick"));
    ASSERT_TRUE(pick);
    QTest::mouseClick(pick, Qt::LeftButton);
    const std::optional<QString> answer = test::runTask(std::move(shown));
    EXPECT_EQ(answer, QStringLiteral("[00:00.00]Paper Signal (found)"));

    auto closed = MusicPlayCtrlFullScreenLyricSearchDialog::show(window.get(), path, QStringLiteral("Paper Signal.wma"), ms(2000),
                                                                  [](const QString&, const QString&) {});
    dialog = shownDialog(QStringLiteral("musicLyricSearchDialog"));
    ASSERT_TRUE(dialog);
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("musicLyricSearchClose")), Qt::LeftButton);
    // An empty optional: closing the dialog is told apart from picking a lyric.
    EXPECT_FALSE(test::runTask(std::move(closed)));
}

TEST_F(LyricSearchDialogTest, FitsANarrowWindow) {
    window->resize(420, 800);
    auto shown = MusicPlayCtrlFullScreenLyricSearchDialog::show(window.get(), QStringLiteral("/music/Lossless/Paper Signal.wma"),
                                                                 QStringLiteral("Paper Signal.wma"), ms(2000), [](const QString&, const QString&) {});
    QDialog* dialog = shownDialog(QStringLiteral("musicLyricSearchDialog"));
    ASSERT_TRUE(dialog);
    auto* panel = dialog->findChild<LyricSearchPanel*>();
    ASSERT_TRUE(test::spinUntil([&] { return panel->results().size() == 2; }));
    EXPECT_LE(dialog->width(), 420);
    // Closing the dialog is what ends the task. Without it the wait below would have nothing to
    // finish it.
    QTest::mouseClick(dialog->findChild<QWidget*>(QStringLiteral("musicLyricSearchClose")), Qt::LeftButton);
    EXPECT_FALSE(test::runTask(std::move(shown)));
}

TEST_F(LyricViewsTest, APickedLyricLoadsOnlyWhileItsTrackPlays) {
    for (const bool trackChanged : {false, true}) {
        // The position is 1.5 s although there is no lyric yet, so a lyric that arrives later has
        // a line to be active at once.
        std::unique_ptr<MusicPlayCtrlFullScreenLyricBlock> block(showBlock(valuesWith(QString(), 1500)));
        ASSERT_EQ(block->pane(), MusicPlayCtrlFullScreenLyricBlock::Pane::notice);
        // Held until the test lets it ring (restarted at 0). Awaited as a timer: its timeout signal carries a private
        // argument that a signal wait binds as a null reference.
        QTimer gate;
        gate.setSingleShot(true);
        gate.start(std::chrono::hours(1));
        // The lambda holds the timer by reference and goes on using it after the wait, so the
        // timer has to live until the search task has finished.
        block->setSearcher([&gate](QWidget*, QString, QString, LyricTime) -> QCoro::Task<std::optional<QString>> {
            co_await gate;
            co_return std::optional<QString>(kWordLyric);
        });
        // Runs as far as the wait on the timer, so the search is open while the track may change
        // below.
        auto searching = block->_showLyricSearchDialog();
        // Another path, so another track. The lyric picked for the former track must then be
        // dropped.
        if (trackChanged) block->setValues(valuesWith(QString(), 0, QStringLiteral("/music/b/Other.mp3")));
        gate.start(0);
        test::runTask(std::move(searching));
        EXPECT_EQ(block->pane(), trackChanged ? MusicPlayCtrlFullScreenLyricBlock::Pane::notice
                                              : MusicPlayCtrlFullScreenLyricBlock::Pane::wordTimed);
        if (!trackChanged) {
            // 1.5 s is past the first line's start at 1 s and before the next at 4 s. The loaded
            // lyric has taken over the position without a new one being sent.
            EXPECT_EQ(block->controller().activeIndex(), 0);
        }
    }
}
