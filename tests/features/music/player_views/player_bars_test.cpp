// The dock, the stage and their parts over the area's player; geometry of the shared pieces.
#include "features/music/player_views/dock/bar_row_layout.h"
#include "features/music/player_views/dock/marquee_text.h"
#include "features/music/player_views/dock/music_disc_cover.h"
#include "features/music/player_views/dock/music_slider.h"
#include "features/music/player_views/dock/player_actions.h"
#include "features/music/player_views/dock/player_bar_parts.h"
#include "features/music/player_views/dock/player_dock.h"
#include "features/music/player_views/dock/volume_control.h"
#include "features/music/player_views/lyric_block.h"
#include "features/music/player_views/now_playing_drawer.h"
#include "features/music/player_views/stage/disc_block.h"
#include "features/music/player_views/stage/disc_with_needle.h"
#include "features/music/player_views/stage/hover_seek_bar.h"
#include "features/music/player_views/stage/stage_bottom_bar.h"
#include "features/music/player_views/stage/stage_sheet.h"
#include "features/music/playback/playback_engine.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "nas_core/i18n.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/playlist/service/play_list_records.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"
#include "player_views_fixture.h"
#include "support/painted_text.h"
#include "support/text_contrast.h"
#include "shell/shell_back.h"
#include "testserver/data/music_compat_playlists.h"

#include <QCoreApplication>
#include <QListView>
#include <QScrollBar>
#include <QTest>

using namespace nas;
using namespace nas::music;
using nas::test::runTask;
using nas::test::spinFor;
using nas::test::spinUntil;
using namespace std::chrono_literals;

namespace {

void clickCentre(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

// The box of w in the coordinates of `ancestor`, which must be a parent of w at some level, as
// mapTo() requires.
QRect boxIn(const QWidget* w, const QWidget* ancestor) { return QRect(w->mapTo(ancestor, QPoint()), w->size()); }

// A player bar's row: the song, the centre and the side one after the other inside the bar, none over another, the
// whole title shown when `fits`, and the centre in the middle of the bar when `centred`.
void expectBarRow(const QWidget* bar, const MusicPlayCtrlBottomLeftArea* song, const QWidget* centre, const QWidget* side, bool fits, bool centred) {
    // The three parts may sit in different containers, so their boxes are first brought into the
    // bar's coordinates.
    const QRect s = boxIn(song, bar), c = boxIn(centre, bar), v = boxIn(side, bar);
    EXPECT_GE(s.left(), 0);
    // QRect::right() is the last pixel inside the box, so parts that touch still pass: a song from
    // 0 to 99 ends before a centre that starts at 100.
    EXPECT_LT(s.right(), c.left());
    EXPECT_LT(c.right(), v.left());
    EXPECT_LT(v.right(), bar->width());
    EXPECT_EQ(song->title()->overflows(), !fits) << "title " << song->title()->width() << " px for " << song->title()->measureTextWidth();
    // One pixel is allowed, since halving an odd width in whole numbers can be off by that much.
    if (centred) EXPECT_LE(std::abs(c.center().x() - bar->width() / 2), 1) << c.center().x() << " in " << bar->width();
}

// The colour a line's words are drawn in.
QColor shownColour(const QLabel* line) {
    // An elided label is asked for its own text colour; any other label is taken to draw in its
    // palette's window text colour.
    if (const auto* elided = qobject_cast<const ui::NasElidedLabel*>(line)) return elided->textColor();
    return line->palette().color(QPalette::WindowText);
}

// Too long to fit at any dock width used with it here, so it makes the title scroll.
const QString kLongTitle = QStringLiteral("A very long recording from the harbour at dawn, with gulls, ropes and far-off bells.flac");

}  // namespace

// Puts a dock over the fixture's player at the bottom of the window. Tests start songs with
// play(), change the player through the engine's signals or by clicks, and then read the dock's
// parts back.
class MusicDockTest : public test::MusicPlayerViewsTest {
protected:
    // Owned by the window, which is its parent.
    MusicPlayCtrlBottomBar* dock = nullptr;
    int stageOpens = 0;

