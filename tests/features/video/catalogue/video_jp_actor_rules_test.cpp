// Reading performer records, the performer list's filters and sorts, and the grid sizes.
#include "features/video/jp/video_jp_actor_rules.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Performer records arrive with loosely typed fields, so _int, _str and the record readers built
// for them have to give a usable value for a wrong type instead of throwing.
TEST(VideoJpActorRules, ReadersNeverFailOnLooselyTypedValues) {
    const struct {
        Json value;
        qint64 whole;
    } ints[] = {{12.9, 12}, {-12.9, -12}, {" 7 ", 7}, {"12", 12}, {"12.5", 0}, {true, 0}, {nullptr, 0}, {Json::array(), 0}, {1e300, INT64_MAX}};
    // Fractions are cut towards zero (-12.9 gives -12), and a number beyond the qint64 range is
    // clamped, so 1e300 gives INT64_MAX. A string counts when its trimmed text is a whole number:
    // " 7 " gives 7, but "12.5" gives 0, unlike the number 12.5. Booleans, null and arrays give 0.
    for (const auto& c : ints) EXPECT_EQ(_int(c.value), c.whole) << c.value.dump();
    EXPECT_EQ(_str(nullptr), "");
    EXPECT_EQ(_str(3), "3");
    EXPECT_EQ(_str("Rin"), "Rin");

    // Sizes that are zero, negative or missing are left out together with their separator, so a
    // waist of 0 gives two parts and not three.
    EXPECT_EQ(jpMeasurements(Json{{"bust", 85}, {"waist", 0}, {"hip", "88"}}), "85 / 88");
    // A null "hip" counts as absent, which lets "hips" fill the last place.
    EXPECT_EQ(jpMeasurements(Json{{"bust", 85}, {"hip", nullptr}, {"hips", 90}}), "85 / 90");
    EXPECT_EQ(jpMeasurements(Json{{"waist", -1}}), "");
    EXPECT_EQ(jpWorksCount(Json{{"items", 12}}), 12);
    // A "count" of 0 is a real answer and hides "items". The fallback is taken when "count" is
    // missing or null.
    EXPECT_EQ(jpWorksCount(Json{{"count", 0}, {"items", 12}}), 0);
    EXPECT_EQ(jpWorksCount(Json{{"count", nullptr}, {"items", "12"}}), 12);

    EXPECT_FALSE(_coverItemOf(Json{{"coverItem", Json{{"id", 5}}}})) << "an unreadable cover item shows the avatar";
    EXPECT_FALSE(_coverItemOf(Json{{"coverItem", "m1"}}));
}

// The extra fields are merged last, so a "name" inside them would replace the first argument.
Json actor(const char* name, Json more = Json::object()) {
    Json a{{"name", name}};
    a.update(more);
    return a;
}

// _visibleActors gives indexes into actors(), not records, so each one is looked up in the
// unsorted list.
std::vector<std::string> namesOf(VideoJpActorList& list) {
    std::vector<std::string> names;
    for (size_t i : list._visibleActors()) names.push_back(list.actors()[i]["name"]);
    return names;
}

TEST(VideoJpActorRules, TheSortsOrderAsTheirKeysSay) {
    VideoJpActorList list;
    // The last entry is a plain string and is dropped while reading, which leaves five performers.
    // Fields that a record lacks count as 0 or false in the sorts below.
    list.setAnswer(Json{{"items", Json::array({
                            actor("Bo", {{"hot", 5}, {"count", 3}}),
                            actor("Al", {{"favorite", true}, {"latestCreateTime", 10}}),
                            actor("Cy", {{"unwatchedCount", "3"}, {"hot", 9}, {"items", 40}}),
                            actor("Ab", {{"favorite", true}, {"latestCreateTime", 10}}),
                            actor("Di", {{"unwatchedCount", 0.5}, {"latestCreateTime", 99}, {"favorite", "true"}}),
                            "not a performer",
                        })}});
    ASSERT_EQ(list.actors().size(), 5u);
    const struct {
        const char* sort;
        std::vector<std::string> order;
    } cases[] = {
        {"smart", {"Ab", "Al", "Cy", "Di", "Bo"}},
        {"whatever", {"Ab", "Al", "Cy", "Di", "Bo"}},
        {"name", {"Ab", "Al", "Bo", "Cy", "Di"}},
        {"hot", {"Cy", "Bo", "Al", "Ab", "Di"}},
        {"count", {"Cy", "Bo", "Al", "Ab", "Di"}},
        {"unwatched", {"Cy", "Bo", "Al", "Ab", "Di"}},
    };
    // In "smart", Ab and Al lead as favorites and their equal times are settled by name. Cy
    // follows with 3 unwatched. Di's "true" is a string and its 0.5 is cut to 0, so it is neither
    // a favorite nor unwatched. An unknown sort name gives the same order. In the number sorts,
    // ties keep the order of the answer: "hot" gives Cy 9, Bo 5, then Al, Ab and Di, while "count"
    // takes Cy's 40 from "items".
    for (const auto& c : cases) {
        list.sortBy = QString::fromLatin1(c.sort);
        EXPECT_EQ(namesOf(list), c.order) << c.sort;
    }
}

