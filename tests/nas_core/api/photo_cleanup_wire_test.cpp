/*
 * Pins the requests of the cleanup, hash scan and similar-photo calls. Each row gives a client
 * call, its method, its full target and its body, with null where none is expected.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/api/models/photo_cleanup.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

TEST(PhotoCleanupWire, RequestsCarryTheirQueriesAndBodies) {
    // The preview body has a limit of 50 that the call does not pass. photoPhashScan is a POST
    // without a body, so the method alone does not tell whether one is sent. photoSimilar adds
    // minScore only when given a third argument, and a space in the id becomes a plus sign.
    test::expectWires({
        {"photoCleanupPreview", WIRE_CALL(photoCleanupPreview({.similarity = 0.92, .includeSimilar = true})), "POST",
         "/api/v1/photo/cleanup/preview", R"({"limit":50,"similarity":0.92,"includeSimilar":true})"},
        {"photoCleanupApply", WIRE_CALL(photoCleanupApply({.kind = "duplicate", .groups = {{.key = "md5:a", .keepId = "p1", .removeIds = {"p2"}}}})),
         "POST", "/api/v1/photo/cleanup/apply",
         R"({"kind":"duplicate","groups":[{"key":"md5:a","keepId":"p1","removeIds":["p2"]}]})"},
        {"photoCleanupUndo", WIRE_CALL(photoCleanupUndo({.batchId = "b1"})),
         "POST", "/api/v1/photo/cleanup/undo", R"({"batchId":"b1"})"},
        {"photoCleanupBatches", WIRE_CALL(photoCleanupBatches()), "GET", "/api/v1/photo/cleanup/batches", nullptr},
        {"photoPhashScan", WIRE_CALL(photoPhashScan()), "POST", "/api/v1/photo/cleanup/phash/scan", nullptr},
        {"photoPhashStatus", WIRE_CALL(photoPhashStatus()), "GET", "/api/v1/photo/cleanup/phash/status", nullptr},
        {"photoSimilar", WIRE_CALL(photoSimilar("p 1", 60)), "GET", "/api/v1/photo/similar?id=p+1&limit=60", nullptr},
        {"photoSimilar", WIRE_CALL(photoSimilar("p1", 100, 0.7)),
         "GET", "/api/v1/photo/similar?id=p1&limit=100&minScore=0.7", nullptr},
    });
}

}  // namespace
}  // namespace nas
