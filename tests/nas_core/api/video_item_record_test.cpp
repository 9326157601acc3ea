// The video item record: strict reading, the written-then-read round trip, and the page records around it.
#include "nas_core/api/models/video_items.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/json_parse.h"
#include "nas_core/api/json/json_writer.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

// A complete item as the server sends it, with every optional member set.
Json fullItem() {
    // The members stand in the order in which toJson writes them, because one test compares the
    // text of both. The size does not fit in 32 bits, so a narrower integer would show up as a
    // wrong value.
    return parseJson(R"({"id":"v1","libraryId":"lib1","mediaType":"video","path":"/v/a.mkv","title":"A","fileTitle":"a",
        "durationMs":5400000,"width":3840,"height":2160,"videoCodec":"hevc","audioCodec":"eac3","container":"mkv",
        "hasSubtitle":true,"size":123456789012,"series":"S","season":1,"episode":2,"takenAt":1700000000,"code":"ABC-123",
        "uncensored":false,"chineseSub":true,"rankDaily":3,"rankWeekly":4,"rankMonthly":5,"favorite":true,"is4k":true,
        "hdr10":true,"hdr10plus":false,"hlg":false,"dolbyVision":true,"dolbyAtmos":true,"originalName":"O","year":2021,
        "score":7.5,"overview":"text","runtimeMin":90,"releaseDate":"2021-01-02","studio":"St","genres":["drama"],
        "regions":["JP"],"actors":["X","Y"],"directors":["Z"],"hasArt":true,"imdbId":"tt1","doubanId":"d1","tmdbId":42,
        "nfoSource":{"kind":"nfo","n":[1,2.5]},"watched":false})");
}

// The minimal item: every optional member absent.
Json minimalItem() {
    // These are 24 of the 48 keys. Writing the item adds 21 nulls, which makes 45, and the 3 ranks
    // stay out.
    return parseJson(R"({"id":"v2","libraryId":"l","mediaType":"image","path":"/p.jpg","title":"","fileTitle":"p",
        "container":"jpg","hasSubtitle":false,"size":1,"uncensored":false,"chineseSub":false,"favorite":false,"is4k":false,
        "hdr10":false,"hdr10plus":false,"hlg":false,"dolbyVision":false,"dolbyAtmos":false,"genres":[],"regions":[],
        "actors":[],"directors":[],"hasArt":false,"watched":true})");
}

// Copies the names, so the result stays valid when the argument is a temporary. The order is the
// one the object stores, which the order tests below depend on.
std::vector<std::string> keysOf(const Json& object) {
    std::vector<std::string> keys;
    for (const auto& [k, v] : object.items()) keys.push_back(k);
    return keys;
}

TEST(VideoItemRecord, FullItemWritesAllKeysInOrderAndReadsBackEqual) {
    const Json source = fullItem();
    const VideoItem item = VideoItem::fromJson(source);
    EXPECT_EQ(item.size, 123456789012);
    // toVector converts the whole list at once, so it needs every element to be text.
    EXPECT_EQ(item.actors.toVector(), (std::vector<QString>{QStringLiteral("X"), QStringLiteral("Y")}));
    const Json written = item.toJson();
    // Comparing the key lists first gives a readable failure when a member moves; the text
    // comparison below would only show two long strings.
    EXPECT_EQ(keysOf(written), keysOf(source));
    EXPECT_EQ(written.size(), 48u);
    EXPECT_EQ(writeJson(written), writeJson(source));
    // Equality of the records covers what the text cannot, namely that the written form reads back
    // to the same members.
    EXPECT_EQ(VideoItem::fromJson(written), item);
}

TEST(VideoItemRecord, MinimalItemWritesNullsButNoRanksAndReadsBackEqual) {
    const VideoItem item = VideoItem::fromJson(minimalItem());
    const Json written = item.toJson();
    EXPECT_EQ(written.size(), 45u);
    // The ranks are the exception among the item's optionals: unset ones leave no key, while the
    // members in the next loop are written as null.
    for (const char* rank : {"rankDaily", "rankWeekly", "rankMonthly"}) EXPECT_FALSE(written.contains(rank)) << rank;
    for (const char* key : {"durationMs", "videoCodec", "score", "tmdbId", "nfoSource"}) EXPECT_TRUE(written.at(key).is_null()) << key;
    // A missing rank and a null score must both read as unset for this to hold.
    EXPECT_EQ(VideoItem::fromJson(written), item);
}

