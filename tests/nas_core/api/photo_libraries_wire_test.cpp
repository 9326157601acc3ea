/*
 * Fixes what the client puts on the wire for library, scan, folder and trash calls. Each row holds
 * a label, the call, and the expected HTTP method, path with query, and body text. GET rows expect
 * nullptr as the body, while a POST with nothing set still sends "{}". Answers are covered by the
 * record tests, not here.
 */
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/api/models/photo_cleanup.h"
#include "nas_core/api/models/photo_libraries.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

TEST(PhotoLibrariesWire, RequestsCarryTheirQueriesAndBodies) {
    // Libraries and scan-policy use one path for reading and writing, so only the method tells the
    // calls apart. The folder path "/data/a&b" must become %2Fdata%2Fa%26b, or the ampersand would
    // start a new parameter. An empty string still counts as a value and gives "?path" with no
    // equals sign, whereas photoFsList() without an argument drops the query. Likewise
    // photoTrashList(1) leaves out batchId. Restore and empty take plain Json instead of a body
    // record.
    test::expectWires({
        {"photoLibraryList", WIRE_CALL(photoLibraryList()), "GET", "/api/v1/photo/libraries", nullptr},
        {"photoLibraryCreate", WIRE_CALL(photoLibraryCreate({.name = "Camera", .path = "/data/Camera"})),
         "POST", "/api/v1/photo/libraries",
         R"({"name":"Camera","path":"/data/Camera"})"},
        {"photoLibraryRemove", WIRE_CALL(photoLibraryRemove({.id = "lib-1"})),
         "POST", "/api/v1/photo/libraries/remove", R"({"id":"lib-1"})"},
        {"photoScan", WIRE_CALL(photoScan({.libraryId = "lib-1", .force = true})), "POST", "/api/v1/photo/scan",
         R"({"libraryId":"lib-1","force":true})"},
        {"photoScan", WIRE_CALL(photoScan({.force = true})), "POST", "/api/v1/photo/scan", R"({"force":true})"},
        {"photoScanTask", WIRE_CALL(photoScanTask({})), "POST", "/api/v1/photo/scan/task", "{}"},
        {"photoScanTask", WIRE_CALL(photoScanTask({.prune = true})),
         "POST", "/api/v1/photo/scan/task", R"({"prune":true})"},
        {"photoScanPolicy", WIRE_CALL(photoScanPolicy()), "GET", "/api/v1/photo/scan-policy", nullptr},
        {"photoScanPolicySet", WIRE_CALL(photoScanPolicySet({.verifyHours = 24})),
         "POST", "/api/v1/photo/scan-policy", R"({"verifyHours":24})"},
        {"photoScanPolicySet", WIRE_CALL(photoScanPolicySet({.autoWatch = false})),
         "POST", "/api/v1/photo/scan-policy", R"({"autoWatch":false})"},
        {"photoFolderRoots", WIRE_CALL(photoFolderRoots()), "GET", "/api/v1/photo/folders/roots", nullptr},
        {"photoFolders", WIRE_CALL(photoFolders("/data/a&b")),
         "GET", "/api/v1/photo/folders?path=%2Fdata%2Fa%26b", nullptr},
        {"photoFolders", WIRE_CALL(photoFolders("")), "GET", "/api/v1/photo/folders?path", nullptr},
        {"photoFsList", WIRE_CALL(photoFsList()), "GET", "/api/v1/photo/fs/list", nullptr},
        {"photoFsList", WIRE_CALL(photoFsList("/data")), "GET", "/api/v1/photo/fs/list?path=%2Fdata", nullptr},
        {"photoTrashList", WIRE_CALL(photoTrashList(200, "b1")),
         "GET", "/api/v1/photo/trash?limit=200&batchId=b1", nullptr},
        {"photoTrashList", WIRE_CALL(photoTrashList(1)), "GET", "/api/v1/photo/trash?limit=1", nullptr},
        {"photoTrashBatches", WIRE_CALL(photoTrashBatches()), "GET", "/api/v1/photo/trash/batches", nullptr},
        {"photoTrashRestore", WIRE_CALL(photoTrashRestore(Json{{"ids", {"p1"}}})),
         "POST", "/api/v1/photo/trash/restore", R"({"ids":["p1"]})"},
        {"photoTrashEmpty", WIRE_CALL(photoTrashEmpty(Json::object())), "POST", "/api/v1/photo/trash/empty", "{}"},
    });
}

}  // namespace
}  // namespace nas