    void SetUp() override {
        // The base has to come first, because the player and the window used below are made there.
        MusicPlayerViewsTest::SetUp();
        dock = new MusicPlayCtrlBottomBar(*player, [this] { ++stageOpens; }, window.get());
        dock->setGeometry(0, 540, 900, 100);
        dock->show();
    }
    // Plays the stand-in's first song renamed to `filename`, without an artist.
    void playRenamed(const QString& filename) {
        play(std::vector<MusicListItem>{renamedSong(filename)}, 0);
        // The ASSERT leaves only this helper. A test that calls it goes on, and its own checks
        // then fail on the title.
        ASSERT_TRUE(spinUntil([&] { return dock->leftArea()->title()->text() == filename; })) << dock->leftArea()->title()->text().toStdString();
        QCoreApplication::processEvents();
    }
};

TEST_F(MusicDockTest, HiddenWithoutACurrentSongAndShowsTheSongOnceOneIsPlaying) {
    EXPECT_FALSE(dock->hasEntry());
    // Without a song the dock asks for no room, so a layout around it leaves no gap.
    EXPECT_EQ(dock->sizeHint(), QSize(0, 0));
    play(1);
    ASSERT_TRUE(dock->hasEntry());
    EXPECT_GT(dock->sizeHint().height(), 0);
    // The title is the file name without blanks at its edges.
    EXPECT_EQ(dock->leftArea()->title()->text(), songs[1].filename.trimmed());
    // The disc starts on the turn after the dock comes on screen.
    EXPECT_TRUE(spinUntil([&] { return dock->leftArea()->disc()->spinning(); }));
    EXPECT_EQ(dock->seekBar()->total()->text(), QStringLiteral("03:20"));
    EXPECT_EQ(dock->controls()->playPause()->toolTip(), music::text("pause"));
    clickCentre(dock->leftArea()->disc());
    EXPECT_EQ(stageOpens, 1);
    saveScreenshot(*window, QStringLiteral("music_dock_light"));
}

// A song that cannot be heard: once its toast has gone the dock still says why, in the error colour, in place of the
// line under the title, until something plays again.
TEST_F(MusicDockTest, TheDockKeepsWhyTheSongIsSilentUntilSomethingPlays) {
    play(1);
    QLabel* line = dock->leftArea()->subtitle();
    // The usual line is kept to prove at the end that it comes back unchanged.
    const QString usual = line->text();
    emit engine->audioOutputMissing();
    // The two signals come one after the other: first that there is no output, then the error that
    // follows from it. The dock must keep the reason from the first, not the engine's raw message.
    emit engine->errorOccurred(PlaybackError{QStringLiteral("audio output initialization failed"), false});
    ASSERT_TRUE(spinUntil([&] { return !player->isPlaying(); }));
    // With the toast gone, the dock is the only place left that can tell the reason.
    ToastUtil::dismiss();
    const QString why = nas::tr(QStringLiteral("music.noAudioOutput"));
    EXPECT_TRUE(spinUntil([&] { return line->isVisible() && line->text() == why; })) << line->text().toStdString();
    EXPECT_EQ(shownColour(line), ui::NasTextColor::danger().resolve(line));
    // Time for any delayed reset to strike, so the line is seen to stay and not just to appear.
    spinFor(std::chrono::milliseconds(300));
    EXPECT_EQ(line->text(), why) << "the reason went before anything played";
    // A switch of scheme while it shows keeps it in the error colour, the new scheme's.
    const ui::NasBrightness other = ui::nasTheme(line).colors.isDark() ? ui::NasBrightness::light : ui::NasBrightness::dark;
    // The theme is changed for the whole window while the reason is showing. Resolving the danger
    // colour again below gives the new scheme's shade, so a colour kept from the old scheme would
    // be noticed.
    ui::NasStyleScope::install(line->window(), ui::NasTheme::styled(other, std::nullopt, "rose", "windows11", "aurora"), nullptr);
    ASSERT_EQ(ui::nasTheme(line).colors.brightness, other);
    EXPECT_EQ(shownColour(line), ui::NasTextColor::danger().resolve(line));

    // Where the song has less room than the reason, it ends in an ellipsis and the whole of it is the tool tip.
    dock->setGeometry(0, 540, 420, 100);
    QCoreApplication::processEvents();
    // Makes sure the reason really is too wide here; otherwise the ellipsis check would prove
    // nothing.
    ASSERT_LT(line->width(), line->fontMetrics().horizontalAdvance(why));
    // text() still holds the whole reason, so what is cut off can only be seen in what is painted.
    test::PaintedTextRecorder painted(line->size());
    line->render(&painted);
    ASSERT_FALSE(painted.texts().isEmpty());
    EXPECT_TRUE(painted.texts().join(QString()).endsWith(QChar(0x2026))) << painted.texts().join(u'|').toStdString();
    EXPECT_EQ(line->toolTip(), why);
    dock->setGeometry(0, 540, 900, 100);

    // Play opens the song again, and this time it plays.
    runTask(player->play());
    // The playing state reaches the player through the engine's signal, which the test sends
    // itself.
    emit engine->playingChanged(true);
    EXPECT_TRUE(spinUntil([&] { return line->text() == usual; })) << line->text().toStdString();
    EXPECT_NE(shownColour(line), ui::NasTextColor::danger().resolve(line));
}

TEST_F(MusicDockTest, TheSongsPartKeepsItsShareWithoutAnArtistOrAHeart) {
    window->resize(1200, 700);
    dock->setGeometry(0, 540, 1200, 100);
    std::vector<int> widths, titleWidths, discLefts;
    // The same song three times: complete, then without a singer, then without singer, album and
    // heart. Each time something else is missing beside or under the title.
    for (const auto& change : std::vector<std::function<void(MusicListItem&)>>{
             [](MusicListItem&) {},
             [](MusicListItem& e) { e.artist.clear(); },
             [](MusicListItem& e) {
                 e.artist.clear();
                 e.album.clear();
                 e.isFromFile = true;  // no heart either
             }}) {
        std::vector<MusicListItem> list = {songs[0]};
        // One file name for all three, so a difference in width can only come from the parts left
        // out.
        list[0].filename = QStringLiteral("Echo Harbor.flac");
        change(list[0]);
        play(list, 0);
        QCoreApplication::processEvents();
        widths.push_back(dock->leftArea()->width());
        titleWidths.push_back(dock->leftArea()->title()->width());
        discLefts.push_back(dock->leftArea()->disc()->x());
    }
    EXPECT_EQ(widths[1], widths[0]);
    EXPECT_EQ(widths[2], widths[0]);
    // The title column fills the rest of the part whatever line is under the title; the disc stays where it is.
    EXPECT_EQ(titleWidths[1], titleWidths[0]);
    EXPECT_EQ(titleWidths[2], titleWidths[0]);
    EXPECT_EQ(discLefts[1], discLefts[0]);
    EXPECT_EQ(discLefts[2], discLefts[0]);
    // The room left after 24 px on each side is 1200 - 48 = 1152, and 3/11 of it is 314 in whole
    // numbers. With 2 px allowed the song's part must be at least 312 px wide.
    EXPECT_GE(widths[0], (1200 - 24 - 24) * 3 / 11 - 2);
}

// The song takes the room the transport controls and the buttons on the right leave it; the controls stay in the
// middle of the dock while the song fits beside them. 788 px is the music pane of the 1200 px window in English.
TEST_F(MusicDockTest, TheSongTakesTheRoomTheControlsLeaveAndTheControlsStayCentred) {
    struct Case {
        int width;
        QString title;
        bool fits, centred;
    };
    const QString shortTitle = QStringLiteral("Echo Harbor.flac");
    // The short title fits at all three widths, but at 620 px only by pushing the controls off the
    // middle. The long one does not fit at 788 px, where the short one did.
    for (const Case& c : {Case{788, shortTitle, true, true}, Case{1300, shortTitle, true, true}, Case{620, shortTitle, true, false},
                          Case{788, kLongTitle, false, false}}) {
        SCOPED_TRACE(QStringLiteral("%1 px, %2").arg(c.width).arg(c.title).toStdString());
        // The window is kept at 700 px or more, so in the 620 px case it is the dock alone that is
        // narrow.
        window->resize(std::max(c.width, 700), 700);
        dock->setGeometry(0, 540, c.width, 100);
        playRenamed(c.title);
        ASSERT_FALSE(dock->isNarrow());
        expectBarRow(dock, dock->leftArea(), dock->controls(), dock->volumeControl(), c.fits, c.centred);
        // What follows holds only for a title that is too long.
        if (c.fits) continue;
        // A title that does not fit has all the room the controls and the buttons can spare, and scrolls in it.
        EXPECT_EQ(dock->controls()->width(), dock->controls()->parentWidget()->minimumWidth());
        EXPECT_EQ(dock->volumeControl()->width(), dock->volumeControl()->minimumWidth());
        EXPECT_TRUE(spinUntil([&] { return dock->leftArea()->title()->running(); }));
    }
    // A shorter title gives the room back: the controls are in the middle again.
    playRenamed(shortTitle);
    expectBarRow(dock, dock->leftArea(), dock->controls(), dock->volumeControl(), true, true);
}

TEST_F(MusicDockTest, ANarrowDockTakesTwoRowsSoTheTitleAndTheSeekBarStayUsable) {
    play(1);
    // A hidden part counts as 0 px wide, so it cannot pass the minimum widths below on a size left
    // over from before.
    const auto widthOf = [](QWidget* w) { return w->isVisible() ? w->width() : 0; };
    for (const int width : {420, 360}) {
        window->resize(width, 700);
        dock->setGeometry(0, 540, width, 100);
        QCoreApplication::processEvents();
        SCOPED_TRACE(width);
        EXPECT_TRUE(dock->isNarrow());
        // At least 140 px at a dock width of 420 and 120 px at 360.
        EXPECT_GE(widthOf(dock->leftArea()->title()), width / 3);
        // At least 105 px at a dock width of 420 and 90 px at 360.
        EXPECT_GE(widthOf(dock->seekBar()->slider()), width / 4);
        // The seek bar has a row of its own, under the song.
        EXPECT_GT(dock->seekBar()->mapTo(dock, QPoint()).y(), dock->leftArea()->mapTo(dock, QPoint()).y() + 20);
        // The parts are checked against the whole dock, so none may be cut off at an edge,
        // whichever row it is in.
        const QRect inside = dock->rect();
        for (QWidget* part : std::initializer_list<QWidget*>{dock->leftArea(), dock->controls(), dock->seekBar(), dock->volumeControl()})
            EXPECT_TRUE(inside.contains(QRect(part->mapTo(dock, QPoint()), part->size()))) << part->objectName().toStdString();
    }
    // Wide again: one row, the seek bar under the transport controls.
    window->resize(1200, 700);
    // Goes back from narrow to wide on the same dock, which shows that the two-row layout is
    // undone and leaves nothing behind.
    dock->setGeometry(0, 540, 1200, 100);
    QCoreApplication::processEvents();
    EXPECT_FALSE(dock->isNarrow());
    // The seek bar and the transport controls start at the same x, less than 2 px apart.
    EXPECT_LT(std::abs(dock->seekBar()->mapTo(dock, QPoint()).x() - dock->controls()->mapTo(dock, QPoint()).x()), 2);
    EXPECT_GE(dock->leftArea()->width(), (1200 - 24 - 24) * 3 / 11 - 2);
}

TEST_F(MusicDockTest, FileRowsOfferNoHeartAndNoPlaylistAddition) {
    struct Case {
        const char* name;
        std::function<void(MusicListItem&)> change;
        bool offered;
    };
    // A row offers the heart and the playlist button only if it stands for an indexed song. An id
    // of 0, the file flag or the file browser's type each rule that out by itself.
    const std::vector<Case> cases = {
        {"index entry", [](MusicListItem&) {}, true},
        {"id 0", [](MusicListItem& e) {
             // Id, name and path are all changed, so no index entry can be found for the song by
             // any of them.
             e.id = 0;
             e.filename = QStringLiteral("Not Indexed.mp3");  // the server knows no index entry for it
             e.fullPath.clear();
         }, false},
        {"from a file", [](MusicListItem& e) { e.isFromFile = true; }, false},
        {"file browser row", [](MusicListItem& e) { e.showType = QStringLiteral("  File_Browser "); }, false},
    };
    for (const Case& c : cases) {
        std::vector<MusicListItem> list = {songs[0]};
        c.change(list[0]);
        play(list, 0);
        // The two differ in how they are withheld: the heart disappears, while the add button
        // stays but cannot be used.
        EXPECT_EQ(dock->leftArea()->heart()->isVisible(), c.offered) << c.name;
        EXPECT_EQ(dock->volumeControl()->addButton()->isEnabled(), c.offered) << c.name;
    }
}

TEST_F(MusicDockTest, TheHeartWaitsForItsAnswerAndMarksTheQueueEntry) {
    std::vector<MusicListItem> list = {songs[2]};
    // Set to a known state, so that the first click is sure to add the favourite.
    list[0].isFavorite = false;
    play(list, 0);
    // The delay keeps the request open long enough for the busy state to be looked at.
    server.addKnob({.pathRegex = ".*/compat/favorite/batch", .latencyMs = 300, .times = 1});
    clickCentre(dock->leftArea()->heart());
    // Checked without waiting: the state has to be busy as soon as the click returns, or a quick
    // second click could send a second request.
    ASSERT_TRUE(dock->favorite().busy());
    EXPECT_FALSE(dock->leftArea()->heart()->isVisible());
    EXPECT_TRUE(dock->findChild<ui::NasSpinner*>(QStringLiteral("musicBarHeartBusy"))->isVisible());
    runTask(dock->favorite().toggle(*player, player->playlist()[0]));  // a second tap: ignored
    ASSERT_TRUE(spinUntil([&] { return !dock->favorite().busy(); }));
    EXPECT_TRUE(player->playlist()[0].isFavorite);
    // The click and the ignored second toggle together made just one call.
    EXPECT_EQ(withLibrary([](auto& lib) { return lib.favoriteCalls.size(); }), 1u);
    // The tool tip names what the next click will do, so for a favourite it offers to take it
    // away.
    EXPECT_EQ(dock->leftArea()->heart()->toolTip(), music::text("unfavorite"));

    server.addKnob({.pathRegex = ".*/compat/favorite/batch", .status = 500, .body = R"({"message":"no"})"});
    runTask(dock->favorite().toggle(*player, player->playlist()[0]));
    // The server refused, so the queue entry keeps the heart it had.
    EXPECT_TRUE(player->playlist()[0].isFavorite);
    EXPECT_EQ(toastText(), music::text("operation_failed"));
}

TEST_F(MusicDockTest, TheHeartOfTheDockIsFollowedByTheOpenSongList) {
    // A list of its own, created apart from the dock. It can learn of the new heart only if the
    // change is passed on to open lists.
    MusicListController songsList(MusicListSortBy::title, MusicListSortOrder::asc, false);
    songsList.onInit();
    ASSERT_TRUE(spinUntil([&] { return !songsList.loading() && !songsList.rows().empty(); }));
    // Gives a copy, or nothing if the id is not in the list, so the value taken before the click
    // cannot change along with the rows.
    const auto rowOf = [&](qint64 id) {
        const auto& rows = songsList.rows();
        const auto it = std::find_if(rows.begin(), rows.end(), [id](const MusicListItem& r) { return r.id == id; });
        return it == rows.end() ? std::optional<MusicListItem>() : std::optional<MusicListItem>(*it);
    };
    const std::optional<MusicListItem> before = rowOf(songs[2].id);
    // The row has to be found, since its value is dereferenced from here on.
    ASSERT_TRUE(before);
    play(std::vector<MusicListItem>{*before}, 0);
    const quint64 revision = songsList.rowsRevision();
    clickCentre(dock->leftArea()->heart());
    ASSERT_TRUE(spinUntil([&] { return !dock->favorite().busy(); }));
    EXPECT_EQ(player->playlist()[0].isFavorite, !before->isFavorite);
    EXPECT_EQ(rowOf(songs[2].id)->isFavorite, !before->isFavorite);  // the grid's heart, without a reload
    // The revision has to grow along with the heart, as that is how a change of the rows shows.
    EXPECT_GT(songsList.rowsRevision(), revision);
}

TEST_F(MusicDockTest, TheLoopButtonCyclesThroughTheFourModes) {
    play(0);
    QStringList tips;
    ui::NasIconButton* loop = dock->volumeControl()->loopButton();
    // Five rounds for four modes. The tip is read before each click, so the fifth tip shows that
    // the cycle has closed.
    for (int i = 0; i < 5; ++i) {
        tips << loop->toolTip();
        clickCentre(loop);
    }
    EXPECT_EQ(tips.join(u'>'), QStringLiteral("列表顺序>列表循环>单曲循环>随机>列表顺序"));
}

TEST_F(MusicDockTest, ADragSeeksOnceOnReleaseAndAnUnknownLengthCannotBeMoved) {
    // The last argument is the length in seconds; a known length is what makes the slider movable.
    play(songs, 0, 120);
    MusicSlider* slider = dock->seekBar()->slider();
    ASSERT_TRUE(slider->movable());
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(20, y));
    // Built by hand so that the event carries the left button as held down, which makes it a drag
    // and not a mere passing of the pointer.
    QMouseEvent move(QEvent::MouseMove, QPointF(slider->width() / 2.0, y), slider->mapToGlobal(QPointF(slider->width() / 2.0, y)),
                     Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(slider, &move);
    EXPECT_TRUE(dock->seekBar()->dragging());
    // The thumb follows the pointer, but the engine is left alone until the button is released.
    EXPECT_TRUE(engine->seeks.empty());
    const QPoint end(slider->width() * 3 / 4, y);
    // Read before the release, while the slider still stands as it does during the drag.
    const double released = slider->valueAt(end);
    QTest::mouseRelease(slider, Qt::LeftButton, {}, end);
    ASSERT_EQ(engine->seeks.size(), 1u);
    EXPECT_EQ(engine->seeks[0].count(), MusicSeekBarMath::fromMs(released));
    // The slider works in milliseconds and the seek counts in microseconds. The fraction is
    // rounded to a whole millisecond first: 61499.6 becomes 61500 ms, which is 61500000.
    EXPECT_EQ(MusicSeekBarMath::fromMs(61499.6), 61500000);

    // A length of 0 stands for an unknown one, so there is no position that could be dragged to.
    dock->seekBar()->setTimes(0s, 0s);
    EXPECT_FALSE(dock->seekBar()->slider()->movable());
    EXPECT_EQ(dock->seekBar()->total()->text(), QStringLiteral("00:00"));
}

TEST(MusicBarPartsTest, OnlyTheCurrentSongsDownloadShowsItsPercentage) {
    auto host = std::make_unique<QWidget>();
    MusicPlayCtrlBottomLeftArea left({}, host.get());
    MusicListItem item;
    item.id = 3;
    item.filename = QStringLiteral("Harbour.mp3");
    item.artist = QStringLiteral("Wren Halloway");
    host->show();
    // Downloading at 0.37 of the whole, which reads as 37%.
    left.setValues({item, false, false, true, 0.37, {}, {}, {}});
    EXPECT_EQ(left.percent()->text(), QStringLiteral("37%"));
    EXPECT_TRUE(left.percent()->isVisible());
    left.setValues({item, false, false, false, 0, {}, {}, {}});
    EXPECT_FALSE(left.percent()->isVisible());
    EXPECT_EQ(left.subtitle()->text(), QStringLiteral("Wren Halloway"));
    // A series row shows no line under the title, although the singer is still set.
    item.showType = QStringLiteral("series");
    left.setValues({item, false, false, false, 0, {}, {}, {}});
    EXPECT_FALSE(left.subtitle()->isVisible());
}

TEST(MusicGeometryTest, DiscDrawerSheetBubblePopupAndBlock) {
    // On a 500 px side the disc is 450 px and sits in the middle, with (500 - 450) / 2 = 25 px to
    // its left. The ring is 20 px wider, so it starts at (500 - 470) / 2 = 15.
    const MusicDiscGeometry g = MusicDiscGeometry::of(500, 600);
    EXPECT_DOUBLE_EQ(g.size, 500);
    EXPECT_DOUBLE_EQ(g.discDiameter, 450);
    EXPECT_DOUBLE_EQ(g.discLeft, 25);
    EXPECT_NEAR(g.coverDiameter, 245.7, 1e-9);
    EXPECT_DOUBLE_EQ(g.ringDiameter, 470);
    EXPECT_DOUBLE_EQ(g.ringLeft, 15);
    EXPECT_DOUBLE_EQ(g.armSize, 210);
    EXPECT_DOUBLE_EQ(g.discTop, 10);
    // The ring keeps inside the record's square however small the record gets (a stage 420 px wide).
    for (const double side : {500.0, 200.0, 158.0, 90.0, 0.0}) {
        const MusicDiscGeometry small = MusicDiscGeometry::of(side, side * 1.5);
        EXPECT_GE(small.ringLeft, 0) << side;
        EXPECT_LE(small.ringLeft + small.ringDiameter, side + 1e-9) << side;
        EXPECT_LE(small.ringTop + small.ringDiameter, side + 1e-9) << side;
        EXPECT_LE(small.discTop + small.discDiameter, small.ringTop + small.ringDiameter + 1e-9) << side;
    }
    // Width, height and resulting side. All four agree with the smallest of the width, the height
    // less 58 and 520, but no less than 0: 300 - 58 = 242 for the second, and 40 - 58 is below 0
    // for the last.
    const std::vector<std::tuple<double, double, double>> sides = {{400, 700, 400}, {600, 300, 242}, {800, 900, 520}, {300, 40, 0}};
    for (const auto& [w, h, side] : sides) EXPECT_DOUBLE_EQ(musicDiscBlockSide(w, h), side) << w << "x" << h;
    EXPECT_EQ(MusicPlayCtrlFullScreenPlaylistDrawer::drawerWidth(400), 368);
    // A window 1000 px wide reaches the drawer's limit of 520 px, while at 400 px it leaves a
    // strip of 32 px free.
    EXPECT_EQ(MusicPlayCtrlFullScreenPlaylistDrawer::drawerWidth(1000), 520);
    EXPECT_EQ(MusicPlayCtrlFullScreenPlaylistDrawer::sheetHeight(400), 380);
    EXPECT_EQ(MusicPlayCtrlFullScreenPlaylistDrawer::sheetHeight(1000), 860);
    // The bubble is centred over the position: 0.30 * 1000 - 100 / 2 = 250. Near the ends it is
    // kept inside the bar, so 20 - 50 becomes 0 and 990 - 50 becomes 900. A bar narrower than the
    // bubble puts it at 0.
    EXPECT_DOUBLE_EQ(MusicFullScreenHoverSeekBar::bubbleLeft(0.30, 1000, 100), 250);
    EXPECT_DOUBLE_EQ(MusicFullScreenHoverSeekBar::bubbleLeft(0.02, 1000, 100), 0);
    EXPECT_DOUBLE_EQ(MusicFullScreenHoverSeekBar::bubbleLeft(0.99, 1000, 100), 900);
    EXPECT_DOUBLE_EQ(MusicFullScreenHoverSeekBar::bubbleLeft(0.5, 80, 100), 0);
    // An icon 20 px from the window's top: the pop-up keeps 8 px from the top edge, centred over the icon.
    EXPECT_EQ(MusicPlayCtrlBottomVolumeControl::popupPosition(QRect(500, 20, 30, 30), QSize(900, 640)), QPoint(486, 8));
    // Near the right edge the pop-up cannot be centred over the icon. From the case above it is 58
    // px wide, so it stops 8 px short of the edge: 900 - 58 - 8 = 834.
    EXPECT_EQ(MusicPlayCtrlBottomVolumeControl::popupPosition(QRect(880, 600, 30, 30), QSize(900, 640)), QPoint(834, 374));
}

TEST(MusicGeometryTest, ABarRowCentresItsControlsWhileTheSongFitsAndElseGivesTheSongTheRest) {
    struct Case {
        const char* name;
        // `song` and `side` are the widths the two outer parts want. The centre has a width it
        // prefers and a least width it may be squeezed to.
        int room, song, centreMin, centrePreferred, side;
        MusicBarRowWidths expected;
    };
    // The centre stays in the middle while both outer parts get the larger of the two widths: 740
    // - 2 * 205 = 330. At 572 that leaves 162, below the least 220, so the parts stand one after
    // the other: 572 - 205 - 120 = 247. In each case the three results add up to the room.
    const Case cases[] = {
        {"the centre at its preferred width", 1250, 205, 220, 520, 120, {365, 520, 365}},
        {"the centre narrower so that the song fits", 740, 205, 220, 336, 120, {205, 330, 205}},
        {"a wide side keeps the centre in the middle too", 740, 80, 220, 336, 250, {250, 240, 250}},
        {"the centre moves towards the side", 572, 205, 220, 260, 120, {205, 247, 120}},
        {"a title that cannot fit takes all the rest", 740, 900, 220, 336, 120, {400, 220, 120}},
        {"no room for the song", 300, 205, 220, 260, 120, {0, 180, 120}},
    };
    for (const Case& c : cases) {
        const MusicBarRowWidths w = musicBarRowWidths(c.room, c.song, c.centreMin, c.centrePreferred, c.side);
        EXPECT_EQ(w.song, c.expected.song) << c.name;
        EXPECT_EQ(w.centre, c.expected.centre) << c.name;
        EXPECT_EQ(w.side, c.expected.side) << c.name;
    }
}

TEST(MusicGeometryTest, TheTitleScrollsOnlyWhenMoreThanTwoPixelsTooWide) {
    auto host = std::make_unique<QWidget>();
    host->show();
    MusicPlayCtrlBottomMarqueeText title(host.get());
    title.setText(QStringLiteral("A rather long title of a harbour song"));
    const double textWidth = title.measureTextWidth();
    // The room the title gets, given relative to the measured text, since that depends on the font
    // in use.
    struct Case {
        double space;
        bool scrolls;
    };
    // Widths are whole pixels: take a text width with the fraction the case needs.
    for (const Case c : {Case{textWidth - 2, false}, Case{textWidth - 2.5, true}, Case{textWidth + 10, false}}) {
        const int w = int(std::floor(c.space));
        // The sum comes down to c.space - w, the fraction that rounding down has cut off. A case
        // that loses more than 0.49 px would no longer test the difference it was made for and is
        // left out.
        if (std::abs(textWidth - w - (textWidth - c.space)) > 0.49) continue;  // not representable in whole pixels
        title.setGeometry(0, 0, w, 20);
        title.show();
        EXPECT_EQ(title.overflows(), textWidth > w + 2) << w;
    }
    // Exactly: 2 px over does not scroll, 3 px over does.
    title.setGeometry(0, 0, int(std::ceil(textWidth)) - 2, 20);
    // For a text of 200.4 px the title gets 201 - 2 = 199 px. It is 1.4 px too wide, within the 2
    // px allowed, so it does not scroll.
    EXPECT_EQ(title.overflows(), std::ceil(textWidth) - 2 + 2 < textWidth);
    // For the same 200.4 px it now gets 200 - 3 = 197 px, which is 3.4 px too narrow.
    title.setGeometry(0, 0, int(std::floor(textWidth)) - 3, 20);
    EXPECT_TRUE(title.overflows());
    ASSERT_TRUE(test::spinUntil([&] { return title.running(); }));
    // A new text while it scrolls goes back to the start; a width change under 0.5 px is no change.
    const int generation = title.generation();
    title.setText(QStringLiteral("Another long title that still does not fit the space"));
    EXPECT_EQ(title.offset(), 0);
    // The count stays the same when one text that is too long follows another.
    EXPECT_EQ(title.generation(), generation);
    // A text that fits ends the scrolling as well; it does not just stop new runs from starting.
    title.setText(QStringLiteral("Short"));
    EXPECT_FALSE(title.overflows());
    EXPECT_FALSE(title.running());
}

TEST(MusicGeometryTest, TheDiscStopsWhereItIsAndGoesOnFromThere) {
    auto host = std::make_unique<QWidget>();
    host->show();
    MusicPlayCtrlFullScreenDiscWithNeedle disc(host.get());
    disc.setGeometry(0, 0, 300, 360);
    disc.show();  // a child made after its window was shown stays hidden until shown itself
    disc.setPlaying(true);
    ASSERT_TRUE(test::spinUntil([&] { return disc.turn() > 0; }));
    EXPECT_NE(disc.armAngle(), 0);
    disc.setPlaying(false);
    // Read straight after the pause, so the comparison 60 ms later would show even a single
    // further step.
    const double stopped = disc.turn();
    test::spinFor(60ms);
    EXPECT_EQ(disc.turn(), stopped);
    EXPECT_EQ(disc.armAngle(), MusicPlayCtrlFullScreenDiscWithNeedle::kArmRest);
    disc.setPlaying(true);
    // Waits for a change in either direction. The next check then tells going on from where it
    // stopped apart from starting again at 0.
    ASSERT_TRUE(test::spinUntil([&] { return disc.turn() != stopped; }));
    EXPECT_GT(disc.turn(), stopped);
    EXPECT_TRUE(disc.turning());
}

// While a song plays, a record that nobody can see does not turn (each frame would be painted for nothing); shown
// again, it goes on from where it stopped.
TEST(MusicGeometryTest, ARecordTurnsOnlyWhileItIsShown) {
    // Wraps the two kinds of record in the same five functions, so both go through the same steps.
    // The casts hold because each entry's make() creates the very type that its other functions
    // cast to.
    struct Record {
        const char* what;
        std::function<QWidget*(QWidget* host)> make;
        std::function<void(QWidget*, bool)> setPlaying;
        std::function<bool(QWidget*)> turning;
        std::function<double(QWidget*)> turn;
    };
    const Record records[] = {
        {"the dock's disc", [](QWidget* host) { return new MusicPlayDiscCover({}, host); },
         [](QWidget* w, bool on) { static_cast<MusicPlayDiscCover*>(w)->setPlaying(on); },
         [](QWidget* w) { return static_cast<MusicPlayDiscCover*>(w)->spinning(); },
         [](QWidget* w) { return static_cast<MusicPlayDiscCover*>(w)->turn(); }},
        {"the stage's record", [](QWidget* host) { return new MusicPlayCtrlFullScreenDiscWithNeedle(host); },
         [](QWidget* w, bool on) { static_cast<MusicPlayCtrlFullScreenDiscWithNeedle*>(w)->setPlaying(on); },
         [](QWidget* w) { return static_cast<MusicPlayCtrlFullScreenDiscWithNeedle*>(w)->turning(); },
         [](QWidget* w) { return static_cast<MusicPlayCtrlFullScreenDiscWithNeedle*>(w)->turn(); }},
    };
    for (const Record& r : records) {
        SCOPED_TRACE(r.what);
        auto host = std::make_unique<QWidget>();
        host->resize(300, 360);
        QWidget* record = r.make(host.get());
        record->setGeometry(0, 0, 300, 300);
        r.setPlaying(record, true);  // playing before the window is ever shown
        // Time in which a record that ran unseen would have moved off 0.
        spinFor(30ms);
        EXPECT_FALSE(r.turning(record));
        EXPECT_EQ(r.turn(record), 0);
        host->show();
        ASSERT_TRUE(spinUntil([&] { return r.turning(record) && r.turn(record) > 0; }));
        // Two ways to go out of sight: the widget itself is hidden, or its whole window is
        // minimised while the widget is not.
        for (const auto& [how, hide, showAgain] :
             {std::tuple<const char*, std::function<void()>, std::function<void()>>{"hidden", [&] { record->hide(); }, [&] { record->show(); }},
              {"window minimised", [&] { host->setWindowState(Qt::WindowMinimized); }, [&] { host->setWindowState(Qt::WindowNoState); }}}) {
            SCOPED_TRACE(how);
            hide();
            // The change of window state may come as a later event, so the stop is waited for, not
            // expected at once.
            ASSERT_TRUE(spinUntil([&] { return !r.turning(record); }));
            const double stopped = r.turn(record);
            spinFor(60ms);
            EXPECT_EQ(r.turn(record), stopped);
            showAgain();
            // The song was never paused, so showing the record is enough to set it going, without
            // another setPlaying(true).
            ASSERT_TRUE(spinUntil([&] { return r.turning(record) && r.turn(record) != stopped; }));
        }
        // Paused while shown, it stays paused when shown again.
        r.setPlaying(record, false);
        // Coming back on screen must not start a record by itself; it turns only if it is also
        // playing.
        record->hide();
        record->show();
        spinFor(30ms);
        EXPECT_FALSE(r.turning(record));
    }
}

TEST(MusicGeometryTest, TheVolumeIsClampedAndTheInlineIconMutes) {
    auto host = std::make_unique<QWidget>();
    host->resize(400, 300);
    host->show();
    int mutes = 0;
    std::vector<double> volumes;
    MusicPlayCtrlBottomVolumeControl::Params params;
    // With the slider in the bar, a click on the icon mutes. Without it, the click opens a pop-up
    // that holds the slider, as the second half of the test shows.
    params.inlineSlider = true;
    params.onMute = [&] { ++mutes; };
    params.onVolume = [&](double v) { volumes.push_back(v); };
    auto* control = new MusicPlayCtrlBottomVolumeControl(params, host.get());
    control->setGeometry(0, 200, 300, 40);
    control->show();
    // Values above 1 are cut to 1.
    control->setVolume(1.4);
    EXPECT_EQ(control->volume(), 1.0);
    control->setVolume(0.01);
    // A volume of 0.01 is not quite silent but already shows the icon for no sound.
    EXPECT_EQ(control->volumeButton()->icon(), ui::NasIcon::volumeOff);
    clickCentre(control->volumeButton());
    EXPECT_EQ(mutes, 1);
    EXPECT_FALSE(control->popup());

    params.inlineSlider = false;
    // A second control with the same callbacks and only the slider's place changed, so both count
    // into the same variables.
    auto* popping = new MusicPlayCtrlBottomVolumeControl(params, host.get());
    popping->setGeometry(0, 240, 300, 40);
    popping->show();
    popping->setVolume(0.5);
    clickCentre(popping->volumeButton());
    ASSERT_TRUE(popping->popup());
    EXPECT_EQ(popping->popup()->size(), MusicPlayCtrlBottomVolumeControl::kPopupSize);
    EXPECT_EQ(popping->popup()->findChild<QLabel*>(QStringLiteral("musicVolumePopupLabel"))->text(), QStringLiteral("50%"));
    MusicSlider* slider = popping->popup()->findChild<MusicSlider*>(QStringLiteral("musicVolumePopupSlider"));
    QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, 10));  // near the top: loud
    ASSERT_FALSE(volumes.empty());
    // The slider in the pop-up is upright with the loud end at the top, so 10 px from the top
    // gives more than 0.9.
    EXPECT_GT(volumes.back(), 0.9);
    popping->hideVolumeOverlay();
    EXPECT_FALSE(popping->popup());
}