TEST(VideoItemRecord, RankIsWrittenBetweenChineseSubAndFavorite) {
    // Starts from the minimal item so that rankDaily is the only rank, which puts chineseSub and
    // favorite directly beside it.
    Json source = minimalItem();
    source["rankDaily"] = 3;
    const auto keys = keysOf(VideoItem::fromJson(source).toJson());
    const auto at = std::find(keys.begin(), keys.end(), "rankDaily");
    // Has to stop the test on failure, because the lines below read the neighbours of the found
    // position and the end has no element to read.
    ASSERT_NE(at, keys.end());
    EXPECT_EQ(*(at - 1), "chineseSub");
    EXPECT_EQ(*(at + 1), "favorite");
}

// Changing one member by way of JSON must equal changing it in the record. A member that toJson or
// fromJson loses would make the two differ.
TEST(VideoItemRecord, WatchedFlipThroughJsonKeepsEverythingElse) {
    VideoItem item = VideoItem::fromJson(fullItem());
    Json object = item.toJson();
    object["watched"] = true;
    const VideoItem flipped = VideoItem::fromJson(object);
    EXPECT_TRUE(flipped.watched);
    // Applied after the JSON copy was taken, so the two changes are independent of each other.
    item.watched = true;
    EXPECT_EQ(flipped, item);
}

TEST(VideoItemRecord, NfoSourceIsHeldUnchecked) {
    // Text, number, boolean, array and object are all covered. Null is not among them, because it
    // reads as unset.
    const Json values[] = {Json("file"), Json(3), Json(true), Json::array({1, "a"}), Json::object({{"k", 2.5}})};
    for (const auto& value : values) {
        Json source = minimalItem();
        source["nfoSource"] = value;
        const VideoItem item = VideoItem::fromJson(source);
        // Stops here if the value was dropped, since comparing the output would then say little
        // about how it is held.
        ASSERT_TRUE(item.nfoSource.has_value());
        EXPECT_EQ(item.toJson().at("nfoSource"), value);
    }
}

// One change to the full item, given as a key and its new value, with the outcome expected from
// the reader.
struct ItemCase {
    const char* name;
    const char* key;
    Json value;  // discarded() removes the key
    bool passes;
};

