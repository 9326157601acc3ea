// The shared rules and controls of the music lists: row display rules, the kept sort choice, the card grid's
// columns and the paged footer.
#include "features/music/shell/common/music_list_rules.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/compat/cache_manager.h"
#include "features/music/shell/compat/music_text_table.h"
#include "support/page_fixture.h"

#include <QTest>

namespace nas::test {
namespace {

using music::MusicCardGridLayout;
using music::MusicItemLogic;
using music::MusicPagedListFooter;

// The cases together show the rule: the id must be above zero, the row must not come from a file,
// and the show type must not be file_browser. The last is matched after trimming and without
// regard to case, so " File_Browser " is refused while "series" passes.
TEST(MusicListRulesTest, IndexActionsNeedAnIndexEntry) {
    struct Case {
        qint64 id;
        bool fromFile;
        const char* showType;
        bool expected;
    } cases[] = {{5, false, "", true},   {0, false, "", false},   {-2, false, "", false},
                 {5, true, "", false},   {5, false, " File_Browser ", false}, {5, false, "series", true}};
    for (const auto& c : cases) {
        music::MusicListItem row;
        row.id = c.id;
        row.isFromFile = c.fromFile;
        row.showType = QString::fromUtf8(c.showType);
        EXPECT_EQ(MusicItemLogic::canShowIndexActions(row), c.expected) << c.id << c.fromFile << c.showType;
    }
    // The subtitle is the artist's name with the outer spaces cut off. A series row gets an empty
    // subtitle although its artist is still set.
    music::MusicListItem song;
    song.artist = QStringLiteral("  Moss Tidewell ");
    EXPECT_EQ(MusicItemLogic::displaySubtitleText(song), QStringLiteral("Moss Tidewell"));
    song.showType = QStringLiteral("series");
    EXPECT_EQ(MusicItemLogic::displaySubtitleText(song), QString());
}

TEST(MusicListRulesTest, TheSortChoiceFallsBackForUnknownValues) {
    auto& cache = music::CacheManager::instance();
    // The cache is one shared instance, so it is emptied here and again at the end. Without this a
    // sort choice could pass from one test to another.
    cache.clear();
    const auto& pref = music::SortPreference::playLists();
    EXPECT_TRUE(pref.read().sameAs({QStringLiteral("create_time"), QStringLiteral("desc")}));
    pref.write({QStringLiteral("name"), QStringLiteral("asc")});
    EXPECT_TRUE(pref.read().sameAs({QStringLiteral("name"), QStringLiteral("asc")}));
    // These lines store the raw keys past write(), as a stale or damaged cache would hold them.
    // Both values are replaced together, so the expected result is the whole default pair and not
    // a mix of stored and default parts.
    cache.setString(QStringLiteral("music_playlist_sort_field"), QStringLiteral("title"));
    cache.setString(QStringLiteral("music_playlist_sort_order"), QStringLiteral("ASC"));
    EXPECT_TRUE(pref.read().sameAs({QStringLiteral("create_time"), QStringLiteral("desc")}));
    EXPECT_FALSE((music::SortValues{"name", "asc"}.sameAs({"name", "desc"})));
    cache.clear();
}

// The step to two columns lies between 404 and 405 pixels in the wide form, and between 749 and
// 750 in the compact one. A width of 0 still gives one column, so a caller can divide by the
// count.
TEST(MusicListRulesTest, CardGridColumnsKeepCardsAtMost380Wide) {
    struct Case {
        int width;
        bool compact;
        int columns;
    } cases[] = {{749, true, 1}, {750, true, 2}, {749, false, 2}, {404, false, 1}, {405, false, 2}, {1200, false, 4}, {0, false, 1}};
    for (const auto& c : cases) {
        EXPECT_EQ(MusicCardGridLayout::columnsFor(c.width, c.compact), c.columns) << c.width << c.compact;
        const QSize card = MusicCardGridLayout::cardSize(c.width, c.compact);
        // Below 750 a compact grid has a single column that takes the width it gets, so its card
        // may be wider than 380 and the limit is not checked.
        if (!c.compact || c.width >= 750) {
            EXPECT_LE(card.width(), 380) << c.width;
        }
        // Cards keep a width to height ratio of 1.8. The tolerance of 1.8 in width equals one
        // pixel of height, which leaves room for rounding.
        EXPECT_NEAR(card.height() * 1.8, card.width(), 1.8) << c.width;
    }
}

class MusicListControlsTest : public SignedInPageTest {};

TEST_F(MusicListControlsTest, TheFooterShowsOneStateAtATime) {
    using Shown = MusicPagedListFooter::Shown;
    // Loading wins over the other flags, and then a list without more shows the end text. The
    // button choice counts only when more songs exist: false hides the button, while an unset
    // value acts like true.
    struct Case {
        bool loading;
        bool hasMore;
        std::optional<bool> showButton;
        Shown expected;
    } cases[] = {{true, true, std::nullopt, Shown::spinner},     {true, false, false, Shown::spinner},
                 {false, false, std::nullopt, Shown::noMore},    {false, true, false, Shown::nothing},
                 {false, true, std::nullopt, Shown::loadMore},   {false, true, true, Shown::loadMore}};
    for (const auto& c : cases) EXPECT_EQ(MusicPagedListFooter::shownFor(c.loading, c.hasMore, c.showButton), c.expected);

    // The footer's callback holds a reference to this counter, so the counter is declared before
    // the page and outlives it.
    int asked = 0;
    auto page = hostPage(new MusicPagedListFooter(music::textOf("no_more"), music::textOf("load_more"), [&] { ++asked; }),
                                           ui::NasBrightness::light, QSize(400, 120));
    auto* footer = page->findChild<MusicPagedListFooter*>();
    ASSERT_TRUE(footer);
    // The first flag is loading and the second is whether more exist. With no button choice given,
    // this pair leads to the load more state.
    footer->setFlags(false, true);
    auto* button = footer->findChild<QWidget*>(QStringLiteral("musicFooterLoadMore"));
    ASSERT_TRUE(button);
    EXPECT_TRUE(button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
    footer->setFlags(false, false);
    EXPECT_FALSE(button->isVisible());
    EXPECT_TRUE(footer->findChild<QWidget*>(QStringLiteral("musicFooterNoMore"))->isVisible());
}

}  // namespace
}  // namespace nas::test
