// The song tile and the entry menu: badges, subtitles, fallback pictures, where a click lands, the menu's order,
// and the heart (one request per burst of taps, put back when refused, the favourites page dropping the entry).
#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/compat/music_list_item.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_fallback_pictures.h"
#include "features/music/shell/list/view/music_item_card.h"
#include "features/music/shell/list/view/music_item_context_menu.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_list_page.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "music_fixture.h"
#include "scripted_engine.h"

#include "nas_ui/theme/color_scheme.h"
#include "nas_ui/theme/nas_theme.h"

#include <QPainter>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThreadPool>

#include <algorithm>

namespace nas::test {
namespace {

using music::MusicItemCard;
using music::MusicItemContextMenu;
using music::MusicListItem;

MusicListItem entry(qint64 id, QString filename, QString ext = {}, QString genre = {}) {
    MusicListItem item;
    item.id = id;
    item.filename = std::move(filename);
    item.ext = std::move(ext);
    item.genre = std::move(genre);
    item.path = QStringLiteral("/music/a");
    return item;
}

TEST(MusicItemCardTest, BadgesAndSubtitles) {
    struct Case {
        const char* filename;
        const char* ext;
        const char* badge;
    } badges[] = {{"x.mp3", "flac", "FLAC"}, {"x.flac", "", "FLAC"}, {"x.", "", ""}, {"nodot", "", ""}, {" y.m4a ", " .m4a", "M4A"}};
    // The ext field wins over the file name, so x.mp3 with ext flac shows FLAC; the name's own
    // ending is used only when ext is empty. Spaces and a leading dot are stripped, and a name
    // with nothing after its dot gets no badge.
    for (const auto& c : badges)
        EXPECT_EQ(MusicItemCard::badgeLabel(entry(1, QString::fromUtf8(c.filename), QString::fromUtf8(c.ext))), QString::fromUtf8(c.badge))
            << c.filename;

    MusicListItem series = entry(2, QStringLiteral("Night Drive"));
    series.showType = QStringLiteral("series");
    // A negative count is shown as 0.
    series.musicCount = -3;
    EXPECT_EQ(MusicItemCard::badgeLabel(series), music::text("series"));
    EXPECT_EQ(MusicItemCard::subtitleText(series), QStringLiteral("0 首"));

    struct Sub {
        const char* artist;
        const char* album;
        const char* subtitle;
    } subs[] = {{"Ada Vell", "Low Tide", "Ada Vell · Low Tide"}, {" ", "Low Tide", "Low Tide"}, {"Ada Vell", "", "Ada Vell"}, {"", " ", ""}};
    // A part that is blank, even if it holds a space, drops out together with the separator.
    for (const auto& c : subs) {
        MusicListItem item = entry(3, QStringLiteral("a.mp3"));
        item.artist = QString::fromUtf8(c.artist);
        item.album = QString::fromUtf8(c.album);
        EXPECT_EQ(MusicItemCard::subtitleText(item), QString::fromUtf8(c.subtitle));
    }
    // The title is the file name, not the tag title.
    MusicListItem tagged = entry(4, QStringLiteral(" Ada Vell - Low.mp3 "));
    tagged.title = QStringLiteral("Low");
    EXPECT_EQ(MusicItemCard::titleText(tagged), QStringLiteral("Ada Vell - Low.mp3"));
}

TEST(MusicItemCardTest, FallbackPicturesFollowTheGenreAndStayTheSameForAnEntry) {
    // The patterns also fix the ranges: the hip-hop pictures are numbered 1 to 6, the general ones
    // 1 to 20.
    const QRegularExpression hiphop(QStringLiteral("^musicCover/hiphop[1-6]\\.jpg$"));
    const QRegularExpression other(QStringLiteral("^musicCover/other([1-9]|1[0-9]|20)\\.jpg$"));
    for (qint64 id = 1; id <= 40; ++id) {
        const QString rap = MusicItemCard::fallbackCoverAsset(entry(id, QStringLiteral("a.mp3"), {}, QStringLiteral("Hip-Hop / Rap")));
        EXPECT_TRUE(hiphop.match(rap).hasMatch()) << rap.toStdString();
        // The entry is built a second time from the same values, so the choice has to depend on
        // its fields and not on the object or on chance.
        EXPECT_EQ(rap, MusicItemCard::fallbackCoverAsset(entry(id, QStringLiteral("a.mp3"), {}, QStringLiteral("Hip-Hop / Rap"))));
        const QString jazz = MusicItemCard::fallbackCoverAsset(entry(id, QStringLiteral("a.mp3"), {}, QStringLiteral("Jazz")));
        EXPECT_TRUE(other.match(jazz).hasMatch()) << jazz.toStdString();
        // The chosen name must also belong to a picture that can really be loaded.
        EXPECT_FALSE(music::musicPackagedPicture(rap).isNull()) << rap.toStdString();
    }
    // The genre is matched without regard to case or surrounding spaces, and with " ROCK ; Pop"
    // the rock set is the one chosen.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^musicCover/rock[1-6]\\.jpg$"))
                    .match(MusicItemCard::fallbackCoverAsset(entry(7, QStringLiteral("a"), {}, QStringLiteral(" ROCK ; Pop"))))
                    .hasMatch());
}

// Nothing is decoded while a tile paints: before the worker has decoded the fallback pictures a tile shows a plain
// placeholder, and once it is done the widgets that asked (and are still there) repaint and the tile shows its picture.
TEST(MusicItemCardTest, ATilePaintedBeforeItsFallbackPictureIsDecodedShowsAPlaceholderThenThePicture) {
    QThreadPool pool;
    // With a single worker, the job that waits on the semaphore keeps the decoding queued behind
    // it, so the undecoded state lasts as long as the test needs it.
    pool.setMaxThreadCount(1);
    QSemaphore held;
    pool.start([&held] { held.acquire(); });  // the only worker is busy until released
    music::MusicFallbackPictures pictures(&pool);
    pictures.preload();
    int repaints = 0, repaintsOfAGoneGrid = 0;
    QObject grid;
    pictures.whenReady(&grid, [&repaints] { ++repaints; });
    {
        // This object is destroyed before decoding can start, so its callback must be dropped;
        // running it later would act for a widget that no longer exists.
        QObject gone;
        pictures.whenReady(&gone, [&repaintsOfAGoneGrid] { ++repaintsOfAGoneGrid; });
    }

    const MusicListItem item = entry(5, QStringLiteral("a.mp3"), {}, QStringLiteral("Jazz"));
    const ui::NasColorScheme colors = ui::nasBaseColorScheme(ui::NasBrightness::light, QColor(0x3f, 0x51, 0xb5));
    constexpr int side = 120;
    // Paints one tile into an image of its own: a cover 120 pixels square with the text strip
    // below it.
    const auto paintTile = [&] {
        QImage tile(side, side + MusicItemCard::kTextHeight, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::white);
        QPainter painter(&tile);
        MusicItemCard::paint(painter, QRectF(0, 0, side, side + MusicItemCard::kTextHeight), item, {}, nullptr, colors, {}, pictures);
        return tile;
    };
    // Points of the cover away from the format badge (top right).
    const QPoint points[] = {{20, 60}, {60, 60}, {60, 100}, {25, 105}, {95, 95}};
    // The same colour at all five points is taken as the placeholder; the decoded picture has to
    // differ in at least one of them.
    const auto plain = [&](const QImage& tile) {
        return std::all_of(std::begin(points), std::end(points), [&](QPoint at) { return tile.pixel(at) == tile.pixel(points[0]); });
    };

    EXPECT_TRUE(plain(paintTile()));
    EXPECT_FALSE(pictures.ready());
    EXPECT_EQ(repaints, 0);

    // One permit lets the waiting job finish, and the worker then moves on to the decoding.
    held.release();
    ASSERT_TRUE(spinUntil([&] { return repaints == 1; }));
    EXPECT_TRUE(pictures.ready());
    EXPECT_FALSE(pictures.pictureFor(pictures.assetOf(item)).isNull());
    // One decoded copy, shared with the music area's store of packaged pictures.
    EXPECT_EQ(pictures.pictureFor(pictures.assetOf(item)).cacheKey(), music::musicPackagedPicture(pictures.assetOf(item)).cacheKey());
    EXPECT_FALSE(plain(paintTile()));
    EXPECT_EQ(repaintsOfAGoneGrid, 0);
    // The semaphore and the pictures are declared after the pool and so are destroyed before it;
    // waiting here ensures that no job still uses them.
    pool.waitForDone();
}

TEST(MusicItemCardTest, AClickReachesTheControlShownUnderIt) {
    const double t = 120;
    MusicItemCard::Look hovered;
    hovered.hovered = true;
    MusicItemCard::Look resting;
    MusicItemCard::Look favorite;
    favorite.favorite = true;
    // Hover and favourite are set as well, to show that multi-select overrides both: the heart and
    // the middle button give way to the plain tile.
    MusicItemCard::Look multi;
    multi.multiSelect = true;
    multi.hovered = true;
    multi.favorite = true;
    using Control = MusicItemCard::Control;
    // With t = 120 the points are the heart at (20, 20), the more button at (100, 20), the middle
    // at (60, 60) and the check box at (108, 108). The name is hit at (60, 140), and (60, 200)
    // lies below the whole tile.
    struct Case {
        const char* name;
        QPointF at;
        MusicItemCard::Look look;
        Control control;
    } cases[] = {
        {"heart while hovered", {20, 20}, hovered, Control::favorite},
        {"heart hidden at rest", {20, 20}, resting, Control::tile},
        {"red heart at rest", {20, 20}, favorite, Control::favorite},
        {"no heart in multi-select", {20, 20}, multi, Control::tile},
        {"more while hovered", {t - 20, 20}, hovered, Control::more},
        {"no more at rest", {t - 20, 20}, favorite, Control::tile},
        {"middle button", {t / 2, t / 2}, hovered, Control::centre},
        {"no middle button in multi-select", {t / 2, t / 2}, multi, Control::tile},
        {"check box in multi-select", {t - 12, t - 12}, multi, Control::check},
        {"the name below the cover", {t / 2, t + 20}, hovered, Control::tile},
        {"outside", {t / 2, t + 80}, hovered, Control::none},
    };
    for (const auto& c : cases) EXPECT_EQ(MusicItemCard::controlAt(c.at, t, c.look), c.control) << c.name;
}

TEST(MusicItemContextMenuTest, OneFixedOrderAndNothingInMultiSelect) {
    // Writes the commands as one line of text, where a bar after a value means that a divider
    // stands before that command.
    const auto values = [](bool playlist, bool favorite, bool system) {
        QStringList out;
        for (const auto& c : MusicItemContextMenu::commands(playlist, favorite, system, false, {})) out << c.value + (c.dividerBefore ? "|" : "");
        return out.join(u',');
    };
    // The system flag adds show_in_system and open_in_system, and the playlist flag in the next
    // check adds remove_from_play_list. The commands common to both keep their order.
    EXPECT_EQ(values(false, false, true),
              QStringLiteral("open,file_browse,favorite|,download,add_to_play_list|,show_in_system|,open_in_system,delete|"));
    EXPECT_EQ(values(true, false, false), QStringLiteral("open,file_browse,favorite|,download,add_to_play_list|,remove_from_play_list,delete|"));
    const auto labelOf = [](bool favorite) {
        for (const auto& c : MusicItemContextMenu::commands(false, favorite, false, false, {}))
            if (c.value == QLatin1String("favorite")) return c.entry.label;
        // An empty label, returned when there is no favourite command, would fail both comparisons
        // below.
        return QString();
    };
    EXPECT_EQ(labelOf(true), music::text("unfavorite"));
    EXPECT_EQ(labelOf(false), music::text("favorites"));
    // The fourth argument is multi-select; it empties the menu even with the other flags set.
    EXPECT_TRUE(MusicItemContextMenu::commands(true, true, true, true, {}).empty());
    EXPECT_TRUE(MusicItemContextMenu::buildEntries(false, false, true, true, {}).empty());

    // Dividers become menu entries of their own; choosing an entry runs its action; delete is drawn as danger.
    int opened = 0;
    MusicItemContextMenu::Actions actions;
    actions.open = [&] { ++opened; };
    const auto entries = MusicItemContextMenu::buildEntries(false, false, false, false, actions);
    ASSERT_EQ(entries.size(), 9u);  // 6 commands and 3 dividers
    // Entries 0 and 1 are open and file_browse; the divider before favorite takes index 2 and
    // moves favorite to 3.
    EXPECT_TRUE(entries[2].isDivider);
    entries[0].onSelected();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(entries.back().danger);
}

TEST(MusicItemContextMenuTest, TheSetHeartIsRed) {
    // Both states are tried, because only the icon's tone may follow the flag.
    for (const bool favorite : {true, false}) {
        for (const auto& c : MusicItemContextMenu::commands(false, favorite, false, false, {})) {
            if (c.value != QLatin1String("favorite")) continue;
            EXPECT_EQ(c.entry.iconTone, favorite ? nas::ui::NasMenuIconTone::favorite : nas::ui::NasMenuIconTone::label) << favorite;
            EXPECT_FALSE(c.entry.danger) << "the label keeps the text colour";
        }
    }
}

// Puts a real list page into the shown music window for the tests that need live rows and
// requests.
class MusicItemCardFlowTest : public MusicWindowTest {
protected:
    music::MusicListPage* page = nullptr;

