// What the video cards say about an item: art addresses, headers, the summary line, flags, ranks and genre labels.
#include "features/video/cards/video_card_facts.h"
#include "features/video/labels/video_genre_labels.h"
#include "nas_core/api/models/video_items.h"
#include "nas_core/i18n.h"
#include "nas_ui/format/format_helpers.h"
#include "video_test_messages.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// Checks the functions that turn a video item into what its card shows: addresses, request
// headers, summary line, flags, ranks and genre labels. They are called directly on items built in
// memory, so nothing is sent to this address; it is only the prefix of the expected URLs. Most
// tests start from a bare film and set the fields under test. Labels depend on the shared message
// table, which the fixture fills before each test and resets afterwards.
const QString kBase = QStringLiteral("http://127.0.0.1:8123");

// A small English table: one genre translated, "scifi" deliberately without a text in one of the cases.
class VideoCardFacts : public ::testing::Test {
protected:
    void SetUp() override { useMessages({{"discover.genre.drama", "Drama"}, {"discover.genre.scifi", "Sci-Fi"}}); }
    void TearDown() override { I18n::instance().reset(); }

    // Adds the two templates that the minutes and rank texts need, so a test that swaps the genre
    // texts does not lose them. Hides the helper of the same name in nas::test, which it calls
    // with the full table.
    static void useMessages(Messages english) {
        english.insert(QStringLiteral("video.detail.minutes"), QStringLiteral("{count} min"));
        english.insert(QStringLiteral("video.card.rankDetail"), QStringLiteral("{daily}/{weekly}/{monthly}"));
        test::useMessages(std::move(english));
    }
};

// Year, height, duration, genres and ranks stay unset, so a test sees only the facts it adds.
VideoItem film(const char* id = "v1") {
    VideoItem item;
    item.id = QString::fromUtf8(id);
    item.mediaType = QStringLiteral("video");
    item.title = QStringLiteral("Lantern Harbour");
    return item;
}

TEST_F(VideoCardFacts, PosterUrlsFollowTheItemKind) {
    VideoItem picture = film();
    picture.mediaType = QStringLiteral("image");
    picture.path = QStringLiteral("/photos/a b&c.jpg");
    VideoItem noArt = film("id with&amp");
    VideoItem withArt = film("v 7");
    withArt.hasArt = true;
    struct Case {
        const VideoItem* item;
        const char* kind;
        int size;
        const char* url;
    };
    // A picture is addressed by its path, and the requested 400 becomes size=720. A video without
    // art is addressed by id alone, with kind and size dropped. With art the kind is kept, and the
    // size is added only when positive: 0 and -3 leave it out, 1 is sent.
    for (const Case& c : {
             Case{&picture, "fanart", 400, "/api/v1/files/thumb?path=%2Fphotos%2Fa%20b%26c.jpg&size=720"},
             Case{&noArt, "fanart", 400, "/api/v1/video/poster?id=id%20with%26amp"},
             Case{&withArt, "poster", 0, "/api/v1/video/art?id=v%207&kind=poster"},
             Case{&withArt, "fanart", -3, "/api/v1/video/art?id=v%207&kind=fanart"},
             Case{&withArt, "fanart", 1, "/api/v1/video/art?id=v%207&kind=fanart&size=1"},
         })
        EXPECT_EQ(videoPosterUrl(kBase, *c.item, QString::fromUtf8(c.kind), c.size), kBase + QString::fromUtf8(c.url)) << c.url;
}

TEST_F(VideoCardFacts, ArtHeadersCarryTheTokenOnlyWhenSignedIn) {
    // Signed out means no header at all, not a Bearer header with an empty token.
    EXPECT_TRUE(videoArtHeaders(std::nullopt).isEmpty());
    const auto headers = videoArtHeaders(QStringLiteral("tok-1"));
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers.value(QStringLiteral("authorization")), QStringLiteral("Bearer tok-1"));
}

