/*
 * Tests how smart rules and their request bodies are read and written, with no client involved.
 * Conditions get the most attention because they have their own writer, which leaves out unset
 * members, while the rule around them writes an unset coverPath as null.
 */
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_rules.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

// The coordinates are integers here and come back as 31.0 and 121.0, so the test compares with
// literal text, not with this sample.
Json ruleJson() {
    return {{"id", "r1"},
            {"name", "Sea"},
            {"conditions", {{"scene", "beach"}, {"place", {{"latitude", 31}, {"longitude", 121}}}}},
            {"items", 12},
            {"coverPath", nullptr},
            {"createdAt", 1},
            {"updatedAt", 2}};
}

TEST(PhotoRulesRecords, RuleReadsConditionsStrictly) {
    const auto rule = PhotoSmartRule::fromJson(ruleJson());
    EXPECT_EQ(rule.conditions.scene, "beach");
    EXPECT_FALSE(rule.conditions.place->radiusKm);
    // conditions are written through their own writer: only what is set
    EXPECT_EQ(written(rule.toJson()),
              R"({"id":"r1","name":"Sea","conditions":{"scene":"beach","place":{"latitude":31.0,"longitude":121.0}},)"
              R"("items":12,"coverPath":null,"createdAt":1,"updatedAt":2})");

    // An empty conditions object is valid, but null or no conditions at all is refused.
    test::expectMutations<PhotoSmartRule>(ruleJson(), {
        {"/conditions", Json::object(), true},  {"/coverPath", "/a.jpg", true},
        {"/conditions", nullptr, false},        {"/conditions", std::nullopt, false},
        {"/conditions/favorite", "true", false}, {"/conditions/place/latitude", "31", false},
        {"/updatedAt", 2.0, false},
    });
    Json list = {{"items", Json::array({ruleJson(), ruleJson()})}};
    EXPECT_EQ(PhotoSmartRuleListResponse::fromJson(list).items.size(), 2u);
    // Only the second rule is damaged, which shows that one bad entry fails the whole list.
    list["items"][1].erase("items");
    EXPECT_THROW(PhotoSmartRuleListResponse::fromJson(list), RecordTypeError);
}

TEST(PhotoRulesRecords, BodiesWriteConditionsThroughTheirWriter) {
    EXPECT_EQ(written(PhotoSmartRuleCreateBody{.name = "x", .conditions = {.scene = "sea"}}.toJson()),
              R"({"name":"x","conditions":{"scene":"sea"}})");
    EXPECT_EQ(written(PhotoSmartRuleUpdateBody{.id = "r"}.toJson()), R"({"id":"r"})");
    // Set but empty conditions are written as {}, unlike the unset ones above, which disappear
    // from the body.
    EXPECT_EQ(written(PhotoSmartRuleUpdateBody{.id = "r", .conditions = PhotoSmartRuleConditions{}}.toJson()),
              R"({"id":"r","conditions":{}})");
    EXPECT_EQ(written(PhotoSmartRuleDeleteBody{.id = "r"}.toJson()), R"({"id":"r"})");
}

}  // namespace
}  // namespace nas