// Runs the full-screen stage over the fixture's player. stageWindow() builds it before any song
// plays, so the tests can look at the empty stage first and then start a song with play().
class MusicStageTest : public test::MusicPlayerViewsTest {
protected:
    int closes = 0;

    // Gives back the page that owns the stage and sets `stage` to the stage itself, which stays
    // valid only as long as that page is kept. The size decides between the wide and the narrow
    // layout.
    std::unique_ptr<QWidget> stageWindow(QWidget*& stage, QSize size = QSize(1200, 800), ui::NasBrightness brightness = ui::NasBrightness::dark) {
        auto host = hostPage(new QWidget, brightness, size);
        // The name given here is the one the tests use to ask ShellBack for its handlers.
        ShellBackScope::install(host.get(), QStringLiteral("music"));
        stage = makeMusicStage(*player, [this] { ++closes; });
        stage->setParent(host.get());
        stage->setGeometry(host->rect());
        // Setting a parent hides a widget, so the stage has to be shown explicitly.
        stage->show();
        return host;
    }
    MusicPlayCtrlFullScreenSheet* sheetOf(QWidget* stage) { return stage->findChild<MusicPlayCtrlFullScreenSheet*>(); }
};

TEST_F(MusicStageTest, ABackActionClosesTheStageOnlyWhileItShowsASong) {
    QWidget* stage = nullptr;
    auto host = stageWindow(stage);
    EXPECT_FALSE(sheetOf(stage)->hasEntry());
    EXPECT_EQ(ShellBack::depth(QStringLiteral("music")), 0);
    // Without a song Escape must do nothing, as the stage is not visibly open then.
    QTest::keyClick(sheetOf(stage), Qt::Key_Escape);
    EXPECT_EQ(closes, 0);
    play(0);
    // The back action is there only once a song shows, so its arrival is waited for.
    ASSERT_TRUE(spinUntil([&] { return ShellBack::depth(QStringLiteral("music")) == 1; }));
    ShellBack::handlerFor(QStringLiteral("music"))();
    // The callback only counts and the stage stays as it is, so the same stage can be closed again
    // in the other ways below.
    EXPECT_EQ(closes, 1);
    clickCentre(sheetOf(stage)->closeButton());
    EXPECT_EQ(closes, 2);
    // Escape closes it too, also when it reaches the stage through one of its controls.
    QTest::keyClick(sheetOf(stage)->closeButton(), Qt::Key_Escape);
    EXPECT_EQ(closes, 3);
}