TEST_F(VideoCardFacts, MetaLineListsOnlyTheFactsThatApply) {
    struct Case {
        std::optional<qint64> year, height, durationMs;
        std::optional<QString> codec;
        std::vector<QString> genres;
        const char* line;
    };
    // Values sit on both sides of each limit. A height of 719 gives no label, 720 and 1079 give
    // 720p, 2159 still gives 1080p and 2160 gives 4K. Minutes are rounded: 29999 ms becomes 0 and
    // is left out, 30000 ms becomes 1, and 7,700,000 ms is 128.3, shown as 128. Years of 0 or
    // below are dropped, and only the first genre is used.
    const std::vector<Case> cases = {
        {{}, {}, {}, {}, {}, ""},
        {2019, 719, 29999, QStringLiteral("av1"), {}, "2019"},
        {{}, 720, 30000, QStringLiteral("HEVC"), {}, "720p · H.265 · 1 min"},
        {-4, 1079, -60000, QStringLiteral("h265"), {QStringLiteral(" 剧情片 ")}, "720p · H.265 · Drama"},
        {0, 1080, 7'700'000, QStringLiteral("x265 main10"), {QStringLiteral("Noir")}, "1080p · H.265 · 128 min · Noir"},
        {1999, 2159, {}, {}, {QStringLiteral("Science Fiction"), QStringLiteral("Drama")}, "1999 · 1080p · Sci-Fi"},
        {{}, 2160, {}, {}, {}, "4K"},
    };
    for (const Case& c : cases) {
        VideoItem item = film();
        item.year = c.year;
        item.height = c.height;
        item.durationMs = c.durationMs;
        item.videoCodec = c.codec;
        item.genres = LazyList<QString>::of(c.genres);
        EXPECT_EQ(videoMetaLine(item), QString::fromUtf8(c.line)) << c.line;
    }
}

TEST_F(VideoCardFacts, MetaLineOfPicturesAndOfOddGenreLists) {
    VideoItem picture = film();
    picture.mediaType = QStringLiteral("image");
    picture.year = 2020;
    picture.height = 1080;
    // Only the height is known here. The year 2020 is set too, yet pictures do not show it.
    EXPECT_EQ(videoMetaLine(picture), QString()) << "a picture shows dimensions only when both are known";
    picture.width = 1920;
    picture.size = 2048;
    EXPECT_EQ(videoMetaLine(picture), QStringLiteral("1920×1080 · ") + ui::formatBytes(2048));
    // A negative size or width counts as unknown, so both parts vanish and the line is empty
    // again.
    picture.size = -1;
    picture.width = -1920;
    EXPECT_EQ(videoMetaLine(picture), QString());

    VideoItem odd = film();
    // The list starts with the number 7. The line does not move on to "Drama", since only the
    // first entry is considered.
    odd.genres = LazyList<QString>::fromJson(Json::parse(R"([7, "Drama"])"));
    EXPECT_EQ(videoMetaLine(odd), QString()) << "a first genre that is not text is left out";
}

TEST_F(VideoCardFacts, FlagsTakeOneHighDynamicRangeFormInOrder) {
    struct Case {
        bool is4k, dv, hdr10plus, hdr10, hlg, atmos;
        QStringList flags;
    };
    // The dynamic range forms rank DV, HDR10+, HDR, HLG, and the first one set wins: with
    // hdr10plus, hdr10 and hlg all true only "HDR10+" remains. 4K stands before that flag and
    // Atmos after it.
    for (const Case& c : {Case{false, false, false, false, false, false, {}},
                          Case{false, true, false, true, false, false, {"DV"}},
                          Case{true, false, false, false, false, true, {"4K", "Atmos"}},
                          Case{false, false, true, true, true, false, {"HDR10+"}},
                          Case{false, false, false, true, true, false, {"HDR"}},
                          Case{true, false, false, false, true, true, {"4K", "HLG", "Atmos"}}}) {
        VideoItem item = film();
        item.is4k = c.is4k;
        item.dolbyVision = c.dv;
        item.hdr10plus = c.hdr10plus;
        item.hdr10 = c.hdr10;
        item.hlg = c.hlg;
        item.dolbyAtmos = c.atmos;
        EXPECT_EQ(videoFlagsOf(item), c.flags) << c.flags.join(',').toStdString();
    }
}

