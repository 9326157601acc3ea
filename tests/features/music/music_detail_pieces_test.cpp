// The pieces of the album, artist and playlist pages: page identities, the cover and its preview, the meta line,
// the folding introduction, the action button, the album rail, favouriting every track, and screenshots of the
// pieces together with the loading outline and the failure view.
#include "features/music/shell/detail/controller/music_detail_actions.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/detail/view/artist_album_rail.h"
#include "features/music/shell/detail/view/music_action_button.h"
#include "features/music/shell/detail/view/music_detail_cover.h"
#include "features/music/shell/detail/view/music_detail_page_pieces.h"
#include "features/music/shell/detail/view/music_detail_states.h"
#include "features/music/shell/detail/view/music_detail_texts.h"
#include "features/music/shell/sub_list/controller/music_sub_list_controller.h"
#include "music_fixture.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/paint/picture_chip.h"
#include "nas_ui/paint/text_label.h"
#include "nas_core/i18n.h"
#include "support/painted_text.h"
#include "support/run_task.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

namespace nas::test {
namespace {

using music::MusicDetailKind;
using music::MusicDetailTarget;

// Checks the parts that music detail pages are built from, starting with plain values and ending
// with whole painted pages. The tests at the top construct their targets, labels and buttons
// directly, and the chip test also loads each language before it paints. The tests on
// MusicDetailPiecesTest add widgets to the fixture's window, or fill its test library and read the
// requests that reach the server. Folding, loading and closing finish through the event loop, so
// those tests spin until a condition holds before they compare values.
TEST(MusicDetailTargetTest, AnAlbumIsItsNameAndArtist) {
    const MusicDetailTarget first{MusicDetailKind::album, QStringLiteral("Tidal Rooms"), QStringLiteral("Orla Fenwick"), 0};
    const MusicDetailTarget other{MusicDetailKind::album, QStringLiteral("Tidal Rooms"), QStringLiteral("Lanterna Vey"), 0};
    EXPECT_NE(first.pageId(), other.pageId());
    EXPECT_EQ(first.pageId(), MusicDetailTarget(first).pageId());
    EXPECT_EQ(first.pageId(), QStringLiteral("album-detail-album:Tidal Rooms|Orla Fenwick"));
    // With no artist text the id ends after the name, without the bar that separates the two parts
    // of an album id.
    EXPECT_EQ((MusicDetailTarget{MusicDetailKind::artist, QStringLiteral("Orla Fenwick"), {}, 0}).pageId(),
              QStringLiteral("artist-detail-artist:Orla Fenwick"));
    // A playlist is known by its number: 12 is in the id and the name Evening is not, so two
    // playlists of the same name keep separate pages.
    EXPECT_EQ((MusicDetailTarget{MusicDetailKind::playlist, QStringLiteral("Evening"), {}, 12}).pageId(),
              QStringLiteral("playlist-detail-playlist:12"));
}

TEST(MusicDetailTextsTest, BlankTextsShowNothingAndTheIntroductionFolds) {
    // Spaces alone count as blank. The line then hides itself and has no value label at all, so
    // valueLabel() must be checked for null before use.
    music::MusicMetaLine blank(QStringLiteral("流派"), QStringLiteral("   "));
    EXPECT_TRUE(blank.isHidden());
    EXPECT_FALSE(blank.valueLabel());
    music::MusicMetaLine shown(QStringLiteral("流派"), QStringLiteral(" Ambient "));
    ASSERT_TRUE(shown.valueLabel());
    EXPECT_EQ(shown.valueLabel()->text(), QStringLiteral("Ambient"));

    // A line break between spaces is blank too. The hidden section has no toggle button, so
    // toggleButton() can be null just as valueLabel() can.
    music::MusicIntroSection empty(QStringLiteral("简介"), QStringLiteral(" \n "), false, [] {});
    EXPECT_TRUE(empty.isHidden());
    EXPECT_FALSE(empty.toggleButton());

    // An empty year drops the separator along with it, leaving the track count alone. A year with
    // spaces around it is trimmed before it is joined to the count.
    EXPECT_EQ(music::artistAlbumSubtitle({QStringLiteral("Tidal Rooms"), {}, {}, 12}), QStringLiteral("12 首"));
    EXPECT_EQ(music::artistAlbumSubtitle({QStringLiteral("Tidal Rooms"), {}, QStringLiteral(" 2019 "), 12}), QStringLiteral("2019 · 12 首"));

    QFont font;
    font.setPixelSize(12);
    // The sentence has 44 characters, so 30 of them make 1320. Four lines of 300 px offer 1200 px
    // in all, less than one pixel for each character, so the text has to be cut whatever font the
    // machine supplies.
    const QString longText = QString(QStringLiteral("Waves fold over the harbour lights at dusk. ")).repeated(30);
    const QString folded = music::elidedToLines(longText, font, 300, 4);
    EXPECT_LT(folded.size(), longText.size());
    EXPECT_TRUE(folded.endsWith(QChar(0x2026)));
    // Text that fits comes back unchanged, with no ellipsis added.
    EXPECT_EQ(music::elidedToLines(QStringLiteral("short"), font, 300, 4), QStringLiteral("short"));
}

// A pill never cuts its word: at the width it asks for the label is written whole (an ellipsis measured to the pixel
// cut "Play all" to "Play …" there), and squeezed below it the pill shows its icon alone with the word as its tooltip.
TEST(MusicActionButtonTest, WritesItsWordWholeOrShowsTheIconWithTheWordAsItsTooltip) {
    for (const QString& label : {QStringLiteral("Play all"), QStringLiteral("Shuffle"), QStringLiteral("随机播放")}) {
        for (const bool squeezed : {false, true}) {
            QWidget holder;
            auto* button = new music::MusicActionButton(ui::NasIcon::shuffle, label, [] {}, music::MusicActionButton::Look::plain, false, &holder);
            // The icon-only pill in the next test asks for 46 px, so 60 px still holds the icon
            // but leaves only 14 px more, too little for any of these words. The other round uses
            // exactly the width the button asks for, where a rounding error would show first.
            button->resize(squeezed ? 60 : button->sizeHint().width(), 40);
            holder.resize(button->size());
            holder.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&holder));
            const QStringList shown = test::shownTexts(&holder);
            EXPECT_TRUE(test::cutTexts(&holder).isEmpty()) << label.toStdString() << ": " << test::cutTexts(&holder).join(u'|').toStdString();
            // The tooltip is there only while the word is not drawn; at full width it must be
            // empty, or it would repeat what the pill already says.
            EXPECT_EQ(button->toolTip(), squeezed ? label : QString()) << label.toStdString();
            // This holds in the squeezed round as well, where the pill itself shows only its icon.
            EXPECT_TRUE(shown.contains(label)) << label.toStdString() << ": " << shown.join(u'|').toStdString();
            EXPECT_EQ(button->accessibleName(), label);
        }
    }
}