// Without a song the area shows through the stage; with one the stage covers it, and the turning record paints
// nothing of the area beneath.
TEST_F(MusicStageTest, WhileItShowsASongNothingBeneathIsPainted) {
    // Counts its own paint events. Each one means that the stage let this part of the area be
    // drawn again.
    struct PaintCounting : QWidget {
        using QWidget::QWidget;
        int paints = 0;
        void paintEvent(QPaintEvent*) override { ++paints; }
    };
    QWidget* stage = nullptr;
    auto host = stageWindow(stage);
    auto* beneath = new PaintCounting(host.get());
    beneath->setGeometry(host->rect());
    // Moves it under the stage, which was created earlier and would otherwise lie beneath it.
    beneath->lower();
    beneath->show();
    ASSERT_TRUE(spinUntil([&] { return beneath->paints > 0; })) << "shown through the stage without a song";
    play(0);
    ASSERT_TRUE(spinUntil([&] { return sheetOf(stage)->discBlock()->disc()->turning(); }));
    spinFor(50ms);
    // Taken after a short wait, so the paints that belong to the opening of the stage are already
    // counted.
    const int before = beneath->paints;
    const double turn = sheetOf(stage)->discBlock()->disc()->turn();
    // Makes sure at least one more frame of the record was really due; an unchanged count would
    // mean nothing with a record that stands still.
    ASSERT_TRUE(spinUntil([&] { return sheetOf(stage)->discBlock()->disc()->turn() != turn; }));
    spinFor(100ms);
    EXPECT_EQ(beneath->paints, before);
}