TEST(VideoItemRecord, StrictReading) {
    // Widening goes one way: the integer 7 passes for the double score, but 3.0 is refused for the
    // integer rankDaily. A boolean does not take 1, and text is never turned into a number. Null
    // is fine for optionals such as videoCodec and refused for container. An empty genres list
    // passes, a missing one does not.
    const ItemCase cases[] = {
        {"score as integer", "score", 7, true},
        {"score null", "score", nullptr, true},
        {"score as text", "score", "7", false},
        {"codec null", "videoCodec", nullptr, true},
        {"container null", "container", nullptr, false},
        {"container missing", "container", Json(Json::value_t::discarded), false},
        {"genres empty", "genres", Json::array(), true},
        {"genres missing", "genres", Json(Json::value_t::discarded), false},
        {"genres not an array", "genres", "drama", false},
        {"favorite missing", "favorite", Json(Json::value_t::discarded), false},
        {"watched as 1", "watched", 1, false},
        {"size with fraction", "size", 5.0, false},
        {"rank as double", "rankDaily", 3.0, false},
        {"rank null", "rankWeekly", nullptr, true},
        {"tmdbId as text", "tmdbId", "42", false},
        {"year absent", "year", Json(Json::value_t::discarded), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each row keeps an earlier change from affecting a later one.
        Json source = fullItem();
        // The discarded marker differs from JSON null, so a row can ask for a missing key or for a
        // null one.
        if (c.value.is_discarded()) source.erase(c.key);
        else source[c.key] = c.value;
        if (c.passes) EXPECT_NO_THROW(VideoItem::fromJson(source));
        else EXPECT_THROW(VideoItem::fromJson(source), RecordTypeError);
    }
}

TEST(VideoItemRecord, ScoreReadsAsDoubleAndIsWrittenWithAFraction) {
    Json source = minimalItem();
    source["score"] = 7;
    const VideoItem item = VideoItem::fromJson(source);
    EXPECT_EQ(item.score, 7.0);
    // The fraction is kept on writing, so an item that came with 7 goes out with 7.0 and its text
    // is not identical to the input.
    EXPECT_NE(writeJson(item.toJson()).find(R"("score":7.0)"), std::string::npos);
}

TEST(VideoItemRecord, ListElementsAreTestedOnlyWhenUsed) {
    Json source = minimalItem();
    source["actors"] = Json::array({"A", 5});
    // Reading succeeds although the second actor is a number, because only the array itself is
    // checked here.
    const VideoItem item = VideoItem::fromJson(source);
    EXPECT_EQ(item.actors.at(0), QStringLiteral("A"));
    EXPECT_THROW(item.actors.at(1), RecordTypeError);
}

// A page is stricter than a list of names: its items are read as full records at once, so one bad
// item costs the whole page.
TEST(VideoListRecords, OneBadItemFailsThePageAndCursorIsWrittenAsNull) {
    Json page = {{"items", Json::array({minimalItem(), fullItem()})}};
    const VideoListResponse response = VideoListResponse::fromJson(page);
    EXPECT_FALSE(response.nextCursor.has_value());
    EXPECT_TRUE(response.toJson().at("nextCursor").is_null());
    // Only the second item is damaged; the first remains valid and still does not save the page.
    page["items"][1].erase("hasArt");
    EXPECT_THROW(VideoListResponse::fromJson(page), RecordTypeError);
}

TEST(VideoListRecords, ProgressPositionMustBeText) {
    const Json ok = parseJson(R"({"itemId":"v","position":"61.5","percent":10,"updatedAt":1})");
    EXPECT_EQ(VideoProgress::fromJson(ok).position, QStringLiteral("61.5"));
    Json number = ok;
    // The number has the same value as the text, but the position is not converted. Code that
    // needs seconds must parse the text itself.
    number["position"] = 61.5;
    EXPECT_THROW(VideoProgress::fromJson(number), RecordTypeError);
}

TEST(VideoListRecords, HomeSourceWritesCoverIdAlwaysAndCoverPathOnlyWhenSet) {
    const Json source = parseJson(R"({"id":"s","name":"N","libType":"movie","items":3,"onlineState":2})");
    const Json written = VideoHomeSource::fromJson(source).toJson();
    // coverId appears as null although the input lacks it, while coverPath, equally unset, is left
    // out.
    EXPECT_EQ(writeJson(written), R"({"id":"s","name":"N","libType":"movie","items":3,"onlineState":2,"coverId":null})");
    Json withPath = source;
    withPath["coverPath"] = "/a.jpg";
    EXPECT_EQ(VideoHomeSource::fromJson(withPath).toJson().at("coverPath"), "/a.jpg");
    Json itemsList = source;
    // In this record items is a count, unlike the pages where it is a list, so an array is
    // refused.
    itemsList["items"] = Json::array();
    EXPECT_THROW(VideoHomeSource::fromJson(itemsList), RecordTypeError);
}

TEST(VideoListRecords, HomeNeedsEveryListAndFailsOnOneBadRowItem) {
    // Empty lists are enough for a valid answer; nothing has to be on the home page.
    Json home = parseJson(R"({"sources":[],"recommend":[],"recentPlay":[],"recentAdd":[],"progress":[]})");
    EXPECT_NO_THROW(VideoHomeResponse::fromJson(home));
    // The inner braces build an object from key and value pairs, so this is a list with one row
    // holding one item.
    home["recentAdd"] = Json::array({{{"libraryId", "l"}, {"libraryName", "L"}, {"items", Json::array({minimalItem()})}}});
    const VideoHomeResponse read = VideoHomeResponse::fromJson(home);
    // libType was not given for the row and is left out on writing, not set to null.
    EXPECT_FALSE(read.recentAdd.at(0).toJson().contains("libType"));
    // The damage is three levels down, in an item of a row of a list, and still fails the whole
    // answer, because rows and their items are read at once.
    home["recentAdd"][0]["items"][0].erase("id");
    EXPECT_THROW(VideoHomeResponse::fromJson(home), RecordTypeError);
    home.erase("progress");
    EXPECT_THROW(VideoHomeResponse::fromJson(home), RecordTypeError);
}

}  // namespace
}  // namespace nas
