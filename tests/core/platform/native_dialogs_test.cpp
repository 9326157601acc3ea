/*
 * Covers the native file choosers at three levels: the helpers that build filter text and clean a
 * suggested file name, a scripted fake that answers from queues, and the Qt dialogs themselves.
 * Calls on the fake are tasks, which runTask carries to their result. The desktop dialogs are only
 * built and inspected, not shown. Their test points HOME and XDG_CONFIG_HOME at a temporary
 * folder, a setting the whole process shares, so the old values are read before anything is
 * changed.
 */
#include "core/platform/native_dialogs.h"
#include "support/run_task.h"

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nas {
namespace {

using test::runTask;

TEST(NativeDialogs, FilterTextAndSuggestedNames) {
    EXPECT_EQ(fileDialogFilter({}), QString());
    // Patterns within a filter are joined by spaces and filters by two semicolons, the form
    // QFileDialog parses.
    EXPECT_EQ(fileDialogFilter({{"Images", {"*.jpg", "*.png"}}, {"All files", {"*"}}}), "Images (*.jpg *.png);;All files (*)");

    // Only the last path part is kept, split at either kind of slash and trimmed of outer spaces.
    // A last part that is missing or is ".." gives an empty name, so "a/.." does not turn into
    // "a".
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
    // Each inner list answers one pickFiles call.
    dialogs.fileAnswers = {{"/tmp/a.jpg", "/tmp/b.jpg"}, {"/tmp/c.jpg", "/tmp/d.jpg"}};
    dialogs.saveAnswers = {QString("/tmp/out.png")};

    EXPECT_EQ(runTask(dialogs.pickFiles(nullptr, {.title = "Add"})), (QStringList{"/tmp/a.jpg", "/tmp/b.jpg"}));
    const OpenFileOptions single{.title = "Cover", .filters = {{"Images", {"*.jpg"}}}, .single = true};
    // A single chooser gets only the first path of its queued answer, so d.jpg is dropped.
    EXPECT_EQ(runTask(dialogs.pickFiles(nullptr, single)), QStringList{"/tmp/c.jpg"});
    EXPECT_EQ(runTask(dialogs.pickFiles(nullptr, {})), QStringList());  // nothing queued: cancelled

    const SaveFileOptions save{.title = "Export", .suggestedName = "year.png", .filters = {{"PNG", {"*.png"}}}};
    EXPECT_EQ(runTask(dialogs.pickSaveFile(nullptr, save)), QString("/tmp/out.png"));
    EXPECT_EQ(runTask(dialogs.pickSaveFile(nullptr, save)), std::nullopt);

    // Three requests against two queued answers: the cancelled call is recorded as well. The size
    // is asserted because the lines below index into the list.
    ASSERT_EQ(dialogs.fileRequests.size(), 3u);
    EXPECT_EQ(dialogs.fileRequests[1].title, "Cover");
    EXPECT_TRUE(dialogs.fileRequests[1].single);
    EXPECT_EQ(dialogs.fileRequests[1].filters.front().patterns, QStringList{"*.jpg"});
    ASSERT_EQ(dialogs.saveRequests.size(), 2u);
    EXPECT_EQ(dialogs.saveRequests[0].suggestedName, "year.png");
}

// The file choosers open in the user's folder that fits what is chosen (pictures, music, downloads), never in the
// program's working folder; the home folder where the user has no such folder.
TEST(DesktopNativeDialogs, ChoosersOpenInTheUsersFolderThatFits) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // An unset variable reads as a null array, which the end of the test uses to tell unset from
    // empty.
    const QByteArray oldHome = qgetenv("HOME"), oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // A user-dirs.dirs in the real configuration folder could name other folders for pictures or
    // music.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + "/.config"));
    const QString pictures = home.path() + "/Pictures", music = home.path() + "/Music", downloads = home.path() + "/Downloads";
    for (const QString& folder : {pictures, music, downloads}) ASSERT_TRUE(QDir().mkpath(folder));
    // Both sides are made canonical, since the temporary folder may itself be reached through a
    // link.
    const auto folderOf = [](const std::unique_ptr<QFileDialog>& dialog) { return QDir(dialog->directory()).canonicalPath(); };
    const auto canonical = [](const QString& path) { return QDir(path).canonicalPath(); };

    EXPECT_EQ(folderOf(DesktopNativeDialogs::openDialog(nullptr, {.title = "Photos", .startIn = StartFolder::pictures})), canonical(pictures));
    EXPECT_EQ(folderOf(DesktopNativeDialogs::openDialog(nullptr, {.title = "Voice", .single = true, .startIn = StartFolder::music})), canonical(music));
    // With no start folder given, the chooser falls back to downloads.
    EXPECT_EQ(folderOf(DesktopNativeDialogs::openDialog(nullptr, {.title = "Upload"})), canonical(downloads));
    // The "../" in the suggested name must not move the dialog out of the pictures folder.
    const auto save = DesktopNativeDialogs::saveDialog(nullptr, {.title = "Save", .suggestedName = "../year.png", .startIn = StartFolder::pictures});
    EXPECT_EQ(folderOf(save), canonical(pictures));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(folderOf(DesktopNativeDialogs::directoryDialog(nullptr, "Choose")), canonical(downloads));
    EXPECT_EQ(DesktopNativeDialogs::openDialog(nullptr, {.single = true})->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(DesktopNativeDialogs::openDialog(nullptr, {})->fileMode(), QFileDialog::ExistingFiles);

    // No music folder: the home folder.
    ASSERT_TRUE(QDir(music).removeRecursively());
    EXPECT_EQ(folderOf(DesktopNativeDialogs::openDialog(nullptr, {.startIn = StartFolder::music})), canonical(home.path()));
    qputenv("HOME", oldHome);
    if (oldConfig.isNull()) qunsetenv("XDG_CONFIG_HOME");
    else qputenv("XDG_CONFIG_HOME", oldConfig);
}

}  // namespace
}  // namespace nas
