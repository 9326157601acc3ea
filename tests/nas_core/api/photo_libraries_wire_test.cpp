#include "nas_core/api/client.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

TEST(PhotoLibrariesWire, RequestsCarryTheirQueriesAndBodies) {
    test::expectWire({
        {PHOTO_CALL(photoLibraryList()), "GET", "/api/v1/photo/libraries", nullptr},
        {PHOTO_CALL(photoLibraryCreate({.name = "Camera", .path = "/data/Camera"})), "POST", "/api/v1/photo/libraries",
         R"({"name":"Camera","path":"/data/Camera"})"},
        {PHOTO_CALL(photoLibraryRemove({.id = "lib-1"})), "POST", "/api/v1/photo/libraries/remove", R"({"id":"lib-1"})"},
        {PHOTO_CALL(photoScan({.libraryId = "lib-1", .force = true})), "POST", "/api/v1/photo/scan",
         R"({"libraryId":"lib-1","force":true})"},
        {PHOTO_CALL(photoScan({.force = true})), "POST", "/api/v1/photo/scan", R"({"force":true})"},
        {PHOTO_CALL(photoScanTask({})), "POST", "/api/v1/photo/scan/task", "{}"},
        {PHOTO_CALL(photoScanTask({.prune = true})), "POST", "/api/v1/photo/scan/task", R"({"prune":true})"},
        {PHOTO_CALL(photoScanPolicy()), "GET", "/api/v1/photo/scan-policy", nullptr},
        {PHOTO_CALL(photoScanPolicySet({.verifyHours = 24})), "POST", "/api/v1/photo/scan-policy", R"({"verifyHours":24})"},
        {PHOTO_CALL(photoScanPolicySet({.autoWatch = false})), "POST", "/api/v1/photo/scan-policy", R"({"autoWatch":false})"},
        {PHOTO_CALL(photoFolderRoots()), "GET", "/api/v1/photo/folders/roots", nullptr},
        {PHOTO_CALL(photoFolders("/data/a&b")), "GET", "/api/v1/photo/folders?path=%2Fdata%2Fa%26b", nullptr},
        {PHOTO_CALL(photoFolders("")), "GET", "/api/v1/photo/folders?path", nullptr},
        {PHOTO_CALL(photoFsList()), "GET", "/api/v1/photo/fs/list", nullptr},
        {PHOTO_CALL(photoFsList("/data")), "GET", "/api/v1/photo/fs/list?path=%2Fdata", nullptr},
        {PHOTO_CALL(photoTrashList(200, "b1")), "GET", "/api/v1/photo/trash?limit=200&batchId=b1", nullptr},
        {PHOTO_CALL(photoTrashList(1)), "GET", "/api/v1/photo/trash?limit=1", nullptr},
        {PHOTO_CALL(photoTrashBatches()), "GET", "/api/v1/photo/trash/batches", nullptr},
        {PHOTO_CALL(photoTrashRestore(Json{{"ids", {"p1"}}})), "POST", "/api/v1/photo/trash/restore", R"({"ids":["p1"]})"},
        {PHOTO_CALL(photoTrashEmpty(Json::object())), "POST", "/api/v1/photo/trash/empty", "{}"},
    });
}

}  // namespace
}  // namespace nas
