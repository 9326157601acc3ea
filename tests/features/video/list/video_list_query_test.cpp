// The list request's parameters and the watch fractions, as pure functions.
#include "features/video/list/video_list_query.h"
#include "nas_core/api/models/video_state.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// Tests the pure functions behind the list request without a server or a view. videoListOptions()
// turns a scope, a query and a cursor into optional text parameters, and the tests compare these
// one by one; the others cover the filter's active() state, the watch fractions and the table of
// sorts. This helper wraps a literal as an optional, so that it compares directly with such a
// parameter.
std::optional<QString> text(const char* value) { return QString::fromUtf8(value); }

TEST(VideoListQuery, EmptyValuesAreLeftOutAndTheSortIsAlwaysSent) {
    const VideoListOptions plain = videoListOptions({}, {}, std::nullopt);
    EXPECT_EQ(plain.sortBy, text("name"));
    EXPECT_EQ(plain.sortOrder, text("asc"));
    // Goes through pointers to the optionals so one loop can check that each of them is unset, not
    // merely an empty text.
    for (const auto* absent : {&plain.q, &plain.years, &plain.genres, &plain.regions, &plain.actor, &plain.director,
                               &plain.watched, &plain.scraped, &plain.resolution, &plain.jpTag, &plain.sourceId, &plain.cursor})
        EXPECT_FALSE(*absent);
}

TEST(VideoListQuery, EveryChoiceBecomesItsParameter) {
    VideoListQuery query;
    query.text = QStringLiteral("harbor");
    query.sortBy = QStringLiteral("year");
    query.sortOrder = QStringLiteral("desc");
    // The year "0" is an ordinary choice and must not be dropped as if it were empty.
    query.filter.years = {QStringLiteral("2021"), QStringLiteral("0"), QStringLiteral("1999")};
    // The names are joined with commas just as they are; the ampersand and the spaces in "Sci-Fi &
    // Fantasy" are not escaped at this stage.
    query.filter.genres = {QStringLiteral("剧情"), QStringLiteral("Sci-Fi & Fantasy")};
    query.filter.regions = {QStringLiteral("美国"), QStringLiteral("USA")};
    // False is a choice of its own and is sent as "false"; only an unset value leaves the
    // parameter out.
    query.filter.watched = false;
    query.filter.scraped = true;
    query.filter.resolution = QStringLiteral("4k");
    query.filter.jpTag = QStringLiteral("ltx");
    query.filter.sourceId = QStringLiteral("src-2");
    const VideoListScope scope{.libraryId = text("lib-1"), .actor = text("Mira Fenwick"), .director = std::nullopt};
    const VideoListOptions o = videoListOptions(scope, query, text("48"));
    EXPECT_EQ(o.q, text("harbor"));
    EXPECT_EQ(o.sortBy, text("year"));
    EXPECT_EQ(o.sortOrder, text("desc"));
    EXPECT_EQ(o.years, text("2021,0,1999")) << "the order of choosing is kept";
    EXPECT_EQ(o.genres, QStringLiteral("剧情,Sci-Fi & Fantasy"));
    EXPECT_EQ(o.regions, QStringLiteral("美国,USA"));
    EXPECT_EQ(o.actor, text("Mira Fenwick"));
    EXPECT_FALSE(o.director);
    EXPECT_EQ(o.watched, text("false"));
    EXPECT_EQ(o.scraped, text("true"));
    EXPECT_EQ(o.resolution, text("4k"));
    EXPECT_EQ(o.jpTag, text("ltx"));
    EXPECT_EQ(o.sourceId, text("src-2"));
    EXPECT_EQ(o.cursor, text("48"));
}

TEST(VideoListQuery, TheFilterIsActiveWhenAnyPartIsSet) {
    EXPECT_FALSE(VideoListFilter{}.active());
    // Each setter touches one part alone, so a part that active() forgets fails under its own
    // index. Watched and scraped are set to false on purpose, since false filters as well.
    const std::vector<std::function<void(VideoListFilter&)>> setters{
        [](VideoListFilter& f) { f.years = {QStringLiteral("0")}; },
        [](VideoListFilter& f) { f.genres = {QStringLiteral("Drama")}; },
        [](VideoListFilter& f) { f.regions = {QStringLiteral("USA")}; },
        [](VideoListFilter& f) { f.watched = false; },
        [](VideoListFilter& f) { f.scraped = false; },
        [](VideoListFilter& f) { f.resolution = QStringLiteral("1080"); },
        [](VideoListFilter& f) { f.jpTag = QStringLiteral("cracked"); },
        [](VideoListFilter& f) { f.sourceId = QStringLiteral("s"); },
    };
    for (size_t i = 0; i < setters.size(); ++i) {
        VideoListFilter filter;
        setters[i](filter);
        EXPECT_TRUE(filter.active()) << i;
    }
}

TEST(VideoListQuery, WatchFractionsKeepOnlyStartedItemsAndClampToOne) {
    auto entry = [](const char* id, qint64 percent) {
        VideoProgressItem item;
        item.itemId = QString::fromUtf8(id);
        item.percent = percent;
        return item;
    };
    // 35 percent becomes 0.35, while 100 and 130 both end at 1.0. The entries at 0 and −4 get no
    // fraction at all, which leaves three of the five.
    const auto fractions = videoWatchFractions({entry("a", 35), entry("b", 0), entry("c", -4), entry("d", 100), entry("e", 130)});
    EXPECT_EQ(fractions.size(), 3);
    EXPECT_DOUBLE_EQ(fractions.value(QStringLiteral("a")), 0.35);
    EXPECT_DOUBLE_EQ(fractions.value(QStringLiteral("d")), 1.0);
    EXPECT_DOUBLE_EQ(fractions.value(QStringLiteral("e")), 1.0);
    EXPECT_FALSE(fractions.contains(QStringLiteral("b")));
    EXPECT_FALSE(fractions.contains(QStringLiteral("c")));
}

// Spot checks of the first, fifth and last entries, so moving a sort within the table can fail
// here even when the count stays nine.
TEST(VideoListQuery, NineSortsInTheirOrder) {
    const auto choices = videoSortChoices();
    ASSERT_EQ(choices.size(), 9u);
    EXPECT_STREQ(choices.front().labelKey, "video.list.sort.nameAsc");
    EXPECT_STREQ(choices[4].sortBy, "viewTime");
    EXPECT_STREQ(choices.back().sortOrder, "asc");
}

}  // namespace
}  // namespace nas
