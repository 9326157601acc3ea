/*
 * Checks the cleanup records in both directions: answers parsed from JSON and written back, and
 * request bodies written from their fields. The preview holds its group sets as raw objects, and
 * each group is then read separately as its own record. Comparisons use the written text, so they
 * also show which unset keys are left out and which become null. The mutation tables list single
 * changes to a valid answer and whether it must still read.
 */
#include "nas_core/api/models/photo_cleanup.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

// A valid duplicate group: two copies of 100 bytes waste 100, because one copy is kept. It is
// built anew on each call, so tests cannot affect each other through it.
Json groupJson() {
    return {{"key", "md5:abc"}, {"kind", "duplicate"}, {"count", 2}, {"bytesEach", 100}, {"wastedBytes", 100},
            {"keepId", "p1"}, {"ids", {"p1", "p2"}},
            {"items", Json::array({{{"id", "p1"}, {"path", "/a.jpg"}, {"takenAt", 1}, {"size", 100}, {"absent", false}}})}};
}

TEST(PhotoCleanupRecords, PreviewKeepsGroupSetsRawAndGroupsReadOnTheirOwn) {
    const Json preview = {{"duplicate", {{"groups", Json::array({groupJson()})}}},
                          {"nameDuplicate", Json::object()},
                          {"similar", {{"groups", Json::array()}, {"note", "partial"}}},
                          {"missingMd5", 0},
                          {"md5Candidates", 4}};
    const auto answer = PhotoCleanupPreviewResponse::fromJson(preview);
    EXPECT_EQ(answer.similar->at("note"), "partial");
    EXPECT_EQ(written(answer.toJson()), written(preview));
    // Only the outer shape of a set is checked here. "junk" in place of the groups array still
    // reads, while null or an array in place of the set itself does not.
    test::expectMutations<PhotoCleanupPreviewResponse>(preview, {
        {"/similar", Json::object(), true},          {"/duplicate/groups", "junk", true},
        {"/similar", nullptr, false},                {"/nameDuplicate", Json::array(), false},
        {"/md5Candidates", 4.0, false},
    });

    const auto group = PhotoCleanupGroup::fromJson(groupJson());
    EXPECT_EQ(group.ids.toVector(), (std::vector<QString>{"p1", "p2"}));
    EXPECT_EQ(written(group.toJson()), written(groupJson()));
    // The two lists behave differently: a number among the ids passes, since ids are checked on
    // access, but a bad entry in items fails at once because items are read as records.
    test::expectMutations<PhotoCleanupGroup>(groupJson(), {
        {"/ids/1", 2, true},                      {"/wastedBytes", std::nullopt, false},
        {"/items/0/absent", std::nullopt, false}, {"/items/0", "p1", false},
        {"/ids", nullptr, false},
    });
}

TEST(PhotoCleanupRecords, BodiesWriteFixedLimitAndOptionalKeys) {
    // The limit of 50 is written without being set by the caller. An unset similarity is left out,
    // whereas includeSimilar is written even when false.
    EXPECT_EQ(written(PhotoCleanupPreviewBody{.includeSimilar = true}.toJson()), R"({"limit":50,"includeSimilar":true})");
    EXPECT_EQ(written(PhotoCleanupPreviewBody{.similarity = 0.92, .includeSimilar = false}.toJson()),
              R"({"limit":50,"similarity":0.92,"includeSimilar":false})");
    // The first group has no key and the writer omits it. An empty removeIds is still written as
    // [].
    EXPECT_EQ(written(PhotoCleanupApplyBody{.kind = "similar",
                                            .groups = {{.keepId = "p1", .removeIds = {"p2"}},
                                                       {.key = "similar:1", .keepId = "p3", .removeIds = {}}}}
                          .toJson()),
              R"({"kind":"similar","groups":[{"keepId":"p1","removeIds":["p2"]},)"
              R"({"key":"similar:1","keepId":"p3","removeIds":[]}]})");
    EXPECT_EQ(written(PhotoCleanupUndoBody{.batchId = "b1"}.toJson()), R"({"batchId":"b1"})");
}

TEST(PhotoCleanupRecords, AnswersReadStrictlyAndWriteNulls) {
    const Json batches = {{"items", Json::array({{{"id", "b1"}, {"kind", "duplicate"}, {"createdAt", 5}, {"undoneAt", 9},
                                                  {"summary", "2 items"}},
                                                 {{"id", "b2"}, {"kind", "similar"}, {"createdAt", 6}, {"summary", ""}}})}};
    // The second batch has no undoneAt on input but is written back with an explicit null, so the
    // output differs from the input there.
    const auto list = PhotoCleanupBatchList::fromJson(batches);
    EXPECT_EQ(list.items.at(0).undoneAt, 9);
    EXPECT_EQ(written(list.toJson()),
              R"({"items":[{"id":"b1","kind":"duplicate","createdAt":5,"undoneAt":9,"summary":"2 items"},)"
              R"({"id":"b2","kind":"similar","createdAt":6,"undoneAt":null,"summary":""}]})");
    test::expectMutations<PhotoCleanupBatchList>(batches, {
        {"/items/1/undoneAt", "x", false}, {"/items/0/summary", std::nullopt, false},
    });

    const Json status = {{"running", true}, {"phase", "hash"}, {"done", 1}, {"total", 8}, {"percent", 12},
                         {"groups", 0}, {"failed", 0}, {"threshold", 10}};
    EXPECT_EQ(written(PhotoPhashStatus::fromJson(status).toJson()), written(status));
    // Percent must be a JSON integer: 12.0 is refused just like 12.5, even though its value is
    // whole.
    test::expectMutations<PhotoPhashStatus>(status, {{"/percent", 12.5, false}, {"/percent", 12.0, false}});

    const struct {
        Json json;
        bool reads;
    } small[] = {{{{"restored", 3}, {"batchId", "b1"}}, true}, {{{"restored", 3}}, false}};
    for (const auto& c : small) {
        if (c.reads) EXPECT_EQ(written(PhotoCleanupUndoResponse::fromJson(c.json).toJson()), written(c.json));
        else EXPECT_THROW(PhotoCleanupUndoResponse::fromJson(c.json), RecordTypeError);
    }
    EXPECT_THROW(PhotoCleanupOk::fromJson({{"ok", "true"}}), RecordTypeError);
    // batchId and trashed alone do not make a complete apply answer, so reading must fail rather
    // than fill in a default.
    EXPECT_THROW(PhotoCleanupApplyResponse::fromJson({{"batchId", "b"}, {"trashed", 1}}), RecordTypeError);
    EXPECT_FALSE(PhotoPhashScanResponse::fromJson({{"started", false}}).started);
}

}  // namespace
}  // namespace nas