TEST_F(VideoCardFacts, BestRankSkipsMissingAndZeroRanks) {
    VideoItem item = film();
    EXPECT_FALSE(videoBestRank(item));
    EXPECT_EQ(videoRankDetail(item), QStringLiteral("-/-/-"));
    // With daily 0, weekly 5 and monthly 3 the best rank is 3, the lowest positive number. A plain
    // minimum would pick the 0, which means no rank and prints as "-".
    item.rankDaily = 0;
    item.rankWeekly = 5;
    item.rankMonthly = 3;
    EXPECT_EQ(videoBestRank(item), 3);
    EXPECT_EQ(videoRankDetail(item), QStringLiteral("-/5/3"));
    // Negative ranks are skipped like zero, so the weekly 5 becomes the best.
    item.rankMonthly = -1;
    EXPECT_EQ(videoBestRank(item), 5);
}

TEST_F(VideoCardFacts, GenreLabelsNormaliseAndFallBackToTheRawText) {
    // Normalising lowers the case and drops spaces, hyphens and "&", so spellings that differ only
    // in these meet in one lookup form.
    EXPECT_EQ(normalizedGenre(QStringLiteral("  Sci-Fi & Fantasy ")), QStringLiteral("scififantasy"));
    EXPECT_EQ(genreKeyOf(QStringLiteral("Sci-Fi & Fantasy")), QStringLiteral("scifi"));
    EXPECT_EQ(genreKeyOf(QStringLiteral("TV Movie")), QStringLiteral("tvMovie"));
    EXPECT_EQ(genreKeyOf(QStringLiteral("War & Politics")), QStringLiteral("war"));
    EXPECT_EQ(genreLabel(QStringLiteral("Science Fiction")), QStringLiteral("Sci-Fi"));
    EXPECT_EQ(genreLabel(QStringLiteral(" 剧情片 ")), QStringLiteral("Drama"));
    EXPECT_EQ(genreLabel(QStringLiteral(" Noir ")), QStringLiteral(" Noir ")) << "unknown genres stay as written";
    // Genres that read alike share one option, which keeps each raw wording once; unknown ones stand alone.
    const std::vector<LabelOption> grouped =
        groupGenres({QStringLiteral("剧情片"), QStringLiteral("Noir"), QStringLiteral("Drama"), QStringLiteral("Science Fiction"),
                     QStringLiteral("剧情"), QStringLiteral("Drama"), QStringLiteral("  "), QStringLiteral("Sci-Fi & Fantasy")});
    // Options stand in the order their first wording appeared. The second "Drama" adds nothing to
    // its group, and the blank entry yields no option.
    const std::vector<LabelOption> expected = {
        {QStringLiteral("Drama"), {QStringLiteral("剧情片"), QStringLiteral("Drama"), QStringLiteral("剧情")}},
        {QStringLiteral("Noir"), {QStringLiteral("Noir")}},
        {QStringLiteral("Sci-Fi"), {QStringLiteral("Science Fiction"), QStringLiteral("Sci-Fi & Fantasy")}},
    };
    EXPECT_EQ(grouped, expected);
    // Installs a table without the sci-fi text. The genre still has a key, but with no translation
    // for it the label falls back to the wording passed in.
    useMessages({{"discover.genre.drama", "Drama"}});
    EXPECT_EQ(genreLabel(QStringLiteral("Science Fiction")), QStringLiteral("Science Fiction"))
        << "a key without a translation shows the raw text";
}

}  // namespace
}  // namespace nas
