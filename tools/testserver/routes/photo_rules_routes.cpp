// Smart rules: stored filter conditions and the items they match.
#include "testserver/routes/photo_route_support.h"
#include "testserver/tokens.h"

#include <algorithm>

namespace testserver {
namespace {

using namespace photo;

// The reference points into the rules vector, so it must not be used after a rule is added or
// deleted.
SmartRule& findRule(RouteContext& c, const std::string& id) { return findById(stateOf(c).rules, id, "no such smart rule"); }

// Membership is worked out afresh on each call and never stored, so uploads, trashing and edited
// conditions show at once. The newest-first order of visibleItems is kept.
std::vector<const PhotoEntry*> ruleItems(RouteContext& c, const SmartRule& rule) {
    std::vector<const PhotoEntry*> out;
    for (const PhotoEntry* e : visibleItems(libraryOf(c)))
        if (matchesConditions(*e, rule.conditions)) out.push_back(e);
    return out;
}

Json ruleJson(RouteContext& c, const SmartRule& rule) {
    // One evaluation serves both the count and the cover, which is the newest matching photo, or
    // null when nothing matches.
    const auto items = ruleItems(c, rule);
    return {{"id", rule.id},
            {"name", rule.name},
            {"conditions", rule.conditions},
            {"items", items.size()},
            {"coverPath", items.empty() ? Json(nullptr) : Json(items.front()->path)},
            {"createdAt", rule.createdAt},
            {"updatedAt", rule.updatedAt}};
}

// Conditions are checked against one item so that a malformed one is refused when stored, not when listed.
Json checkedConditions(RouteContext& c, const Json& body) {
    const auto it = body.find("conditions");
    // The failure must come before the iterator is used below, because a missing key leaves it at
    // the end.
    if (it == body.end() || !it->is_object()) c.fail(400, "BAD_REQUEST", "conditions must be an object");
    matchesConditions(PhotoEntry{}, *it);
    return *it;
}

}  // namespace

TESTSERVER_ROUTES(photo_rules) {
    router.get("/api/v1/photo/smart-rules", [](RouteContext& c) {
        Json items = Json::array();
        for (const auto& rule : stateOf(c).rules) items.push_back(ruleJson(c, rule));
        c.json({{"items", items}});
    });

    router.post("/api/v1/photo/smart-rules", [](RouteContext& c) {
        const Json body = c.body();
        const std::int64_t now = nowSeconds();
        // Braced members are evaluated left to right, so a refused name or condition still uses up
        // an id number. The rule is stored only once all of them have succeeded.
        SmartRule rule{stateOf(c).nextId("rule"), nonEmptyName(c, requireString(body, "name")), checkedConditions(c, body), now, now};
        stateOf(c).rules.push_back(rule);
        c.json(ruleJson(c, rule));
    });

    router.post("/api/v1/photo/smart-rules/update", [](RouteContext& c) {
        const Json body = c.body();
        SmartRule& rule = findRule(c, requireString(body, "id"));
        if (const auto name = optString(body, "name")) rule.name = nonEmptyName(c, *name);
        // Here null means leave the conditions alone, while creating a rule refuses it. The
        // contains test must come first, since a const Json may not be indexed by a missing key.
        if (body.contains("conditions") && !body["conditions"].is_null()) rule.conditions = checkedConditions(c, body);
        rule.updatedAt = nowSeconds();
        c.json(ruleJson(c, rule));
    });

    router.post("/api/v1/photo/smart-rules/delete", [](RouteContext& c) {
        // The id is copied because findRule returns a rule inside the vector, and erase_if moves
        // the elements while it is still comparing against the id.
        const std::string id = findRule(c, requireString(c.body(), "id")).id;
        std::erase_if(stateOf(c).rules, [&id](const SmartRule& r) { return r.id == id; });
        c.json({{"ok", true}});
    });

    router.get("/api/v1/photo/smart-rules/items", [](RouteContext& c) {
        const SmartRule& rule = findRule(c, c.query("id"));
        // The cursor is an offset into a list rebuilt for each request, so a photo added or
        // trashed between two pages shifts what the next one starts with.
        c.json(cursorPage(ruleItems(c, rule), c.query("cursor"), pageLimit(c, 60)));
    });
}

}  // namespace testserver