TEST(MusicActionButtonTest, ABlankLabelShowsTheIconOnlyAndNoCallbackDisables) {
    music::MusicActionButton iconOnly(ui::NasIcon::download, QStringLiteral("  "), [] {}, music::MusicActionButton::Look::plain);
    // The width is 14 px on either side of an 18 px icon, 46 px in all, with nothing reserved for
    // the blank label.
    EXPECT_EQ(iconOnly.sizeHint(), QSize(2 * 14 + 18, 40));
    EXPECT_TRUE(iconOnly.isEnabled());
    // An empty callback is what disables the button; the empty lambda above counts as an action
    // and leaves it enabled. The final true makes the button take up spare width.
    music::MusicActionButton wide(ui::NasIcon::playArrow, QStringLiteral("播放全部"), {}, music::MusicActionButton::Look::filled, true);
    EXPECT_FALSE(wide.isEnabled());
    EXPECT_EQ(wide.sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
}

// The album type chip's words, in either language, stand well inside its outline: the line they are drawn on (a
// Chinese one, in a fallback font, taller than the Latin face's) has 4 px of the chip above and below it and 8 px
// beside it, so that what lies just around the words is the chip and not its outline.
TEST(MusicAlbumTypeChipTest, TheWordsStandWellInsideTheOutlineInEitherLanguage) {
    for (const bool chinese : {true, false}) {
        SCOPED_TRACE(chinese ? "zh-CN" : "en-US");
        // The loader has to be in place before load() runs, and runTask finishes the load before
        // the chip is made, so the chip finds its words in the right language.
        I18n::instance().setLoader(loadLocaleAsset);
        runTask(I18n::instance().load(chinese ? QStringLiteral("zh-CN") : QStringLiteral("en-US")));
        const std::unique_ptr<QWidget> chip(music::makeMusicAlbumTypeChip(12));
        // The chip is rendered into a recorder of its own size, which keeps the texts that were
        // drawn. No window has to be shown for this.
        PaintedTextRecorder painted(chip->size());
        chip->render(&painted);
        ASSERT_EQ(painted.texts().size(), 1);
        // Confirms that the language really took effect; otherwise both rounds could measure the
        // same words and still pass.
        ASSERT_EQ(test::holdsChinese(painted.texts().front()), chinese);
        const QSizeF words = ui::drawnTextSize(painted.texts().front(), chip->font());
        // The margins count on both sides: words 17 px high need a chip of at least 25 px, and
        // words 40 px wide need one of at least 56 px.
        EXPECT_GE(chip->height(), words.height() + 2 * 4);
        EXPECT_GE(chip->width(), words.width() + 2 * 8);
    }
    // The I18n instance is shared by the whole process, so a language left loaded here would carry
    // over into later tests.
    I18n::instance().reset();
}

class MusicDetailPiecesTest : public MusicWindowTest {};

TEST_F(MusicDetailPiecesTest, TheIntroductionEasesBetweenFourLinesAndAllOfItsText) {
    bool open = false;
    // Declared before it is assigned because the callback below captures the pointer by reference.
    // It is set by the time a click can run the callback.
    music::MusicIntroSection* intro = nullptr;
    // The section does not flip itself on a click. The callback holds the open state and passes it
    // back through setExpanded, as an owning page has to do.
    intro = new music::MusicIntroSection(QStringLiteral("简介"), QString(QStringLiteral("The tide turns slowly along the quay. ")).repeated(20), false,
                                         [&] { intro->setExpanded(open = !open); });
    auto* column = new QWidget;
    auto* rows = new QVBoxLayout(column);
    rows->addWidget(intro);
    // The stretch takes the spare height of the column, so the section is not pulled taller than
    // its content.
    rows->addStretch(1);
    window->layout()->addWidget(column);
    // Four lines 1.7 times the 12 px font apart, once the section has its width.
    ASSERT_TRUE(spinUntil([&] { return std::abs(intro->body()->height() - 4 * 12 * 1.7) <= 2; })) << intro->body()->height();
    // Four lines come to 81.6 px, so the wait above accepts whole heights from 80 to 83. The
    // height actually reached is kept, because folding again must return to exactly that value.
    const int folded = intro->body()->height();
    intro->toggleButton()->click();
    // The height passes the folded one early in the movement, so that alone would not show the
    // end. Waiting for the maximum height to be unlimited as well makes sure no cap from the
    // animation is left on the text.
    ASSERT_TRUE(spinUntil([&] { return intro->body()->maximumHeight() == QWIDGETSIZE_MAX && intro->body()->height() > folded; }));
    intro->toggleButton()->click();
    ASSERT_TRUE(spinUntil([&] { return intro->body()->maximumHeight() == QWIDGETSIZE_MAX && intro->body()->height() == folded; }));
}

TEST_F(MusicDetailPiecesTest, TheCoverAsksForTwiceItsSizeAndOnlyARealCoverOpensThePreview) {
    // A path of spaces counts as no cover: no address is built, the cursor stays an arrow and
    // openPreview() returns null.
    auto* blank = new music::MusicDetailCover(QStringLiteral("  "), 132, 12, false);
    auto* real = new music::MusicDetailCover(QStringLiteral("/music/Night Drive/01.mp3"), 200, 12, true);
    window->layout()->addWidget(blank);
    window->layout()->addWidget(real);
    EXPECT_TRUE(blank->url().isEmpty());
    EXPECT_EQ(blank->cursor().shape(), Qt::ArrowCursor);
    EXPECT_FALSE(blank->openPreview());
    // The requested picture is twice the 200 px the cover measures, hence 400.
    EXPECT_TRUE(real->url().contains(QStringLiteral("size=400")));
    // The last constructor argument makes the cover round: the radius becomes half of 200, and the
    // 12 passed in is not used.
    EXPECT_DOUBLE_EQ(real->radius(), 100);
    EXPECT_EQ(real->cursor().shape(), Qt::PointingHandCursor);

    // The cast is unchecked and relies on openPreview() returning a MusicCoverPreview. A null
    // result stays null through it and is caught on the next line.
    auto* preview = static_cast<music::MusicCoverPreview*>(real->openPreview());
    ASSERT_TRUE(preview);
    const QRectF box = preview->imageBox();
    // The picture stays at least 48 px narrower than the window and never exceeds 720 px: a window
    // 1000 px wide would allow 952, so 720 applies, while one of 600 px gives 552.
    EXPECT_LE(box.width(), std::min(window->width() - 48.0, 720.0));
    EXPECT_LE(box.height(), window->height() - 96.0);
    // Ten steps of 1.25 would multiply to about 9.3, so landing exactly on kMaxZoom shows that the
    // zoom is held at its limit.
    for (int i = 0; i < 10; ++i) preview->zoomBy(1.25);
    EXPECT_DOUBLE_EQ(preview->zoom(), music::MusicCoverPreview::kMaxZoom);
    // The click may lead to the preview being deleted while events are processed. QPointer turns
    // null when that happens, whereas the raw pointer could not be asked afterwards.
    QPointer<QWidget> alive(preview);
    QTest::mouseClick(preview, Qt::LeftButton, {}, preview->rect().center());
    EXPECT_TRUE(spinUntil([&] { return alive.isNull() || !alive->isVisible(); }));  // closed, deleted later
}

TEST_F(MusicDetailPiecesTest, FavouritingAllMarksEveryTrackOrClearsThemAll) {
    struct Case {
        const char* name;
        std::function<void(testserver::MusicCompatLibrary&)> prepare;
        bool expectRequest;
        bool expectAll;
    } cases[] = {
        {"mixed: every track becomes a favourite",
         [](auto& lib) {
             // Existing favourites are cleared first so that exactly one track is marked, which
             // makes the list mixed.
             lib.favorites.clear();
             lib.favorites.insert(lib.tracks[1].id);
         },
         true, true},
        {"all favourites: all are cleared",
         [](auto& lib) {
             for (const auto& t : lib.tracks)
                 if (t.id > 0) lib.favorites.insert(t.id);
         },
         true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        withLibrary(c.prepare);
        // MusicDetailActions reaches its tracks through trackList(). The pointer starts null so
        // that the calls below first run as on a page whose list does not exist yet.
        struct Page : music::MusicDetailActions {
            music::MusicSubListController* list = nullptr;
            music::MusicSubListController* trackList() const override { return list; }
        } page;
        EXPECT_TRUE(page.isEmpty());
        runTask(page.toggleFavoriteAll());  // no track list yet: nothing
        music::MusicSubListController list(music::MusicSubListSortBy::filename, QStringLiteral("album"), QStringLiteral("Strings in Autumn"));
        // onInit() starts the load and the rows arrive later, so they are read only once loading()
        // is false.
        list.onInit();
        ASSERT_TRUE(spinUntil([&] { return !list.loading(); }));
        // A mixed list needs at least one marked and one unmarked row; with fewer than two the
        // first case would mean nothing.
        ASSERT_GE(list.rows().size(), 2u);
        page.list = &list;
        // Forgets the requests made while loading, so that the count below covers the toggle
        // alone.
        server.clearRequests();
        runTask(page.toggleFavoriteAll());
        // The whole list goes out in one batch request, not one request per track.
        EXPECT_EQ(requestsTo("/favorite/batch").size(), c.expectRequest ? 1u : 0u);
        // The rows are read straight after the task without another wait, so they must already
        // carry the new state when toggleFavoriteAll() finishes.
        for (const auto& row : list.rows()) EXPECT_EQ(row.isFavorite, c.expectAll) << row.id;
        // One unmarked track is enough for the toggle to mark them all; it clears only when every
        // row is already a favourite.
        EXPECT_EQ(page.allFavorited(), c.expectAll);
    }
}

TEST_F(MusicDetailPiecesTest, ScreenshotsOfThePieces) {
    for (ui::NasBrightness brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        auto* top = new QHBoxLayout;
        top->addWidget(new music::MusicDetailCover(QString(), 160, 16, false));
        auto* facts = new QVBoxLayout;
        facts->addWidget(new music::MusicMetaLine(QStringLiteral("歌手"), QStringLiteral("Orla Fenwick")));
        facts->addWidget(new music::MusicMetaLine(QStringLiteral("流派"), QStringLiteral("Ambient")));
        // The empty value makes this row hide itself, so the picture shows the facts without it.
        facts->addWidget(new music::MusicMetaLine(QStringLiteral("发行"), QString()));
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(new music::MusicActionButton(ui::NasIcon::playArrow, QStringLiteral("播放全部"), [] {},
                                                        music::MusicActionButton::Look::filled, true));
        buttons->addWidget(new music::MusicActionButton(ui::NasIcon::shuffle, QStringLiteral("随机播放"), [] {},
                                                        music::MusicActionButton::Look::plain));
        buttons->addWidget(new music::MusicActionButton(ui::NasIcon::favorite, QStringLiteral("收藏"), [] {},
                                                        music::MusicActionButton::Look::tonal));
        // Without a callback this button is drawn in its disabled look beside the three enabled
        // ones.
        buttons->addWidget(new music::MusicActionButton(ui::NasIcon::download, QStringLiteral("下载全部"), {},
                                                        music::MusicActionButton::Look::plain));
        facts->addStretch(1);
        facts->addLayout(buttons);
        top->addLayout(facts, 1);
        column->addLayout(top);
        column->addWidget(new music::MusicIntroSection(
            QStringLiteral("简介"), QString(QStringLiteral("Recorded over one winter in a harbour town, the album follows the tide. ")).repeated(8),
            false, [] {}));
        std::vector<music::ArtistAlbumItem> albums;
        // Years alternate so that both forms of the subtitle appear: the first album has no year
        // and 8 tracks, the second has 2019 and 9 tracks.
        for (int i = 0; i < 6; ++i) albums.push_back({QStringLiteral("Tidal Rooms %1").arg(i + 1), {}, i % 2 ? QStringLiteral("2019") : QString(), 8 + i});
        column->addWidget(new music::ArtistAlbumRail(albums, [](const music::ArtistAlbumItem&) {}));
        auto* states = new QHBoxLayout;
        auto* skeleton = new music::MusicDetailSkeleton(false);
        skeleton->setMinimumHeight(300);
        states->addWidget(skeleton, 1);
        // Equal stretch gives the loading outline and the failure view the same share of the row.
        states->addWidget(new music::MusicDetailErrorView(QStringLiteral("加载失败"), [] {}), 1);
        column->addLayout(states, 1);
        auto host = hostPage(page, brightness, QSize(1000, 900));
        saveScreenshot(*host, brightness == ui::NasBrightness::dark ? QStringLiteral("music_detail_pieces_dark")
                                                                   : QStringLiteral("music_detail_pieces_light"));
        // The other form of the outline gets a host of its own, and each brightness has its own
        // file name, so no picture overwrites another.
        auto wideSkeleton = hostPage(new music::MusicDetailSkeleton(true), brightness, QSize(1000, 420));
        saveScreenshot(*wideSkeleton, brightness == ui::NasBrightness::dark ? QStringLiteral("music_detail_skeleton_wide_dark")
                                                                           : QStringLiteral("music_detail_skeleton_wide_light"));
    }
}

}  // namespace
}  // namespace nas::test
