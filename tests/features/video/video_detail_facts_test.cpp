// What the detail page derives from an item: people, avatars, person lines, episode order and media facts.
#include "features/video/detail/video_detail_facts.h"
#include "nas_core/api/models/video_items.h"
#include "video_test_messages.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// Builds small VideoItem values by hand and compares what the detail helpers derive from them,
// with no page, window or server involved. withPeople supplies the items for the two tests about
// names; the others fill single fields or parse JSON on the spot. The tests on names, avatars,
// second lines and sorting share no state. Those that check translated text go through the one
// I18n instance, so they load their messages before the first check and reset the instance at the
// end.
VideoItem withPeople(std::vector<QString> directors, std::vector<QString> actors) {
    VideoItem item;
    item.id = QStringLiteral("v1");
    item.directors = LazyList<QString>::of(directors);
    item.actors = LazyList<QString>::of(actors);
    return item;
}

// Names are cleaned first and tested for emptiness afterwards, so an entry that holds nothing but
// a link disappears just like one made of spaces.
TEST(VideoDetailFacts, PeopleAreCleanedDirectorsFirstAndEmptyNamesDropped) {
    const VideoItem item = withPeople({QStringLiteral(" Ada Fenwick ")},
                                      {QStringLiteral("https://people.example/x Bo Lindqvar 12345"),
                                       QStringLiteral("http://only.example/link"), QStringLiteral("Cai 12"),
                                       QStringLiteral("   ")});
    // The first actor loses both the link and the trailing 12345 and ends as "Bo Lindqvar", while
    // "Cai 12" keeps its short number. Four actors go in and two come out, after the director.
    const std::vector<VideoPerson> expected = {{"director", "Ada Fenwick"}, {"actor", "Bo Lindqvar"}, {"actor", "Cai 12"}};
    EXPECT_EQ(videoPeopleOf(item), expected);

    VideoItem odd = item;
    // A number in the stored list is skipped, not turned into the name "3", and the valid name
    // after it is still read.
    odd.actors = LazyList<QString>::fromJson(Json::parse(R"([3, "Dee Marrow"])"));
    EXPECT_EQ(videoPeopleOf(odd), (std::vector<VideoPerson>{{"director", "Ada Fenwick"}, {"actor", "Dee Marrow"}}));

    std::vector<QString> many;
    // With the director this makes 61 names, more than one avatar request may carry.
    for (int i = 0; i < 60; ++i) many.push_back(QStringLiteral("Actor %1").arg(i));
    const QStringList names = videoAvatarQueryNames(withPeople({QStringLiteral("Ada Fenwick")}, many));
    ASSERT_EQ(names.size(), kMaxAvatarQueryNames);
    EXPECT_EQ(names.front(), "Ada Fenwick");
    // The director takes the first place, which leaves 47 of the 48 for actors: "Actor 0" to
    // "Actor 46". The cut falls on the end of the list, so directors are kept before actors.
    EXPECT_EQ(names.back(), "Actor 46");
}