TEST(VideoJpActorRules, FiltersWorkOnTheClientAndTheViewIsKeptUnderItsKey) {
    VideoJpActorList list;
    list.setAnswer(Json{{"items", Json::array({actor("xabcx", {{"unwatchedCount", "3"}}), actor("Rin", {{"favorite", true}}),
                                                actor("Mio", {{"unwatchedCount", 0.5}})})}});
    list.sortBy = QStringLiteral("name");
    // The query is trimmed and matched without regard to case anywhere in the name, so it finds
    // the middle of "xabcx".
    list.query = QStringLiteral("  AbC ");
    EXPECT_EQ(namesOf(list), std::vector<std::string>{"xabcx"});
    list.query.clear();
    list.unwatchedOnly = true;
    // Mio's 0.5 is cut to 0 unwatched, so the filter hides that record, while the string "3"
    // passes.
    EXPECT_EQ(namesOf(list), std::vector<std::string>{"xabcx"});
    list.unwatchedOnly = false;
    list.favoritesOnly = true;
    EXPECT_EQ(namesOf(list), std::vector<std::string>{"Rin"});
    list.favoritesOnly = false;

    const auto* first = &list._visibleActors();
    // A copy is needed beside the pointer: comparing the kept view with itself would not notice
    // that its contents had changed.
    const auto before = *first;
    list.actors()[2]["name"] = "Aya";  // changed in place without a new revision: the kept view stays
    EXPECT_EQ(&list._visibleActors(), first);
    EXPECT_EQ(list._visibleActors(), before);
    list.bumpRevision();
    EXPECT_EQ(list.actors()[list._visibleActors()[0]]["name"], "Aya");

    Json many = Json::array();
    for (int i = 0; i < 700; ++i) many.push_back(actor("P", {{"hot", i}}));
    list.setAnswer(Json{{"items", many}});
    EXPECT_EQ(list.actors().size(), 500u) << "at most 500 performers are kept";
}

TEST(VideoJpActorRules, GridsFollowTheWidthAndTheArtKind) {
    const struct {
        double width;
        bool fanart;
        bool works;
        int columns;
        double cell;
        double row;
    } cases[] = {
        {599, false, false, 4, (599 - 60) / 4.0, (599 - 60) / 4.0 * 1.5 + 64},
        {600, true, false, 1, 576, 576 / 1.5 + 64},
        {1000, false, false, 5, 185.6, 342.4},
        {1000, false, true, 5, 185.6, 322.4},
        {500, true, true, 2, 232, 232 / 1.5 + 44},
        {10, false, false, 1, -14, -14 * 1.5 + 64},
    };
    // The six rows share one formula: cell = (width - 24 - 12 * (columns - 1)) / columns. For 1000
    // and 5 columns that is (1000 - 24 - 48) / 5 = 185.6. Upright art is 1.5 times as high as wide
    // and fanart is 1.5 times as wide as high. Performers add 64 below the art and works add 44,
    // so 185.6 gives 342.4 or 322.4. The width is not clamped: 10 still gives one column, with a
    // cell of 10 - 24 = -14.
    for (const auto& c : cases) {
        const JpGridGeometry grid = c.works ? jpWorksGrid(c.width, c.fanart) : jpActorGrid(c.width, c.fanart);
        EXPECT_EQ(grid.columns, c.columns) << c.width;
        EXPECT_NEAR(grid.cellWidth, c.cell, 1e-9) << c.width;
        EXPECT_NEAR(grid.rowHeight, c.row, 1e-9) << c.width;
    }
}

}  // namespace
}  // namespace nas::test
