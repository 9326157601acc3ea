/*
 * Follows one smart rule on a test server from creation through two updates to deletion. The photo
 * filter serves as the yardstick: given the same conditions, it must find the same photos as the
 * rule.
 */
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_rules.h"
#include "photo_server_fixture.h"

namespace nas {
namespace {

using PhotoRulesEndToEnd = test::PhotoServerTest;

TEST_F(PhotoRulesEndToEnd, RulesGatherTheItemsOfTheirConditions) {
    const auto created = run(client->photoSmartRuleCreate({.name = "Cats", .conditions = {.scene = "cat"}}));
    EXPECT_EQ(created.conditions.scene, "cat");
    const auto filtered = run(client->photoFilter({.conditions = {.scene = "cat"}, .limit = 1000, .order = "desc"}));
    EXPECT_EQ(created.items, filtered.total);

    const auto items = run(client->photoSmartRuleItems(created.id));
    // The rule call returns at most 60 items, while the filter asked for up to 1000, hence the
    // min.
    EXPECT_EQ(items.items.size(), std::min<std::size_t>(60, filtered.items.size()));
    EXPECT_EQ(items.items.at(0).id, filtered.items.at(0).id);

    const auto updated = run(client->photoSmartRuleUpdate(
        {.id = created.id, .name = "Favourite cats", .conditions = PhotoSmartRuleConditions{.scene = "cat", .favorite = true}}));
    EXPECT_EQ(updated.name, "Favourite cats");
    EXPECT_LT(updated.items, created.items);
    // Leaving conditions out of an update keeps the stored ones, so renaming a rule does not widen
    // it.
    EXPECT_EQ(run(client->photoSmartRuleUpdate({.id = created.id, .name = "Renamed"})).conditions, updated.conditions);

    ASSERT_EQ(run(client->photoSmartRuleList()).items.size(), 1u);
    EXPECT_TRUE(run(client->photoSmartRuleDelete({.id = created.id})).ok);
    EXPECT_TRUE(run(client->photoSmartRuleList()).items.empty());
    EXPECT_EQ(failure(client->photoSmartRuleItems(created.id)), 404);
}

}  // namespace
}  // namespace nas
