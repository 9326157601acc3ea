/*
 * Checks how album records and request bodies turn into JSON and back, with no client or server
 * involved. The readers are strict about types and required keys, apart from a rule's kind, which
 * may be anything. The writers differ: an album writes its unset fields as null, while rules and
 * request bodies leave most unset fields out.
 */
#include "nas_core/api/models/photo_albums.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

// The null description is there on purpose, as it shows that the writer keeps the key. One rule is
// a date range and the other a single value, which covers both shapes.
Json albumJson() {
    return {{"id", "al-1"},      {"name", "Trip"},  {"items", 3},
            {"coverPath", "/photos/a.jpg"}, {"createdAt", 1700000000}, {"description", nullptr},
            {"coverItemId", "p1"}, {"sortOrder", 10},
            {"rules", Json::array({{{"kind", "date"}, {"from", 1}, {"to", 2}}, {{"kind", "face"}, {"value", "face-1"}}})},
            {"ruleCount", 2}};
}

TEST(PhotoAlbumsRecords, AlbumReadsStrictlyAndWritesEveryKey) {
    const Json base = albumJson();
    const auto album = PhotoAlbum::fromJson(base);
    EXPECT_EQ(album.rules.at(1).value, "face-1");
    EXPECT_EQ(written(album.toJson()), written(base));

    // True marks a change that must still read. A rule's kind may be a number, null, an object or
    // missing, while its from must be an integer: the text "1" is refused.
    test::expectMutations<PhotoAlbum>(base, {
        {"/description", std::nullopt, true}, {"/coverItemId", nullptr, true}, {"/coverPath", std::nullopt, true},
        {"/rules", Json::array(), true},      {"/rules/0/kind", 7, true},       {"/rules/0/kind", nullptr, true},       {"/rules/0/kind", Json::object(), true},
        {"/rules/0/kind", std::nullopt, true},
        {"/sortOrder", std::nullopt, false},  {"/ruleCount", std::nullopt, false}, {"/rules", nullptr, false},
        {"/rules/0/from", "1", false},        {"/rules/1", "face", false},         {"/items", 3.0, false},
    });
    Json noKind = base;
    noKind["rules"][0].erase("kind");
    EXPECT_FALSE(PhotoAlbum::fromJson(noKind).rules.at(0).kind);
    // A missing kind is written as null, unlike value, which is left out when unset.
    EXPECT_EQ(written(PhotoAlbum::fromJson(noKind).rules.at(0).toJson()), R"({"kind":null,"from":1,"to":2})");

    Json badList = {{"items", Json::array({base, base})}};
    // One wrong type in a rule of the second album makes the whole list fail; the good first album
    // is not returned alone.
    badList["items"][1]["rules"][0]["to"] = "2";
    EXPECT_THROW(PhotoAlbumListResponse::fromJson(badList), RecordTypeError);
}

TEST(PhotoAlbumsRecords, RulesAndBodiesWriteOnlyWhatIsSet) {
    EXPECT_EQ(written(PhotoAlbumRule{.kind = "date", .from = 1, .to = 2}.toJson()), R"({"kind":"date","from":1,"to":2})");
    EXPECT_EQ(written(PhotoAlbumRule{.kind = "face", .value = "face-1"}.toJson()), R"({"kind":"face","value":"face-1"})");
    EXPECT_EQ(written(PhotoAlbumRule{}.toJson()), R"({"kind":null})");

    // An unset list is left out here, whereas the members body below, whose list is not optional,
    // writes an empty one as [].
    EXPECT_EQ(written(PhotoAlbumCreateBody{.name = "A"}.toJson()), R"({"name":"A"})");
    EXPECT_EQ(written(PhotoAlbumCreateBody{.name = "A",
                                           .itemIds = std::vector<QString>{"p1", "p2"},
                                           .rules = std::vector<PhotoAlbumRule>{{.kind = "scene", .value = "sea"}}}
                          .toJson()),
              R"({"name":"A","itemIds":["p1","p2"],"rules":[{"kind":"scene","value":"sea"}]})");
    EXPECT_EQ(written(PhotoAlbumUpdateBody{.albumId = "al", .sortOrder = 20}.toJson()), R"({"albumId":"al","sortOrder":20})");
    EXPECT_EQ(written(PhotoAlbumUpdateBody{.albumId = "al", .coverItemId = "p"}.toJson()),
              R"({"albumId":"al","coverItemId":"p"})");
    EXPECT_EQ(written(PhotoAlbumMembersBody{.albumId = "al"}.toJson()), R"({"albumId":"al","itemIds":[]})");
    EXPECT_EQ(written(PhotoFavoriteBody{.ids = {"p1"}, .favorite = false}.toJson()), R"({"ids":["p1"],"favorite":false})");
    EXPECT_EQ(written(PhotoDeleteBody{.ids = {}, .toTrash = true}.toJson()), R"({"ids":[],"toTrash":true})");
}

TEST(PhotoAlbumsRecords, SmallAnswers) {
    EXPECT_TRUE(PhotoOkResponse::fromJson({{"ok", true}}).ok);
    EXPECT_THROW(PhotoOkResponse::fromJson(Json::object()), RecordTypeError);
    EXPECT_THROW(PhotoFavoriteResponse::fromJson({{"updated", 2.0}}), RecordTypeError);

    const Json deleted = {{"count", 2}, {"trashed", true}};
    // The answer has no batchId, and none may appear in the output, not even as null.
    EXPECT_EQ(written(PhotoDeleteResponse::fromJson(deleted).toJson()), written(deleted));
    test::expectMutations<PhotoDeleteResponse>(deleted, {
        {"/batchId", nullptr, true}, {"/batchId", "b1", true}, {"/batchId", 1, false}, {"/trashed", std::nullopt, false},
    });
}

}  // namespace
}  // namespace nas