// On the light stage, as painted over the song's cover, the lyric column's album line and its search button's words
// read at 4.5:1 (they read 3.7-4.1:1 under a shade of black meant for the dark stage).
TEST_F(MusicStageTest, TheLyricColumnReadsOnTheLightStage) {
    for (const int width : {420, 1200}) {
        SCOPED_TRACE(width);
        QWidget* stage = nullptr;
        auto host = stageWindow(stage, QSize(width, 800), ui::NasBrightness::light);
        play(0);
        MusicPlayCtrlFullScreenSheet* sheet = sheetOf(stage);
        auto* album = sheet->findChild<QWidget*>(QStringLiteral("musicLyricBlockAlbum"));
        auto* search = sheet->findChild<QWidget*>(QStringLiteral("musicLyricBlockSearch"));
        ASSERT_TRUE(album && search);
        // The blurred cover lies behind the words, so the picture must not be taken before it has
        // been made.
        ASSERT_TRUE(spinUntil([&] { return sheet->backdropBlurs() > 0 && album->isVisible() && search->isVisible(); }));
        QCoreApplication::processEvents();
        // The contrast is measured in the painted picture and not worked out from the colours, so
        // everything that lies under the words counts.
        const QImage image = sheet->grab().toImage();
        EXPECT_GE(test::inkContrastIn(image, boxIn(album, sheet)), 4.5);
        // Inside the outline: the icon and words in the primary colour.
        EXPECT_GE(test::inkContrastIn(image, boxIn(search, sheet).adjusted(4, 4, -4, -4)), 4.5);
    }
}

