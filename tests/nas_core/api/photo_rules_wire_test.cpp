/*
 * Fixes the HTTP method, path, query and body of each smart rule call the table lists, using
 * sample arguments and no server.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_rules.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

TEST(PhotoRulesWire, RequestsCarryTheirQueriesAndBodies) {
    // Creating a rule without conditions still sends an empty conditions object, whereas an update
    // without them omits the member. That difference matters, since an update uses absence to
    // leave conditions alone. The rule id is escaped in the query, so "r/1" becomes r%2F1, and the
    // item call adds a fixed limit of 60.
    test::expectWires({
        {"photoSmartRuleList", WIRE_CALL(photoSmartRuleList()), "GET", "/api/v1/photo/smart-rules", nullptr},
        {"photoSmartRuleCreate", WIRE_CALL(photoSmartRuleCreate({.name = "Sea", .conditions = {.scene = "beach"}})),
         "POST",
         "/api/v1/photo/smart-rules", R"({"name":"Sea","conditions":{"scene":"beach"}})"},
        {"photoSmartRuleCreate", WIRE_CALL(photoSmartRuleCreate({.name = "All"})), "POST", "/api/v1/photo/smart-rules",
         R"({"name":"All","conditions":{}})"},
        {"photoSmartRuleUpdate", WIRE_CALL(photoSmartRuleUpdate({.id = "r1", .name = "New"})),
         "POST", "/api/v1/photo/smart-rules/update",
         R"({"id":"r1","name":"New"})"},
        {"photoSmartRuleUpdate", WIRE_CALL(photoSmartRuleUpdate({.id = "r1", .name = "N", .conditions = PhotoSmartRuleConditions{.from = 1}})),
         "POST", "/api/v1/photo/smart-rules/update", R"({"id":"r1","name":"N","conditions":{"from":1}})"},
        {"photoSmartRuleDelete", WIRE_CALL(photoSmartRuleDelete({.id = "r1"})),
         "POST", "/api/v1/photo/smart-rules/delete", R"({"id":"r1"})"},
        {"photoSmartRuleItems", WIRE_CALL(photoSmartRuleItems("r/1")),
         "GET", "/api/v1/photo/smart-rules/items?id=r%2F1&limit=60", nullptr},
    });
}

}  // namespace
}  // namespace nas
