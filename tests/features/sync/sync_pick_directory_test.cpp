/*
 * Checks that picking a local folder hands on what the native directory dialog answered, and that
 * a cancelled dialog and an empty answer both come out as no folder. A fake dialog set is
 * installed before a case runs and taken out after it, so the answer is scripted and the number of
 * dialogs opened can be counted.
 */
#include "core/platform/native_dialogs.h"
#include "features/sync/engine/io_sync_fs.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

struct PickCase {
    std::optional<QString> chosen;
    std::optional<QString> expected;
};

class SyncPickDirectory : public ::testing::TestWithParam<PickCase> {
protected:
    std::shared_ptr<FakeNativeDialogs> dialogs = std::make_shared<FakeNativeDialogs>();
    void SetUp() override { setNativeDialogs(dialogs); }
    void TearDown() override { setNativeDialogs(nullptr); }
};

TEST_P(SyncPickDirectory, AnswersTheChosenFolderOrNone) {
    dialogs->nextDirectory = GetParam().chosen;
    EXPECT_EQ(test::runTask(IoSyncFs::pickDirectory()), GetParam().expected);
    EXPECT_EQ(dialogs->directoryPicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, SyncPickDirectory,
                         ::testing::Values(PickCase{QStringLiteral("/home/ann/Photos"), QStringLiteral("/home/ann/Photos")},
                                           PickCase{std::nullopt, std::nullopt}, PickCase{QString(), std::nullopt}),
                         [](const auto& info) {
                             // The null check has to come first, because a cancelled case holds no
                             // string to ask for emptiness.
                             const auto& chosen = info.param.chosen;
                             return std::string(!chosen ? "Cancelled" : chosen->isEmpty() ? "EmptyAnswer" : "Chosen");
                         });

}  // namespace
}  // namespace nas
