/*
 * Checks the library, scan and folder records without a client or server. Request bodies are
 * compared as exact text. Answers are parsed with fromJson, written back with toJson and compared
 * with the sample, so members have to appear in a sample in the order the record writes them.
 * After that, expectMutations varies one member at a time to fix which types, nulls and gaps the
 * reader accepts.
 */
#include "nas_core/api/models/photo_libraries.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

TEST(PhotoLibrariesRecords, BodiesWriteOnlyWhatIsSet) {
    // A body with nothing set becomes an empty object, with no null members.
    EXPECT_EQ(written(PhotoScanBody{}.toJson()), "{}");
    // Being set is what counts, not being true: prune = false still goes out, so a caller can say
    // no explicitly.
    EXPECT_EQ(written(PhotoScanBody{.libraryId = "l", .prune = false, .force = true}.toJson()),
              R"({"libraryId":"l","prune":false,"force":true})");
    EXPECT_EQ(written(PhotoScanPolicyUpdateBody{.skipHidden = true}.toJson()), R"({"skipHidden":true})");
    EXPECT_EQ(written(PhotoLibraryCreateBody{.name = "n", .path = "/p"}.toJson()), R"({"name":"n","path":"/p"})");
}

TEST(PhotoLibrariesRecords, LibrariesScanAndPolicyAnswers) {
    const Json libraries = {{"items", Json::array({{{"id", "lib-1"}, {"name", "Camera"}, {"path", "/data/Camera"},
                                                    {"items", 10}, {"createdAt", 5}, {"lastScanAt", nullptr}}})}};
    EXPECT_EQ(written(PhotoLibraryListResponse::fromJson(libraries).toJson()), written(libraries));
    // Each row gives a member, its replacement and whether reading should still succeed; nullopt
    // takes the member away. Counts must be JSON integers, so 10.0 is refused although it equals
    // 10.
    test::expectMutations<PhotoLibraryListResponse>(libraries, {
        {"/items/0/lastScanAt", std::nullopt, true}, {"/items/0/lastScanAt", 9, true},
        {"/items/0/items", 10.0, false},            {"/items/0/path", std::nullopt, false},
    });

    const Json scan = {{"libraries", 1}, {"images", 9}, {"added", 2}, {"updated", 1}, {"skipped", 6}};
    const auto scanned = PhotoScanResponse::fromJson(scan);
    // The sample leaves out missing and pruned. Both stay empty, and the round trip below must not
    // add them as nulls.
    EXPECT_FALSE(scanned.missing);
    EXPECT_EQ(written(scanned.toJson()), written(scan));
    test::expectMutations<PhotoScanResponse>(scan, {
        {"/missing", 3, true}, {"/pruned", nullptr, true}, {"/pruned", "3", false}, {"/added", std::nullopt, false},
    });

    const Json policy = {{"autoWatch", true}, {"verifyHours", 24}, {"skipHidden", false}};
    EXPECT_EQ(written(PhotoScanPolicy::fromJson(policy).toJson()), written(policy));
    test::expectMutations<PhotoScanPolicy>(policy, {{"/skipHidden", std::nullopt, false}, {"/verifyHours", 24.0, false}});
    test::expectMutations<PhotoScanTask>({{"taskId", "t1"}, {"reused", false}}, {{"/reused", nullptr, false}});
}

TEST(PhotoLibrariesRecords, FolderListingsReadTheirListsAtOnce) {
    const Json folder = {{"path", "/data/Camera"},
                         {"files", 1},
                         {"fileItems", Json::array({test::photoItemJson()})},
                         {"dirs", Json::array({{{"name", "2023"}, {"path", "/data/Camera/2023"}, {"items", 4},
                                                {"coverPath", nullptr}}})}};
    EXPECT_EQ(written(PhotoFolderList::fromJson(folder).toJson()), written(folder));
    // A gap inside a nested file or directory entry already fails the outer fromJson, so callers
    // never receive a listing that breaks later on access.
    test::expectMutations<PhotoFolderList>(folder, {
        {"/dirs/0/coverPath", std::nullopt, true}, {"/fileItems/0/mediaKind", std::nullopt, false},
        {"/dirs/0/items", std::nullopt, false},   {"/dirs", Json::object(), false},
    });

    const Json roots = {{"items", Json::array({{{"id", "lib-1"}, {"name", "Camera"}, {"path", "/data/Camera"},
                                                {"items", 4}, {"coverPath", "/data/Camera/a.jpg"}}})}};
    EXPECT_EQ(written(PhotoFolderRoots::fromJson(roots).toJson()), written(roots));
    test::expectMutations<PhotoFolderRoots>(roots, {{"/items/0/coverPath", nullptr, true}, {"/items/0/id", 1, false}});

    const Json fs = {{"path", "/"}, {"parent", nullptr}, {"dirs", Json::array({{{"name", "data"}, {"path", "/data"}}})}};
    EXPECT_EQ(written(PhotoFsList::fromJson(fs).toJson()), written(fs));
    // parent may be null, absent or a string, but an entry in dirs cannot lose its path.
    test::expectMutations<PhotoFsList>(fs, {
        {"/parent", std::nullopt, true}, {"/parent", "/", true}, {"/dirs/0/path", std::nullopt, false},
    });
}

}  // namespace
}  // namespace nas