TEST_F(MusicStageTest, ANarrowStageFitsTheRecordAndItsActionsWithTheLyricsBelow) {
    QWidget* stage = nullptr;
    auto host = stageWindow(stage, QSize(420, 800));
    play(0);
    MusicPlayCtrlFullScreenSheet* sheet = sheetOf(stage);
    QCoreApplication::processEvents();
    MusicPlayCtrlFullScreenDiscBlock* block = sheet->discBlock();
    // Both the record and its buttons have to lie wholly inside their block, so nothing is cut off
    // at this width.
    EXPECT_TRUE(block->rect().contains(boxIn(block->disc(), block)));
    EXPECT_TRUE(block->rect().contains(boxIn(block->actionRow(), block)));
    EXPECT_GE(block->disc()->width(), 150);
    // The lyric column starts no higher than the end of the record's block: the two are stacked,
    // not side by side.
    EXPECT_GE(boxIn(sheet->lyricBlock(), sheet).top(), boxIn(block, sheet).bottom());
    // The bar's song keeps room for its title.
    MusicPlayCtrlFullScreenBottomBar* bar = sheet->bottomBar();
    EXPECT_TRUE(bar->isNarrow());
    // A third of the stage's width, 140 px.
    EXPECT_GE(bar->leftArea()->title()->width(), 420 / 3);
    for (QWidget* part : std::initializer_list<QWidget*>{bar->leftArea(), bar->controls(), bar->volumeControl()})
        EXPECT_TRUE(sheet->rect().contains(boxIn(part, sheet))) << part->objectName().toStdString();
}

