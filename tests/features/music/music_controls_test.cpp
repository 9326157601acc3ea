// The music area's small controls: the letter column, the wave spinner's bars, the folding search field, the
// network image with its fallback, the packaged covers and the playlist collage's genre pictures.
#include "features/music/shell/cache_setting/music_stat_tile.h"
#include "features/music/shell/common/music_cover_image.h"
#include "features/music/shell/common/music_sort_button.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_expandable_search_bar.h"
#include "features/music/shell/compat/ui/custom_letter_filter.h"
#include "features/music/shell/compat/ui/wave_spinner.h"
#include "features/music/shell/playlist/view/play_list_cover_grid.h"
#include "music_fixture.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_text_controller.h"

#include <QLineEdit>
#include <QTest>

namespace nas::test {
namespace {

using music::CustomExpandableSearchBar;
using music::CustomLetterFilter;
using music::WaveSpinner;

TEST(MusicLetterFilterTest, TheCurrentLetterIsMarkedAndASecondTapClearsIt) {
    std::vector<std::optional<QString>> reported;
    // The letter is given in lower case and kept as "A". Without that it would not match a cell,
    // and the first click would select instead of clear.
    CustomLetterFilter filter(QStringLiteral("a"), [&](std::optional<QString> letter) { reported.push_back(letter); });
    // The filter is not put in a window, so it gets its size by hand before the clicks are aimed
    // through cellRect.
    filter.resize(filter.sizeHint());
    // "#" and the 26 letters, which puts "A" in cell 1 and "Z" in cell 26.
    EXPECT_EQ(CustomLetterFilter::letters().size(), 27);
    EXPECT_EQ(CustomLetterFilter::letters().front(), QStringLiteral("#"));
    EXPECT_EQ(filter.current(), QStringLiteral("A"));
    QTest::mouseClick(&filter, Qt::LeftButton, {}, filter.cellRect(1).center());  // "A", the current one
    QTest::mouseClick(&filter, Qt::LeftButton, {}, filter.cellRect(0).center());  // "#"
    QTest::mouseClick(&filter, Qt::LeftButton, {}, filter.cellRect(26).center());  // "Z"
    ASSERT_EQ(reported.size(), 3u);
    // Clearing is reported as no value, which the owner can tell apart from a letter.
    EXPECT_EQ(reported[0], std::nullopt);
    EXPECT_EQ(reported[1], QStringLiteral("#"));
    EXPECT_EQ(reported[2], QStringLiteral("Z"));
    EXPECT_EQ(filter.cellRect(3).size(), QSize(22, 16));
}

TEST(MusicWaveSpinnerTest, BarsSpreadEdgeToEdgeAndRiseInAWave) {
    struct Case {
        int count;
        double size;
    } cases[] = {{0, 40}, {1, 40}, {5, 40}, {6, 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        // Several moments of the cycle, since the outline and the limits of the bars must hold
        // throughout the movement.
        for (double t : {0.0, 0.25, 0.6}) {
            const auto bars = WaveSpinner::barsAt(t, c.size, c.count);
            // A count of 0 is treated as 1 and gives a single bar over the full width, so the
            // result is not empty.
            ASSERT_EQ(int(bars.size()), std::max(1, c.count));
            EXPECT_DOUBLE_EQ(bars.front().left(), 0);
            EXPECT_NEAR(bars.back().right(), c.size, 1e-9);
            // The gaps are a fixed share of the size and the bars divide what is left. For five
            // bars at size 40 there are four gaps of 4.8, together 19.2, which leaves 20.8 for the
            // bars.
            for (std::size_t i = 1; i < bars.size(); ++i) EXPECT_NEAR(bars[i].left() - bars[i - 1].right(), 0.12 * c.size, 1e-9);
            for (const QRectF& bar : bars) {
                // The height moves between a quarter of the size and all of it, so 10 to 40 at
                // size 40, and grows evenly up and down from the middle. The 1e-9 allows for
                // rounding.
                EXPECT_GE(bar.height(), 0.25 * c.size - 1e-9);
                EXPECT_LE(bar.height(), c.size + 1e-9);
                EXPECT_NEAR(bar.center().y(), c.size / 2, 1e-9);
            }
        }
    }
    // Neighbouring bars are out of step: the wave moves along them.
    const auto bars = WaveSpinner::barsAt(0.1, 40, 5);
    EXPECT_NE(bars[0].height(), bars[1].height());
}

class MusicControlsTest : public MusicServerTest {};

TEST(MusicSortButtonTest, TheMenuFollowsTheSpecsTheFilterAndTheCurrentChoice) {
    enum class Field { name, count };
    using Button = music::MusicSortButton<Field, bool>;
    // These variables are the owner's state. The button reads them through the callbacks below and
    // keeps no choice of its own, so the test changes the variables directly.
    Field field = Field::count;
    bool ascending = false;
    std::vector<std::pair<Field, bool>> chosen;
    bool hideCounts = false;
    // A spec names a field, a direction and a text key; the first true after the key puts a
    // divider above the entry. The callbacks give the current field and direction, receive a
    // choice, tell which choice is the default and decide which specs are shown.
    Button button({{Field::count, false, "music_key_list_sort_count_desc", true},
                   {Field::count, true, "music_key_list_sort_count_asc"},
                   {Field::name, true, "name_asc", true, true, ui::NasIcon::sortByAlpha},
                   {Field::name, false, "no_such_key"}},
                  {[&] { return field; }, [&] { return ascending; }, [&](Field f, bool a) { chosen.emplace_back(f, a); },
                   [](Field f, bool a) { return f == Field::count && !a; },
                   [&](const Button::Spec& spec) { return !hideCounts || spec.field != Field::count; }});
    // Count descending is both the current choice and the default, so the button is not marked.
    EXPECT_FALSE(button.isActive());
    auto entries = button.entries();
    // Four specs and two dividers. Index 0 and 3 are the dividers, 1 and 2 sort by count, 4 and 5
    // by name.
    ASSERT_EQ(entries.size(), 6u);
    EXPECT_TRUE(entries[0].isDivider);  // a divider even above the first entry
    EXPECT_EQ(entries[1].icon, ui::NasIcon::check);
    EXPECT_EQ(entries[4].icon, ui::NasIcon::sortByAlpha);
    EXPECT_EQ(entries[5].label, QStringLiteral("no_such_key"));  // a key the table lacks shows as itself
    entries[1].onSelected();  // the current one still reports: the owner decides
    ASSERT_EQ(chosen.size(), 1u);
    EXPECT_EQ(chosen[0], std::make_pair(Field::count, false));

    field = Field::name;
    ascending = true;
    // The button is not told when the owner's state changes; sync makes it look again, after which
    // name ascending, not being the default, marks it.
    button.sync();
    EXPECT_TRUE(button.isActive());
    hideCounts = true;
    // The filter is asked again at this call, so the change to hideCounts needs no further sync.
    entries = button.entries();
    // Both count specs and their divider are gone, which leaves one divider and the two name
    // entries. visible() counts specs without dividers and so gives 2.
    ASSERT_EQ(entries.size(), 3u);
    // The check mark of the current choice takes the place of the entry's own icon, sortByAlpha.
    EXPECT_EQ(entries[1].icon, ui::NasIcon::check);
    EXPECT_EQ(button.visible().size(), 2u);
}

TEST_F(MusicControlsTest, TheSearchFieldFoldsAwayAndClearsThroughItsCloseButton) {
    struct Case {
        bool withSubmit;
        bool expanded;
    } cases[] = {{false, false}, {true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.withSubmit);
        // The bar is given the address of this controller. Declared before the window, it is
        // destroyed after it.
        ui::NasTextController text;
        QStringList changes, submits;
        int clears = 0;
        // The third callback is left empty here. Whether it is set decides if the bar has a submit
        // button.
        CustomExpandableSearchBar::Callbacks callbacks{[&](const QString& t) { changes << t; }, [&] { ++clears; }, {}};
        if (c.withSubmit) callbacks.onSubmitted = [&](const QString& t) { submits << t; };
        auto* bar = new CustomExpandableSearchBar(&text, music::text("music_list_search_hint"), callbacks, 32, c.expanded);
        auto window = hostPage(bar, ui::NasBrightness::light, QSize(400, 60));
        EXPECT_EQ(bar->expanded(), c.expanded);
        EXPECT_EQ(bar->submitButton() != nullptr, c.withSubmit);
        // Only the bar that starts folded has to be opened; from here on both cases take the same
        // path.
        if (!c.expanded) QTest::mouseClick(bar->openButton(), Qt::LeftButton);
        ASSERT_TRUE(bar->expanded());
        EXPECT_EQ(bar->editor()->width() > 0, true);
        QTest::keyClicks(bar->editor(), QStringLiteral("ab"));
        EXPECT_EQ(text.text(), QStringLiteral("ab"));
        // Return without a submit callback has to be harmless, and with one it reports the whole
        // text once.
        QTest::keyClick(bar->editor(), Qt::Key_Return);
        EXPECT_EQ(submits, c.withSubmit ? QStringList{QStringLiteral("ab")} : QStringList{});
        QTest::mouseClick(bar->closeButton(), Qt::LeftButton);
        EXPECT_FALSE(bar->expanded());
        EXPECT_TRUE(text.text().isEmpty());
        EXPECT_TRUE(bar->editor()->text().isEmpty());
        EXPECT_EQ(clears, 1);
        // Each key reports the text so far, and closing reports the empty text as well, besides
        // the one call of the clear callback.
        EXPECT_EQ(changes, (QStringList{QStringLiteral("a"), QStringLiteral("ab"), QString()}));
        text.setText(QStringLiteral("from the owner"));  // the owner's text shows in the field
        EXPECT_EQ(bar->editor()->text(), QStringLiteral("from the owner"));
    }
}

TEST_F(MusicControlsTest, ABlankCoverAddressShowsThePackagedCoverWithoutARequest) {
    EXPECT_FALSE(music::musicPackagedPicture(QStringLiteral("icons/default_cover.jpg")).isNull());
    // The loader is shared by the whole process, so its count may already be above 0; the test
    // compares against the value from before.
    const int before = ui::NasImageLoader::shared().networkRequests();
    auto* cover = new music::MusicCoverImage(QStringLiteral("   "), 8);
    auto window = hostPage(cover, ui::NasBrightness::dark, QSize(120, 120));
    // Gives the event loop time to start a request if one was queued, so that the unchanged count
    // below means something.
    spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(cover->state(), music::CustomNetworkImage::State::fallback);
    EXPECT_EQ(cover->error(), QStringLiteral("empty"));
    EXPECT_EQ(ui::NasImageLoader::shared().networkRequests(), before);
    // An address is asked for; a picture the server refuses falls back again.
    server.addKnob({.pathRegex = "/api/v1/music/compat/cover", .status = 404, .body = "{}", .times = 1});
    cover->setUrl(music::ApiController::instance().getMusicCoverUrl(QStringLiteral("/music/none.mp3"), 240));
    // The state changes within setUrl itself, so the wait below cannot end on the fallback left
    // from the blank address.
    EXPECT_EQ(cover->state(), music::CustomNetworkImage::State::loading);
    ASSERT_TRUE(spinUntil([&] { return cover->state() != music::CustomNetworkImage::State::loading; }));
    EXPECT_EQ(cover->state(), music::CustomNetworkImage::State::fallback);
    EXPECT_EQ(cover->error(), QStringLiteral("load_failed"));
    EXPECT_EQ(requestsTo("/compat/cover").size(), 1u);
}

TEST(MusicCoverPicturesTest, EveryFallbackNameHasItsPackagedPicture) {
    music::MusicListItem entry;
    // Covers compound genres with ";" and "/", and an empty one, since a row need not carry a
    // simple genre name.
    for (const char* genre : {"Blues", "Classical", "Country", "Gospel", "Hip-Hop; Rap", "Pop", "Rock / Indie", "Jazz", ""}) {
        entry.genre = QString::fromUtf8(genre);
        // The fallback name may depend on the id as well as the genre, so 40 ids are tried with
        // each of the nine genres, 360 lookups in all.
        for (qint64 id = 0; id < 40; ++id) {
            entry.id = id;
            const QString name = music::PlayListCoverGrid::fallbackNameOf(entry);
            EXPECT_FALSE(music::musicPackagedPicture(QStringLiteral("musicCover/") + name + QStringLiteral(".jpg")).isNull()) << name.toStdString();
        }
    }
}

TEST_F(MusicControlsTest, TheCacheTilesShowTheCountAndTheSizeSideBySide) {
    for (ui::NasBrightness brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        auto* tiles = new music::MusicCacheStatTiles;
        auto window = hostPage(tiles, brightness, QSize(520, 110));
        EXPECT_EQ(tiles->countTile()->label(), music::text("music_cache_settings_cached_count"));
        EXPECT_EQ(tiles->sizeTile()->label(), music::text("music_cache_settings_cached_size"));
        // 734003200 bytes are 700 times 1024 times 1024.
        tiles->setStats(128, 734003200);
        EXPECT_EQ(tiles->countTile()->value(), QStringLiteral("128"));
        EXPECT_EQ(tiles->sizeTile()->value(), ui::formatBytes(734003200));
        tiles->setStats(-4, -1);  // a broken count reads as none
        EXPECT_EQ(tiles->countTile()->value(), QStringLiteral("0"));
        tiles->setStats(128, 734003200);
        // Positions mean nothing until the layout has run; a width above 0 shows that it has.
        ASSERT_TRUE(spinUntil([&] { return tiles->countTile()->width() > 0; }));
        // QRect::right() is the last column inside the rectangle, one less than left plus width. A
        // first tile at 0 with width 254 ends at 253, so a second one at 266 gives 266 - 253 - 1 =
        // 12.
        EXPECT_EQ(tiles->sizeTile()->x() - tiles->countTile()->geometry().right() - 1, 12);
        saveScreenshot(*window, brightness == ui::NasBrightness::dark ? QStringLiteral("music_cache_tiles_dark")
                                                                     : QStringLiteral("music_cache_tiles_light"));
    }
}

}  // namespace
}  // namespace nas::test