    void show(bool favorite) {
        page = new music::MusicListPage(favorite);
        window->layout()->addWidget(page);
        // The first load runs through the event loop; waiting for it here lets the tests read rows
        // directly after show.
        ASSERT_TRUE(spinUntil([&] { return !page->controller().loading() && !page->controller().rows().empty(); }));
    }
    // Counts the favourite requests recorded so far in the test, so the expected number grows from
    // 1 to 2 below.
    std::size_t favoriteRequests() { return requestsTo("/compat/favorite/batch").size(); }
};

TEST_F(MusicItemCardFlowTest, TwoQuickHeartTapsSendOneRequestAndARefusalPutsTheHeartBack) {
    show(false);
    auto* grid = page->grid();
    const auto& rows = page->controller().rows();
    const auto found = std::find_if(rows.begin(), rows.end(), [](const MusicListItem& r) { return !r.isFavorite; });
    ASSERT_NE(found, rows.end());
    // The position is kept instead of the iterator, which a change of the rows could invalidate;
    // the entry itself is copied for the same reason.
    const std::size_t at = std::size_t(found - rows.begin());
    const MusicListItem item = *found;
    // The delay of 150 ms keeps the first request unanswered while the second tap comes in, and
    // times = 1 leaves later requests to the normal answer.
    server.addKnob({.pathRegex = "/api/v1/music/compat/favorite/batch", .latencyMs = 150, .times = 1});
    grid->toggleFavorite(item);
    EXPECT_TRUE(grid->effectiveFavorite(item));  // at once, before the answer
    // The same copy is passed again, still with its old flag. The second tap neither sends a
    // request nor takes the first one back, so the entry ends up as a favourite.
    grid->toggleFavorite(item);
    ASSERT_TRUE(spinUntil([&] { return rows[at].isFavorite; }));
    EXPECT_EQ(favoriteRequests(), 1u);
    EXPECT_TRUE(grid->effectiveFavorite(rows[at]));

    // Refused: the heart shows the old flag again and the entry keeps it.
    server.addKnob({.pathRegex = "/api/v1/music/compat/favorite/batch", .status = 500, .body = "{}", .times = 1});
    // A fresh copy carries the flag that is now set, so this tap asks for it to be removed.
    const MusicListItem now = rows[at];
    grid->toggleFavorite(now);
    EXPECT_FALSE(grid->effectiveFavorite(now));
    // Waiting for the second request first shows that the heart comes back because the server
    // refused, not because nothing was sent.
    ASSERT_TRUE(spinUntil([&] { return favoriteRequests() == 2u; }));
    ASSERT_TRUE(spinUntil([&] { return grid->effectiveFavorite(rows[at]); }));
    EXPECT_TRUE(rows[at].isFavorite);
}

TEST_F(MusicItemCardFlowTest, UnfavouritingOnTheFavouritesPageDropsTheEntry) {
    show(true);
    auto& c = page->controller();
    const auto before = c.rows().size();
    const qint64 total = c.total();
    // Size, total and entry are copied before the tap, since dropping the entry changes all that
    // the controller holds.
    const MusicListItem item = c.rows().front();
    page->grid()->toggleFavorite(item);
    ASSERT_TRUE(spinUntil([&] { return c.rows().size() == before - 1; }));
    // The total has to fall together with the rows, or it would still count the dropped entry.
    EXPECT_EQ(c.total(), total - 1);
}

TEST_F(MusicItemCardFlowTest, TheMenuOffersTheSystemCommandsWhichAnswerThatThisClientCannot) {
    show(false);
    auto entries = page->grid()->menuEntriesFor(page->controller().rows().front());
    // Runs the action of the entry with that label. It returns false when there is no such entry,
    // so the assertion tells a missing command from a wrong toast.
    const auto run = [&](const QString& label) {
        for (auto& e : entries)
            if (e.label == label) return e.onSelected(), true;
        return false;
    };
    ASSERT_TRUE(run(music::text("file_show_in_folder")));
    // The toast is read without waiting, so the action has to show it before it returns.
    EXPECT_EQ(toastText(), music::text("music_show_in_system_unsupported"));
    ASSERT_TRUE(run(music::text("file_open_in_system")));
    EXPECT_EQ(toastText(), music::text("music_open_in_system_unsupported"));
    // In multi-select mode there is no menu.
    page->controller().toggleSelection(page->controller().rows().front().id);
    EXPECT_TRUE(page->grid()->menuEntriesFor(page->controller().rows().front()).empty());
    // With no entries to show, no menu object is made and the caller gets null.
    EXPECT_EQ(page->grid()->openMenuFor(page->controller().rows().front(), QPoint(10, 10)), nullptr);
}

TEST_F(MusicItemCardFlowTest, ATapPlaysThePageFromTheTileAndTheCurrentTilePausesAndResumes) {
    // The scripted engine stands in for real audio output, so the test controls playback without a
    // sound device.
    auto player = std::make_shared<music::MusicPlayServiceController>([](QObject* owner) { return new music::ScriptedEngine(owner); });
    player->setAudioCacheEnabled(false);
    // The page is never handed the player and has to reach it through the registry, so the player
    // goes in before the page is made.
    music::MusicRegistry::instance().put(player);
    show(false);
    auto* grid = page->grid();
    const auto& rows = page->controller().rows();
    ASSERT_GE(rows.size(), 3u);
    const MusicListItem picked = rows[2];
    // A series would be left out of the queue, so the test needs a song at index 2.
    ASSERT_FALSE(picked.isSeries());
    grid->openItem(picked);
    ASSERT_TRUE(spinUntil([&] { return player->isPlaying(); }));
    // The queue is the page's songs (no series), starting at the tapped one, and the tile knows it is current.
    std::size_t songs = 0;
    for (const auto& r : rows) songs += r.isSeries() ? 0 : 1;
    EXPECT_EQ(player->playlist().size(), songs);
    // Compared by path and not by index: if a series comes before the tile, row 2 sits at a lower
    // place in the queue.
    EXPECT_EQ(player->playlist()[std::size_t(player->currentIndex())].playablePath(), picked.playablePath());
    EXPECT_TRUE(grid->lookOf(2).current);
    EXPECT_TRUE(grid->lookOf(2).playing);
    EXPECT_FALSE(grid->lookOf(0).current);
    // This wait serves only the screenshot, so its result is not checked.
    spinUntil([&] { return grid->heldThumbnails() > 0; });
    saveScreenshot(*window, QStringLiteral("music_songs_light_playing"));
    // Opening the entry that is already current toggles playback: this call pauses it and the next
    // one resumes it, without choosing another song.
    grid->openItem(picked);
    ASSERT_TRUE(spinUntil([&] { return !player->isPlaying(); }));
    EXPECT_FALSE(grid->lookOf(2).playing);
    grid->openItem(picked);
    ASSERT_TRUE(spinUntil([&] { return player->isPlaying(); }));
    player->onClose();
    // The registry outlives the test, so a player left in it would be found by later tests. The
    // local reference keeps the object alive until the test ends.
    music::MusicRegistry::instance().remove<music::MusicPlayServiceController>({}, true);
}

}  // namespace
}  // namespace nas::test
