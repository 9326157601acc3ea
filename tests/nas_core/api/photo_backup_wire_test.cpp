/*
 * Pins the JSON bodies of the two backup calls, including which keys appear when the caller leaves
 * them unset.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_backup.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

TEST(PhotoBackupWire, RequestsCarryTheirBodies) {
    // An item without md5 is written with its size alone, not with a null digest. The commit body
    // carries "source":"mobile" although the call does not pass it.
    test::expectWires({
        {"photoBackupCheckContent", WIRE_CALL(photoBackupCheckContent({.items = {{.size = 10}, {.size = 20}}})), "POST",
         "/api/v1/photo/backup/check_content", R"({"items":[{"size":10},{"size":20}]})"},
        {"photoBackupCheckContent", WIRE_CALL(photoBackupCheckContent({.items = {{.size = 10, .md5 = "d41d8cd98f00b204e9800998ecf8427e"}}})),
         "POST",
         "/api/v1/photo/backup/check_content", R"({"items":[{"size":10,"md5":"d41d8cd98f00b204e9800998ecf8427e"}]})"},
        {"photoBackupCommit", WIRE_CALL(photoBackupCommit({.total = 5, .uploaded = 3, .skipped = 2, .bytes = 4096})),
         "POST",
         "/api/v1/photo/backup/commit", R"({"source":"mobile","total":5,"uploaded":3,"skipped":2,"bytes":4096})"},
    });
}

}  // namespace
}  // namespace nas
