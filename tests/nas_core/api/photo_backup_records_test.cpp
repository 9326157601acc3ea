/*
 * Checks how the backup answers are read from JSON and written back. Fields are checked while the
 * record is read, but the elements of plain lists are checked only on access. The mutation tables
 * change one place in a valid answer and say whether it must still read; std::nullopt takes the
 * key away, while nullptr sets it to null.
 */
#include "nas_core/api/models/photo_backup.h"
#include "photo_test_fixtures.h"

namespace nas {
namespace {

using test::written;

TEST(PhotoBackupRecords, CheckAnswerTestsListElementsWhenUsed) {
    const Json check = {{"matched", {"abc", 5}}, {"absent", {10, "20"}}, {"scanned", 3}, {"hashed", 1}};
    const auto answer = PhotoBackupCheckContentResponse::fromJson(check);
    EXPECT_EQ(answer.matched.at(0), "abc");
    // fromJson accepted the 5 among the strings; the error comes only when that element is
    // fetched.
    EXPECT_THROW(answer.matched.at(1), RecordTypeError);
    EXPECT_EQ(answer.absent.at(0), 10);
    EXPECT_THROW(answer.absent.at(1), RecordTypeError);
    EXPECT_EQ(written(answer.toJson()), written(check));
    test::expectMutations<PhotoBackupCheckContentResponse>(check, {
        {"/matched", Json::array(), true}, {"/absent", Json::array(), true},
        {"/hashed", std::nullopt, false},  {"/matched", "abc", false}, {"/absent", nullptr, false},
    });
}

TEST(PhotoBackupRecords, CommitAnswerNeedsItsJob) {
    const Json commit = {{"job", {{"id", "j1"}, {"source", "mobile"}, {"createdAt", 5}, {"finishedAt", nullptr},
                                  {"total", 3}, {"uploaded", 2}, {"skipped", 1}, {"bytes", 100}}}};
    const auto answer = PhotoBackupCommitResponse::fromJson(commit);
    EXPECT_FALSE(answer.job.finishedAt);
    EXPECT_EQ(written(answer.toJson()), written(commit));
    // finishedAt may be null or missing, but total refuses 3.0 because a count must be a JSON
    // integer.
    test::expectMutations<PhotoBackupCommitResponse>(commit, {
        {"/job/finishedAt", std::nullopt, true}, {"/job/finishedAt", 7, true},
        {"/job/bytes", std::nullopt, false},     {"/job", nullptr, false}, {"/job/total", 3.0, false},
    });
}

}  // namespace
}  // namespace nas