// Unlike videoPeopleOf, the avatar query uses the same cleaning but drops nothing: a name that
// cleans to nothing stays as an empty string and a repeated name stays twice. The list therefore
// has one entry for each director and actor, in order, until the limit cuts it.
TEST(VideoDetailFacts, TheAvatarRequestKeepsEmptyAndRepeatedNamesWithinItsLimit) {
    struct Case {
        std::vector<QString> directors, actors;
        QStringList names;
    };
    const Case cases[] = {
        {{QStringLiteral("Ada Fenwick")}, {QStringLiteral("  "), QStringLiteral("Ada Fenwick"), QStringLiteral("Bo Lindqvar https://x.example/p 12345")},
         {"Ada Fenwick", "", "Ada Fenwick", "Bo Lindqvar"}},
        {{}, {}, {}},
        {{QStringLiteral("http://only.example/link")}, {}, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(videoAvatarQueryNames(withPeople(c.directors, c.actors)), c.names);
    // Blank names count towards the 48.
    std::vector<QString> blanks(50, QStringLiteral(" "));
    // One director and 50 blanks make 51 names. If blanks were removed before the cut, a single
    // name would be left instead of 48.
    const QStringList names = videoAvatarQueryNames(withPeople({QStringLiteral("Ada Fenwick")}, blanks));
    ASSERT_EQ(names.size(), kMaxAvatarQueryNames);
    EXPECT_EQ(names.front(), "Ada Fenwick");
    EXPECT_EQ(names.back(), "");
}

TEST(VideoDetailFacts, AvatarsOnlyFromWebAddresses) {
    struct Case {
        const char* info;
        std::optional<QString> url;
    };
    for (const Case& c : {Case{R"({"avatarUrl":"http://127.0.0.1:9/a.jpg"})", QStringLiteral("http://127.0.0.1:9/a.jpg")},
                          Case{R"({"avatarUrl":" HTTPS://img.example/b.png "})", QStringLiteral("HTTPS://img.example/b.png")},
                          Case{R"({"avatarUrl":"file:///etc/passwd"})", std::nullopt},
                          Case{R"({"avatarUrl":"\\\\nas\\share\\c.jpg"})", std::nullopt},
                          Case{R"({"avatarUrl":"/api/v1/avatar?x=1"})", std::nullopt},
                          Case{R"({"avatarUrl":"http:///nohost"})", std::nullopt},
                          Case{R"({"avatarUrl":7})", std::nullopt},
                          Case{R"({})", std::nullopt},
                          Case{R"([1])", std::nullopt}})
        EXPECT_EQ(personAvatarUrl(Json::parse(c.info)), c.url) << c.info;
}

// The height decides which form the line takes. Only a positive JSON number counts, so 0, -5 and
// the text "172" all fall back to the role, and a birthday without a usable height is not shown
// either.
TEST(VideoDetailFacts, SecondLineShowsHeightAndBirthdayOrTheRole) {
    struct Case {
        const char* info;
        const char* text;
        bool highlighted;
    };
    // 172.9 is cut to 172, not rounded to 173. An empty birthday also removes the separator,
    // leaving "160 cm".
    for (const Case& c : {Case{R"({"heightCm":172.9,"birthday":"1990-01-02"})", "172 cm · 1990-01-02", true},
                          Case{R"({"heightCm":160,"birthday":""})", "160 cm", true},
                          Case{R"({"heightCm":0,"birthday":"1990-01-02"})", "Actor", false},
                          Case{R"({"heightCm":-5})", "Actor", false},
                          Case{R"({"heightCm":"172"})", "Actor", false},
                          Case{R"(null)", "Actor", false}}) {
        const PersonSecondLine line = personSecondLine(Json::parse(c.info), QStringLiteral("Actor"));
        EXPECT_EQ(line.text, QString::fromUtf8(c.text)) << c.info;
        EXPECT_EQ(line.highlighted, c.highlighted) << c.info;
    }
}

// The pair of season and number is compared as integers, so episode 3 comes before 10, which a
// comparison as text would reverse.
TEST(VideoDetailFacts, EpisodesSortBySeasonThenNumberWithMissingAsZero) {
    auto episode = [](const char* id, std::optional<qint64> season, std::optional<qint64> number) {
        VideoItem item;
        item.id = QString::fromUtf8(id);
        item.season = season;
        item.episode = number;
        return item;
    };
    QStringList order;
    for (const VideoItem& item : sortedEpisodes({episode("s1e10", 1, 10), episode("s2e1", 2, 1), episode("s1e3", 1, 3),
                                                 episode("none", {}, {}), episode("s1e1", 1, 1), episode("s1x", 1, {})}))
        order << item.id;
    // "none" sorts as season 0, number 0 and leads the list; "s1x" sorts as season 1, number 0 and
    // so opens its season before "s1e1".
    EXPECT_EQ(order, (QStringList{"none", "s1x", "s1e1", "s1e3", "s1e10", "s2e1"}));
}

// Genres and the region read in the interface language, as the cards show them; what the tables do not know stays
// as stored.
TEST(VideoDetailFacts, HeadFactsNameGenresAndRegionsInTheInterfaceLanguage) {
    const Messages chinese{{"video.detail.minutes", "{count} 分钟"}, {"video.detail.sourceNone", "无"},
                           {"discover.genre.scifi", "科幻"}, {"discover.genre.drama", "剧情"}, {"discover.genre.comedy", "喜剧"}};
    I18n::instance().reset();
    // The loader answers with the table above whatever language is asked for, so the Chinese words
    // in the checks depend on nothing outside this test.
    I18n::instance().setLoader([chinese](QString) -> QCoro::Task<Messages> { co_return chinese; });
    test::runTask(I18n::instance().load(QStringLiteral("zh-CN")));
    VideoItem item;
    // An item with no facts gives an empty line, with no stray separators.
    EXPECT_EQ(videoHeadFactsLine(item), QString());
    EXPECT_TRUE(videoHeadBadges(item).isEmpty());
    item.year = 2011;
    // The list mixes an English genre, a number, a Chinese genre, an unknown one and a second
    // spelling of drama, to send each kind through the same lookup.
    item.genres = LazyList<QString>::fromJson(Json::parse(R"(["Sci-Fi & Fantasy", 4, "剧情片", "Noir", "Drama"])"));
    item.regions = LazyList<QString>::of({QStringLiteral("Hong Kong"), QStringLiteral("USA")});
    item.runtimeMin = 97;
    // The number 4 is skipped, and "剧情片" and "Drama" both lead to 剧情, which appears once. Only the
    // first region is shown, so USA is absent. The loaded messages hold no entry for the region,
    // so its name comes from elsewhere.
    EXPECT_EQ(videoHeadFactsLine(item), QString::fromUtf8("2011 · 科幻 · 剧情 · Noir · 中国香港 · 97 分钟"));
    // The movie fact is the short form: the year and the first genre only.
    EXPECT_EQ(videoMovieFact(item), QString::fromUtf8("2011 · 科幻"));
    item.genres = LazyList<QString>::of({QStringLiteral("Comedy")});
    // Year 0 means unknown here and is left out together with its separator.
    item.year = 0;
    EXPECT_EQ(videoMovieFact(item), QString::fromUtf8("喜剧"));

    // Where the metadata came from, in words: never the record's raw form.
    EXPECT_EQ(videoSourceFact(std::nullopt), QString::fromUtf8("无"));
    // A plain string is shown as it is, and an object is shown as its kind and file. An object
    // with neither, such as one with only a weight, gets the general word for unknown.
    EXPECT_EQ(videoSourceFact(Json("tmdb")), QStringLiteral("tmdb"));
    EXPECT_EQ(videoSourceFact(Json{{"kind", "nfo"}, {"file", "movie.nfo"}}), QStringLiteral("nfo · movie.nfo"));
    EXPECT_EQ(videoSourceFact(Json{{"weight", 3}}), tr(QStringLiteral("common.unknown")));
    // The instance outlives the test, so the Chinese table would otherwise still be loaded for
    // whichever test runs next.
    I18n::instance().reset();
}

TEST(VideoDetailFacts, HeadFactsAndBadgesKeepUnknownTexts) {
    test::useMessages({{"video.detail.minutes", "{count} min"}});
    VideoItem item;
    item.regions = LazyList<QString>::of({QStringLiteral("Atlantis"), QStringLiteral("USA")});
    item.genres = LazyList<QString>::of({QStringLiteral("Noir")});
    item.year = 0;
    // A year of 0 and a negative running time are both treated as absent, so neither "0" nor "-3
    // min" reaches the line.
    item.runtimeMin = -3;
    EXPECT_EQ(videoHeadFactsLine(item), QStringLiteral("Noir · Atlantis"));
    item.genres = {};
    EXPECT_EQ(videoHeadFactsLine(item), QStringLiteral("Atlantis"));

    item.code = QStringLiteral("ABC-123");
    item.is4k = true;
    item.hdr10 = true;
    // The order is fixed: the code first, then 4K, then HDR. An empty code adds no badge, as the
    // next check shows.
    EXPECT_EQ(videoHeadBadges(item), (QStringList{"ABC-123", "4K", "HDR"}));
    item.code = QString();
    EXPECT_EQ(videoHeadBadges(item), (QStringList{"4K", "HDR"}));
    I18n::instance().reset();
}

TEST(VideoDetailFacts, BitRateAndResolutionClass) {
    VideoItem item;
    item.size = 1'000'000'000;
    item.durationMs = 8'000'000;
    // 1,000,000,000 bytes are 8,000,000,000 bits; over 8,000 seconds that is 1,000,000 bits a
    // second, or 1.0 with a megabit of 1,000,000 bits.
    EXPECT_DOUBLE_EQ(videoBitRateMbps(item), 1.0);
    item.durationMs.reset();
    // Without a duration or a size the rate is 0.0, so there is no division by a missing value.
    EXPECT_EQ(videoBitRateMbps(item), 0.0);
    item.durationMs = 8'000'000;
    item.size = 0;
    EXPECT_EQ(videoBitRateMbps(item), 0.0);

    // No height has been set yet, which gives a dash. A stored height of 0 is different and falls
    // into the lowest class below.
    EXPECT_EQ(videoResolutionClass(item), QStringLiteral("—"));
    // Each class starts exactly at its limit: 2160 is 4K and 2159 is already 1080P, 1080 is 1080P
    // and 1079 is 720P. There is no lower class than 720P.
    for (const auto& [height, label] : {std::pair{2160, "4K"}, {2159, "1080P"}, {1080, "1080P"}, {1079, "720P"}, {0, "720P"}}) {
        item.height = height;
        EXPECT_EQ(videoResolutionClass(item), QString::fromUtf8(label)) << height;
    }
}

}  // namespace
}  // namespace nas
