#include "features/music/standalone/music_track_actions.h"
#include "features/music/standalone/music_track_grid.h"
#include "music_page_fixture.h"
#include "shell/full_window_route.h"

#include <QPainter>
#include <QTest>

namespace nas::music::test {
namespace {

TEST(MusicTrackGridLayout, ColumnsTilesAndRowsFollowTheWidth) {
    // A tile is the width less the gaps of 8 between columns, divided by the columns and rounded
    // down: 1000 gives (1000 - 6 * 8) / 7 = 136, and 255 gives (255 - 8) / 2 = 123. A negative
    // width still yields two columns and a tile of 1, so later arithmetic never meets a zero or
    // negative size.
    const struct {
        int width, columns, tile;
    } cases[] = {{1000, 7, 136}, {200, 2, 96}, {2000, 12, 159}, {-5, 2, 1}, {255, 2, 123}, {256, 2, 124}};
    for (const auto& c : cases) {
        const auto metrics = MusicTrackGridLayout::metricsFor(c.width);
        EXPECT_EQ(metrics.columns, c.columns) << c.width;
        EXPECT_EQ(metrics.cellWidth, c.tile) << c.width;
        EXPECT_EQ(metrics.cellHeight, c.tile + 52) << c.width;
        EXPECT_EQ(metrics.spacing, 8);
    }
}

TEST(MusicTrackCard, ControlsShowByHoverLayoutAndState) {
    // The cell a 1000 wide grid produces: a tile of 136 and 52 more in height. The points used
    // below lie near its top left corner, where the heart is, and its top right corner, where the
    // menu is.
    const QRectF cell(0, 0, 136, 188);
    // Flags a row leaves out keep their defaults. The hovered row shows the menu without naming
    // hasMenu, so a card has a menu unless told otherwise.
    const struct {
        MusicTrackCardFlags flags;
        bool favorite, more, play;
    } cases[] = {
        {{}, false, false, false},
        {{.hovered = true}, true, true, true},
        {{.compact = true}, true, true, false},  // narrow windows show heart and menu without hovering
        {{.isFavorite = true}, true, false, false},  // a favourite keeps its heart
        {{.isCurrent = true, .isPlaying = true}, false, false, true},
        {{.isCurrent = true}, false, false, false},
        {{.compact = true, .hasMenu = false}, true, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MusicTrackCard::favoriteShown(c.flags), c.favorite);
        EXPECT_EQ(MusicTrackCard::moreShown(c.flags), c.more);
        EXPECT_EQ(MusicTrackCard::playShown(c.flags), c.play);
        // Hit testing follows what is shown: a point over a hidden heart or menu belongs to the
        // card, so a click there acts on the track and not on an unseen control.
        EXPECT_EQ(MusicTrackCard::partAt(cell, QPointF(10, 10), c.flags), c.favorite ? MusicTrackCard::Part::favorite : MusicTrackCard::Part::card);
        EXPECT_EQ(MusicTrackCard::partAt(cell, QPointF(120, 10), c.flags), c.more ? MusicTrackCard::Part::more : MusicTrackCard::Part::card);
    }
    EXPECT_EQ(MusicTrackCard::partAt(cell, QPointF(68, 68), {.hovered = true}), MusicTrackCard::Part::card);  // play runs onPlay too
}

TEST(MusicTrackActions, SubtitleAndClock) {
    MusicTrack t;
    t.artist = QStringLiteral("Mira Holt");
    // An album of blanks counts as no album, so no separator trails the artist.
    t.album = QStringLiteral("  ");
    EXPECT_EQ(musicTrackSubtitle(t), QStringLiteral("Mira Holt"));
    t.album = QStringLiteral("Tides");
    EXPECT_EQ(musicTrackSubtitle(t), QStringLiteral("Mira Holt · Tides"));
    t.artist.reset();
    EXPECT_EQ(musicTrackSubtitle(t), QStringLiteral("Tides"));
    // Part seconds are cut off, not rounded, so 59'999 stays at 0:59. Minutes run on past the
    // hour, as 75:05 shows, and a negative time reads as zero.
    const struct {
        qint64 ms;
        const char* text;
    } clocks[] = {{0, "0:00"}, {59'999, "0:59"}, {61'000, "1:01"}, {75 * 60'000 + 5'000, "75:05"}, {-3, "0:00"}};
    for (const auto& c : clocks) EXPECT_EQ(musicClock(c.ms), QString::fromLatin1(c.text));
}

TEST_F(MusicPageTest, OnlyCardsWithACoverAskForOne) {
    makePage();
    const auto& model = page->grid()->tracksModel();
    for (int row = 0; row < model.rowCount(); ++row) {
        const QString url = model.data(model.index(row), ui::kNasTileThumbRole).toString();
        const MusicTrack* track = model.trackAt(row);
        // Both directions matter: a track with a cover must have an address, and one without must
        // have none, or the grid would send requests that can only fail.
        EXPECT_EQ(url.isEmpty(), !track->hasCover);
        if (track->hasCover) {
            EXPECT_EQ(url, session->baseUrl() + QStringLiteral("/api/v1/music/cover?id=") + track->id);
        }
    }
    // Covers load from the query form of the cover address, with the sign-in header.
    int first = 0;
    while (!model.trackAt(first)->hasCover) ++first;
    // The search above has no end check, so the library must hold at least one track with a cover.
    // Waiting for the loaded thumbnail means its request is in the server's record before the loop
    // below reads it.
    ASSERT_TRUE(spinUntil([&] { return page->grid()->thumbnailLoaded(first); }));
    bool signedCover = false;
    for (const auto& r : server.requests())
        if (r.target.rfind("/api/v1/music/cover?id=trk-", 0) == 0 && r.header("authorization").rfind("Bearer ", 0) == 0) signedCover = true;
    EXPECT_TRUE(signedCover);
}

TEST_F(MusicPageTest, HeartAndMenuButtonsActOnTheirCardOnly) {
    makePage(QSize(560, 700));  // compact: the controls show without hovering
    // A copy, because the page's list may change while the event loop runs and the id is needed
    // until the end.
    const MusicTrack first = page->tracks().front();
    const bool before = page->favoriteIds().contains(first.id);
    const QRectF cell = page->grid()->cellRect(0);
    QTest::mouseClick(page->grid()->viewport(), Qt::LeftButton, {}, MusicTrackCard::favoriteRect(cell).center().toPoint());
    EXPECT_TRUE(spinUntil([&] { return page->favoriteIds().contains(first.id) != before; }));
    // The heart takes the click for itself; had it passed through to the card, a player would have
    // been opened.
    EXPECT_TRUE(opened.empty());
    QTest::mouseClick(page->grid()->viewport(), Qt::LeftButton, {}, MusicTrackCard::moreRect(cell).center().toPoint());
    ASSERT_TRUE(page->grid()->openMenu());
    EXPECT_EQ(page->grid()->openMenu()->rows().size(), 6u);
    // Closed first, so that the next click reaches the card and not the menu.
    page->grid()->openMenu()->close();
    QTest::mouseClick(page->grid()->viewport(), Qt::LeftButton, {}, cell.center().toPoint());
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].second, 0);
    spinUntil([&] { return page->favoriteIds().contains(first.id) != before; });
}

TEST_F(MusicStandaloneTest, PlayingAnEmptyListOpensNothingAndAFavouriteThatFailsGivesItsWords) {
    makeService();
    QWidget opener;
    opener.resize(400, 300);
    opener.show();
    // Index 0 lies outside an empty list, so the action has to notice the empty list before it
    // uses the index.
    musicPlayTracks(&opener, *service, {}, 0);
    EXPECT_EQ(FullWindowRoute::of(opener.findChild<QWidget*>(QStringLiteral("musicPlayerPage"))), nullptr);
    EXPECT_FALSE(opener.findChild<QWidget*>(QStringLiteral("musicPlayerPage")));

    // The task yields the words of a failure, so a result that tests false means success. The same
    // call after the server has stopped must bring words.
    EXPECT_FALSE(runTask(musicSetFavorite(*session, tracks[2].id, true))) << "a favourite the server took tells a failure";
    server.stop();
    EXPECT_TRUE(runTask(musicSetFavorite(*session, tracks[2].id, false))) << "a failure untold";
}

}  // namespace
}  // namespace nas::music::test