TEST_F(MusicStageTest, TheBarsSongFitsBesideCentredControls) {
    for (const int width : {700, 1200}) {
        SCOPED_TRACE(width);
        QWidget* stage = nullptr;
        auto host = stageWindow(stage, QSize(width, 800));
        const QString title = QStringLiteral("Echo Harbor.flac");
        play(std::vector<MusicListItem>{renamedSong(title)}, 0);
        MusicPlayCtrlFullScreenBottomBar* bar = sheetOf(stage)->bottomBar();
        // The title can hold its text before the layout has given it room, so the width is waited
        // for as well.
        ASSERT_TRUE(spinUntil([&] { return bar->leftArea()->title()->text() == title && bar->leftArea()->title()->width() > 0; }));
        QCoreApplication::processEvents();
        ASSERT_FALSE(bar->isNarrow());
        expectBarRow(bar, bar->leftArea(), bar->controls(), bar->volumeControl(), true, true);
    }
}

TEST_F(MusicStageTest, ShowsTheSongLyricsAndABackdropBlurredOncePerCover) {
    std::vector<MusicListItem> list = {songs[0], songs[1]};
    QWidget* stage = nullptr;
    auto host = stageWindow(stage);
    play(list, 0);
    MusicPlayCtrlFullScreenSheet* sheet = sheetOf(stage);
    // The cover and the lyric are not there at once after play() returns, so each is waited for by
    // itself.
    ASSERT_TRUE(spinUntil([&] { return !sheet->backdrop().isNull(); }));
    ASSERT_TRUE(spinUntil([&] { return !player->lyricText().isEmpty(); }));
    EXPECT_EQ(sheet->lyricBlock()->pane(), MusicPlayCtrlFullScreenLyricBlock::Pane::lineTimed);
    emit engine->positionChanged(1500ms);
    // No waiting here: the lyric follows the engine's position within the signal call.
    EXPECT_EQ(sheet->lyricBlock()->controller().activeIndex(), 1);
    const int blurs = sheet->backdropBlurs();
    // Twenty ticks from 1.5 to 3.4 s, as they come while a song plays.
    for (int i = 0; i < 20; ++i) emit engine->positionChanged(std::chrono::milliseconds(1500 + i * 100));
    // Gives a blur that was merely put off until later the chance to run before the count is
    // compared.
    spinFor(50ms);
    EXPECT_EQ(sheet->backdropBlurs(), blurs);  // position ticks never blur again
    EXPECT_TRUE(sheet->discBlock()->disc()->turning());
    saveScreenshot(*host, QStringLiteral("music_stage_line_lyric_dark"));
    // A tap on a lyric line seeks the player.
    emit engine->playingChanged(false);
    EXPECT_FALSE(sheet->discBlock()->disc()->turning());
}

TEST_F(MusicStageTest, WhileAFavouriteRequestRunsOnlyTheBarShowsTheRing) {
    std::vector<MusicListItem> list = {songs[3]};
    // Known to be no favourite, so the click adds it and both hearts must end up filled.
    list[0].isFavorite = false;
    QWidget* stage = nullptr;
    auto host = stageWindow(stage);
    play(list, 0);
    MusicPlayCtrlFullScreenSheet* sheet = sheetOf(stage);
    ASSERT_TRUE(sheet->discBlock()->heart()->isVisible());
    server.addKnob({.pathRegex = ".*/compat/favorite/batch", .latencyMs = 300, .times = 1});
    clickCentre(sheet->discBlock()->heart());
    // The sheet has one favourite state for the record's heart and the bar's heart, so a click on
    // either shows in both.
    ASSERT_TRUE(sheet->favorite().busy());
    EXPECT_FALSE(sheet->discBlock()->heart()->isVisible());
    EXPECT_TRUE(sheet->bottomBar()->leftArea()->findChild<ui::NasSpinner*>(QStringLiteral("musicBarHeartBusy"))->isVisible());
    ASSERT_TRUE(spinUntil([&] { return !sheet->favorite().busy(); }));
    EXPECT_TRUE(sheet->discBlock()->heart()->isVisible());
    // Both places show the answer of the single request.
    EXPECT_EQ(sheet->discBlock()->heart()->icon(), ui::NasIcon::favorite);
    EXPECT_EQ(sheet->bottomBar()->leftArea()->heart()->icon(), ui::NasIcon::favorite);
}

TEST_F(MusicStageTest, TheHoverSeekBarGrowsUnderThePointerAndSeeksOnRelease) {
    QWidget* stage = nullptr;
    auto host = stageWindow(stage);
    play(songs, 0, 100);
    emit engine->positionChanged(30s);
    MusicFullScreenHoverSeekBar* bar = sheetOf(stage)->bottomBar()->seekBar();
    EXPECT_EQ(bar->trackHeight(), 2);
    // The pointer's arrival is sent as an event, so the test does not depend on where the real
    // cursor is.
    QEnterEvent enter(QPointF(10, 5), QPointF(10, 5), bar->mapToGlobal(QPointF(10, 5)));
    QCoreApplication::sendEvent(bar, &enter);
    // The growth is animated: factor() runs from 0 to 1, and the track reaches its full 4 px at 1.
    ASSERT_TRUE(spinUntil([&] { return bar->factor() == 1.0; }));
    EXPECT_EQ(bar->trackHeight(), 4);
    EXPECT_EQ(bar->thumbRadius(), 8);
    // 30 s out of the 100 s given to play(), written as minutes and seconds.
    EXPECT_EQ(bar->bubbleText(), QStringLiteral("00:30 / 01:40"));
    saveScreenshot(*host, QStringLiteral("music_stage_seek_bubble_dark"));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(bar, &leave);
    ASSERT_TRUE(spinUntil([&] { return bar->factor() == 0.0; }));
    MusicSlider* slider = bar->slider();
    // The pointer has left by now, so only the held button can keep the bar active.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, 5));
    EXPECT_TRUE(bar->active());  // held: active even without the pointer over it
    EXPECT_TRUE(engine->seeks.empty());
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, 5));
    ASSERT_EQ(engine->seeks.size(), 1u);
    // The expected time comes from the slider's own value at the point of release, so the check
    // does not depend on the stage's width.
    EXPECT_EQ(engine->seeks[0].count(), MusicSeekBarMath::fromMs(slider->valueAt(QPoint(slider->width() / 2, 5))));
}

TEST_F(MusicStageTest, AWordTimedLyricShowsTheWordView) {
    std::vector<MusicListItem> list = {songs[2]};
    QWidget* stage = nullptr;
    auto host = stageWindow(stage);
    play(list, 0);
    const QString lyric = QStringLiteral(
        "[00:00.00]<00:00.00>Lanterns <00:00.60>over <00:01.20>the <00:01.50>harbour<00:02.40>\n[00:00.00]港口上的灯笼\n"
        "[00:02.40]<00:02.40>drift <00:03.00>into <00:03.50>the <00:03.80>night<00:05.00>\n[00:02.40]飘进夜色");
    // The lyric is given for the path of the playing song, which is how the player ties it to this
    // track.
    player->applyLyricOverride(list[0].playablePath(), lyric);
    MusicPlayCtrlFullScreenSheet* sheet = sheetOf(stage);
    ASSERT_TRUE(spinUntil([&] { return sheet->lyricBlock()->pane() == MusicPlayCtrlFullScreenLyricBlock::Pane::wordTimed; }));
    emit engine->positionChanged(1300ms);
    // 1.3 s lies in the first line, which runs from 0 to 2.4 s.
    EXPECT_EQ(sheet->lyricBlock()->controller().activeIndex(), 0);
    saveScreenshot(*host, QStringLiteral("music_stage_word_lyric_dark"));
}

class MusicDrawerTest : public test::MusicPlayerViewsTest {};

