#include "core/platform/native_dialogs.h"
#include "support/run_task.h"

#include <gtest/gtest.h>

namespace nas {
namespace {

using test::runTask;

TEST(NativeDialogs, FilterTextAndSuggestedNames) {
    EXPECT_EQ(fileDialogFilter({}), QString());
    EXPECT_EQ(fileDialogFilter({{"Images", {"*.jpg", "*.png"}}, {"All files", {"*"}}}), "Images (*.jpg *.png);;All files (*)");

    const std::pair<QString, QString> names[] = {
        {"report.pdf", "report.pdf"},
        {"  spaced name.txt ", "spaced name.txt"},
        {"../../etc/passwd", "passwd"},
        {"C:\\Users\\someone\\photo.jpg", "photo.jpg"},
        {"folder/", ""},
        {"..", ""},
        {"a/..", ""},
    };
    for (const auto& [given, expected] : names) EXPECT_EQ(suggestedFileName(given), expected) << given.toStdString();
}

TEST(FakeNativeDialogs, AnswersInTurnAndRecordsEveryChooser) {
    FakeNativeDialogs dialogs;
    dialogs.fileAnswers = {{"/tmp/a.jpg", "/tmp/b.jpg"}, {"/tmp/c.jpg", "/tmp/d.jpg"}};
    dialogs.saveAnswers = {QString("/tmp/out.png")};

    EXPECT_EQ(runTask(dialogs.pickFiles(nullptr, {.title = "Add"})), (QStringList{"/tmp/a.jpg", "/tmp/b.jpg"}));
    const OpenFileOptions single{.title = "Cover", .filters = {{"Images", {"*.jpg"}}}, .single = true};
    EXPECT_EQ(runTask(dialogs.pickFiles(nullptr, single)), QStringList{"/tmp/c.jpg"});
    EXPECT_EQ(runTask(dialogs.pickFiles(nullptr, {})), QStringList());  // nothing queued: cancelled

    const SaveFileOptions save{.title = "Export", .suggestedName = "year.png", .filters = {{"PNG", {"*.png"}}}};
    EXPECT_EQ(runTask(dialogs.pickSaveFile(nullptr, save)), QString("/tmp/out.png"));
    EXPECT_EQ(runTask(dialogs.pickSaveFile(nullptr, save)), std::nullopt);

    ASSERT_EQ(dialogs.fileRequests.size(), 3u);
    EXPECT_EQ(dialogs.fileRequests[1].title, "Cover");
    EXPECT_TRUE(dialogs.fileRequests[1].single);
    EXPECT_EQ(dialogs.fileRequests[1].filters.front().patterns, QStringList{"*.jpg"});
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[0].suggestedName, "year.png");
}

}  // namespace
}  // namespace nas
