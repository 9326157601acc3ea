/*
 * Checks the semantic search, scene tag and activity calls without a server. The wire test fixes
 * how text is escaped and which limits are sent. The record tests then show which members are
 * checked on reading, which only on access, and how each record writes a value that was absent.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_semantic.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

TEST(PhotoSemanticWire, RequestsCarryTheTextUnchangedAndFixedLimits) {
    // The text is not trimmed: the spaces at both ends survive as plus signs. The ampersand
    // becomes %26, and the Chinese characters are escaped byte by byte as UTF-8.
    test::expectWires({
        {"photoSemanticParse", WIRE_CALL(photoSemanticParse(" 海边 sunset&dog ")), "GET",
         "/api/v1/photo/semantic/parse?q=+%E6%B5%B7%E8%BE%B9+sunset%26dog+", nullptr},
        {"photoSemanticSearch", WIRE_CALL(photoSemanticSearch("cat")),
         "GET", "/api/v1/photo/semantic/search?q=cat", nullptr},
        {"photoSceneTagSummary", WIRE_CALL(photoSceneTagSummary()), "GET", "/api/v1/photo/scene-tags/summary", nullptr},
        {"photoSceneTags", WIRE_CALL(photoSceneTags("snow day")),
         "GET", "/api/v1/photo/scene-tags?label=snow+day&limit=200", nullptr},
        {"photoActivitySummary", WIRE_CALL(photoActivitySummary()), "GET", "/api/v1/photo/activities/summary", nullptr},
        {"photoActivities", WIRE_CALL(photoActivities("hiking")),
         "GET", "/api/v1/photo/activities?label=hiking&limit=60", nullptr},
    });
}

Json tagJson() { return {{"label", "beach"}, {"score", 1}, {"hits", 3}}; }

TEST(PhotoSemanticRecords, ParseAndSearchAnswers) {
    // The number 4 among the unmatched words is deliberate; it has to get through fromJson and
    // fail only when that entry is read.
    const Json parse = {{"ok", true}, {"normalized", "beach"},
                        {"components", Json::array({{{"key", "k"}, {"binding", "b"}, {"tag", "beach"}, {"via", "dict"}}})},
                        {"unmatched", {"xyz", 4}}, {"tags", Json::array({tagJson()})}};
    const auto parsed = PhotoSemanticParse::fromJson(parse);
    EXPECT_FALSE(parsed.reason);
    EXPECT_EQ(parsed.tags[0].score, 1.0);
    // Entries of a text list are checked when accessed, so at(1) throws although parsing
    // succeeded.
    EXPECT_THROW(parsed.unmatched.at(1), RecordTypeError);
    // The odd entry is written back unchanged as 4. The integer score comes out as 1.0, and the
    // absent reason stays absent.
    EXPECT_EQ(written(parsed.toJson()),
              R"({"ok":true,"normalized":"beach","components":[{"key":"k","binding":"b","tag":"beach","via":"dict"}],)"
              R"("unmatched":["xyz",4],"tags":[{"label":"beach","score":1.0,"hits":3}]})");
    test::expectMutations<PhotoSemanticParse>(parse, {
        {"/reason", "no_match", true},          {"/reason", 1, false},           {"/components/0/via", std::nullopt, false},
        {"/tags/0/hits", 3.0, false},           {"/unmatched", "xyz", false},
    });

    const Json search = {{"normalized", "beach"}, {"tags", Json::array({tagJson()})}, {"unmatched", Json::array()},
                         {"items", Json::array({{{"id", "p1"}, {"path", "/a.jpg"}, {"takenAt", 1}, {"score", 0.5}, {"matched", {"beach"}}}})},
                         {"degraded", false}, {"reason", ""}};
    // Unlike in the parse answer, reason is required here, even if empty. An integer score is
    // accepted, but a fractional takenAt is not.
    test::expectMutations<PhotoSemanticSearchResponse>(search, {
        {"/reason", std::nullopt, false}, {"/items/0/score", 1, true}, {"/items/0/matched/0", 5, true},
        {"/items/0/takenAt", 1.5, false}, {"/degraded", nullptr, false},
    });
}

TEST(PhotoSemanticRecords, SceneAndActivitySummariesWriteTheirNullsAsSpecified) {
    const Json tagSummary = {{"items", Json::array({{{"label", "snow"}, {"count", 2}, {"confident", 1}, {"ambiguous", 1}}})}};
    // A missing cover is written as null for scene tags.
    EXPECT_EQ(written(PhotoSceneTagSummary::fromJson(tagSummary).toJson()),
              R"({"items":[{"label":"snow","count":2,"confident":1,"ambiguous":1,"coverId":null,"coverPath":null}]})");
    test::expectMutations<PhotoSceneTagSummary>(tagSummary, {
        {"/items", Json::array(), true}, {"/items", std::nullopt, false}, {"/items/0/coverId", 3, false},
    });

    const Json tags = {{"label", "snow"}, {"items", Json::array({{{"id", "p1"}, {"path", "/a.jpg"}, {"takenAt", 1}, {"score", 1}}})}};
    EXPECT_EQ(written(PhotoSceneTagList::fromJson(tags).toJson()),
              R"({"label":"snow","items":[{"id":"p1","path":"/a.jpg","takenAt":1,"score":1.0,"gate":null}]})");
    // A member the record does not know, such as label on an item, is ignored.
    test::expectMutations<PhotoSceneTagList>(tags, {{"/items/0/label", "snow", true}, {"/items/0/gate", false, false}});

    const Json activities = {{"items", Json::array({{{"label", "hiking"}, {"count", 2}, {"coverId", nullptr}}})}};
    // Activities do the opposite of scene tags: even a cover that arrived as null is dropped from
    // the output.
    EXPECT_EQ(written(PhotoSceneSummary::fromJson(activities).toJson()), R"({"items":[{"label":"hiking","count":2}]})");
    test::expectMutations<PhotoSceneSummary>(activities, {{"/items/0/count", "2", false}, {"/items/0/coverPath", "/c.jpg", true}});
}

}  // namespace
}  // namespace nas