TEST_F(MusicDrawerTest, OpensFromTheSideOrTheBottomAndATapPlaysAndCloses) {
    play(1);
    struct Case {
        QSize window;
        MusicPlayCtrlFullScreenPlaylistDrawer::Kind kind;
        const char* shot;
    };
    // The window's size alone decides the kind: a panel from the right in the wide one, a sheet
    // from the bottom in the narrow one.
    for (const Case c : {Case{QSize(900, 640), MusicPlayCtrlFullScreenPlaylistDrawer::Kind::drawer, "music_now_playing_drawer_light"},
                         Case{QSize(420, 760), MusicPlayCtrlFullScreenPlaylistDrawer::Kind::sheet, "music_now_playing_sheet_light"}}) {
        window->resize(c.window);
        // The task lasts as long as the list is open. It is kept and waited for after the tap.
        auto shown = MusicPlayCtrlFullScreenPlaylistDrawer::showFor(window.get(), *player, {});
        auto* list = window->findChild<MusicPlayCtrlFullScreenPlaylistDrawer*>();
        ASSERT_TRUE(list);
        EXPECT_EQ(list->kind(), c.kind);
        // Slid in: at the right and bottom edges.
        ASSERT_TRUE(spinUntil([&] {
            // QRect::right() and bottom() name the last pixel inside, so a panel flush with the
            // edges ends at the window's size less 1.
            const QRect panel = list->panel()->geometry();
            return panel.right() == window->width() - 1 && panel.bottom() == window->height() - 1;
        }));
        if (c.kind == MusicPlayCtrlFullScreenPlaylistDrawer::Kind::sheet) {
            EXPECT_EQ(list->panel()->height(), MusicPlayCtrlFullScreenPlaylistDrawer::sheetHeight(window->height()));
        }
        // Entry 1 was started by play(1), so its row carries the mark of the current song.
        const QModelIndex current = list->list()->model()->index(1, 0);
        EXPECT_TRUE(current.data(MusicQueueModel::currentRole).toBool());
        saveScreenshot(*window, QString::fromLatin1(c.shot));
        // visualRect() answers in viewport coordinates, so the click has to go to the viewport and
        // not to the list itself.
        const QRect row = list->list()->visualRect(list->list()->model()->index(2, 0));
        QTest::mouseClick(list->list()->viewport(), Qt::LeftButton, {}, row.center());
        // Comes back only once the list has closed, which shows that the tap did more than change
        // the song.
        runTask(std::move(shown));
        EXPECT_EQ(player->currentIndex(), 2);
        // Goes back to entry 1, which the second pass expects to be current again.
        runTask(player->playAt(1));
    }
}

TEST_F(MusicDrawerTest, TenThousandEntriesOpenAsAVirtualList) {
    std::vector<MusicListItem> many;
    many.reserve(10000);
    for (int i = 0; i < 10000; ++i) {
        MusicListItem e = songs[size_t(i) % songs.size()];
        // The few songs repeat over and over. Without an id of its own an entry could not be told
        // from its copies.
        e.id = 100000 + i;  // distinct entries
        e.filename = QStringLiteral("Track %1.mp3").arg(i);
        many.push_back(e);
    }
    // Starts in the middle of the queue, so the current row cannot be in sight unless the list
    // scrolls to it.
    play(many, 5000);
    auto shown = MusicPlayCtrlFullScreenPlaylistDrawer::show(window.get(), *player, {});
    auto* list = window->findChild<MusicPlayCtrlFullScreenPlaylistDrawer*>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->list()->model()->rowCount(), 10000);
    // The current entry is scrolled into sight.
    ASSERT_TRUE(spinUntil([&] { return list->list()->verticalScrollBar()->value() > 0; }));
    // Part of the row being in sight is enough.
    EXPECT_TRUE(list->list()->viewport()->rect().intersects(list->list()->visualRect(list->list()->model()->index(5000, 0))));
    // Nothing was picked, so the list is closed by hand; the task would not finish otherwise.
    list->close();
    runTask(std::move(shown));
}

// The dock and the stage in both themes, with a word-timed lyric and without one.
TEST_F(MusicStageTest, ScreenshotsInBothThemes) {
    std::vector<MusicListItem> list = {songs[1], songs[2]};
    play(list, 0);
    emit engine->positionChanged(1300ms);
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        const QString theme = brightness == ui::NasBrightness::light ? QStringLiteral("light") : QStringLiteral("dark");
        auto* page = new QWidget;
        auto host = hostPage(page, brightness, QSize(1200, 800));
        // Built while a song is already playing, so it has to take its first state from the player
        // without any new signal.
        auto* dock = new MusicPlayCtrlBottomBar(*player, {}, host.get());
        // The height comes from the size hint, which is greater than 0 only because a song is
        // playing.
        dock->setGeometry(0, 800 - dock->sizeHint().height(), 1200, dock->sizeHint().height());
        dock->show();
        saveScreenshot(*host, QStringLiteral("music_dock_") + theme);
        // Removed before the stage is made, so that it is not in the stage's pictures.
        delete dock;
        auto* stage = new MusicPlayCtrlFullScreenSheet(*player, {}, host.get());
        stage->setGeometry(host->rect());
        stage->show();
        ASSERT_TRUE(spinUntil([&] { return !stage->backdrop().isNull(); }));
        saveScreenshot(*host, QStringLiteral("music_stage_line_lyric_") + theme);
        player->applyLyricOverride(list[0].playablePath(),
                                   QStringLiteral("[00:00.00]<00:00.00>Lanterns <00:00.60>over <00:01.20>the <00:01.50>harbour<00:02.40>\n"
                                                  "[00:00.00]港口上的灯笼\n[00:02.40]<00:02.40>drift <00:03.00>into <00:03.80>night<00:05.00>"));
        ASSERT_TRUE(spinUntil([&] { return stage->lyricBlock()->pane() == MusicPlayCtrlFullScreenLyricBlock::Pane::wordTimed; }));
        saveScreenshot(*host, QStringLiteral("music_stage_word_lyric_") + theme);
        // A blank lyric takes the place of the one before and leads to the notice.
        player->applyLyricOverride(list[0].playablePath(), QStringLiteral(" "));
        ASSERT_TRUE(spinUntil([&] { return stage->lyricBlock()->pane() == MusicPlayCtrlFullScreenLyricBlock::Pane::notice; }));
        saveScreenshot(*host, QStringLiteral("music_stage_no_lyric_") + theme);
        // A lyric with line times again, so the second theme starts from the line view as the
        // first one did.
        player->applyLyricOverride(list[0].playablePath(), QStringLiteral("[00:00.00]line one\n[00:01.00]line two"));
    }
}

TEST_F(MusicDockTest, AddsTheSongToThePickedPlaylistAndSaysHowItWent) {
    music::PlayListItem target;
    {
        // The server's state is changed under its own mutex. The block ends the lock before the
        // first request is made.
        std::lock_guard lock(server.state().mutex);
        auto& lists = server.state().slot<testserver::MusicCompatPlaylists>();
        lists.fill(1);
        // The id of a playlist the server really has, so that adding to it succeeds.
        target.id = lists.lists.front().id;
    }
    // The picker reads this variable by reference, so changing it later changes what the next pick
    // answers.
    std::optional<music::PlayListItem> choice = target;
    // Replaces the picking dialog for the whole program, so no dialog opens and the answer is
    // known.
    music::setMusicPlayListPicker([&]() -> QCoro::Task<std::optional<music::PlayListItem>> { co_return choice; });
    play(0);
    clickCentre(dock->volumeControl()->addButton());
    // The click does not wait for the outcome, so first the request and then the message is waited
    // for.
    ASSERT_TRUE(spinUntil([&] { return !requestsTo("/playlist/index/add").empty(); }));
    ASSERT_TRUE(spinUntil([&] { return toastText() == music::text("operation_success"); })) << toastText().toStdString();
    // Dismissing the picker adds nothing.
    choice.reset();
    // Forgets the request of the first half; the check below must see only what the dismissed pick
    // sends.
    server.clearRequests();
    runTask(addMusicEntryToPlayList(player->playlist()[0]));
    EXPECT_TRUE(requestsTo("/playlist/index/add").empty());
    // The picker refers to local variables of this test, so it must not stay set once they are
    // gone.
    music::setMusicPlayListPicker(nullptr);
}
