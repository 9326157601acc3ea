/*
 * Tests text search, scene and activity tags, and the placing of photos against a test server.
 * Summaries are checked against the lists they describe. The geo test changes state step by step:
 * it sets a place by hand, runs a vision scan, then applies one candidate and rejects another, so
 * later counts rely on the earlier calls.
 */
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_geo.h"
#include "nas_core/api/models/photo_items.h"
#include "nas_core/api/models/photo_semantic.h"
#include "photo_ai_server_fixture.h"
#include "support/run_task.h"

namespace nas {
namespace {

using SemanticServer = test::PhotoAiServerTest;
using GeoServer = test::PhotoAiServerTest;

TEST_F(SemanticServer, ParseSearchScenesAndActivities) {
    const auto parsed = run(client->photoSemanticParse("Beach  xyz"));
    EXPECT_TRUE(parsed.ok);
    // Normalizing lowers the case and shrinks the double space to one.
    EXPECT_EQ(parsed.normalized, "beach xyz");
    EXPECT_EQ(parsed.unmatched.toVector(), std::vector<QString>{"xyz"});
    EXPECT_FALSE(parsed.reason);
    // The reason is set only here, where no word matched; above, one match was enough to leave it
    // empty.
    EXPECT_EQ(run(client->photoSemanticParse("xyz")).reason, "no_match");

    const auto found = run(client->photoSemanticSearch("beach"));
    ASSERT_FALSE(found.items.empty());
    EXPECT_EQ(found.tags.at(0).hits, qint64(found.items.size()));

    const auto scenes = run(client->photoSceneTagSummary());
    ASSERT_FALSE(scenes.items.empty());
    const auto& first = scenes.items[0];
    EXPECT_EQ(first.confident + first.ambiguous, first.count);
    const auto tagged = run(client->photoSceneTags(first.label));
    // The tag list stops at 200 photos, so a larger count cannot be matched in full.
    EXPECT_EQ(qint64(tagged.items.size()), std::min<qint64>(first.count, 200));
    EXPECT_EQ(tagged.items[0].id, first.coverId);

    const auto activities = run(client->photoActivitySummary());
    ASSERT_FALSE(activities.items.empty());
    const auto photos = run(client->photoActivities(activities.items[0].label));
    EXPECT_EQ(qint64(photos.items.size()), std::min<qint64>(activities.items[0].count, 60));
    // An unknown label gives an empty list, not an error.
    EXPECT_TRUE(run(client->photoSceneTags("no such scene")).items.empty());
}

TEST_F(GeoServer, SetPlacesAndWorkThroughVisionCandidates) {
    const auto missing = run(client->photoGeoMissing());
    // Two photos are needed: the first gets a place, the second is used for the refused request.
    ASSERT_GE(missing.items.size(), 2u);
    EXPECT_LE(missing.items.size(), 120u);
    EXPECT_EQ(run(client->photoGeoReferences()).items.size(), 20u);

    // The unknown id is skipped without failing the call, so only one photo counts as updated.
    const auto set = run(client->photoGeoSet({.ids = {missing.items[0].id, "no-such-photo"}, .latitude = 30, .longitude = 120}));
    EXPECT_EQ(set.updated, 1);
    EXPECT_EQ(failure(client->photoGeoSet({.ids = {missing.items[1].id}, .latitude = 91, .longitude = 0})), 400);
    // The request with latitude 91 changed nothing, so just one photo has left the list.
    EXPECT_EQ(run(client->photoGeoMissing()).items.size(), missing.items.size() - 1);

    EXPECT_TRUE(run(client->photoGeoVisionCandidates()).items.empty());
    EXPECT_TRUE(run(client->photoGeoVisionScan()).running);
    // The scan runs in the background, so its status is polled for up to ten seconds before
    // candidates are read.
    ASSERT_TRUE(test::spinUntil([&] { return !run(client->photoGeoVisionStatus()).running; }, std::chrono::seconds(10)));
    const auto candidates = run(client->photoGeoVisionCandidates());
    ASSERT_GE(candidates.items.size(), 2u);
    EXPECT_EQ(run(client->photoGeoVisionStatus()).generated, candidates.total);

    const auto& take = candidates.items[0];
    EXPECT_EQ(run(client->photoGeoVisionApply({.id = take.id, .latitude = take.latitude, .longitude = take.longitude})).updated, 1);
    // A candidate can be used only once; a second apply is a conflict, while an unknown id gives
    // 404.
    EXPECT_EQ(failure(client->photoGeoVisionApply({.id = take.id, .latitude = 1, .longitude = 1})), 409);
    EXPECT_EQ(run(client->photoGeoVisionReject({.id = candidates.items[1].id})).updated, 1);
    EXPECT_EQ(failure(client->photoGeoVisionReject({.id = "v-unknown"})), 404);
    EXPECT_EQ(run(client->photoGeoVisionCandidates()).total, candidates.total - 2);
}

}  // namespace
}  // namespace nas
