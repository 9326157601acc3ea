// A prompt over the started window dims that window, as its confirmations do: the new-folder and rename prompts of
// the files page, in the window that start-up makes.
#include "features/files/files_page.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"

#include <QDialog>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class PromptDimsWindowTest : public AppWindowFixture {};

TEST_F(PromptDimsWindowTest, TheNewFolderPromptDimsTheWindowWhileItIsOpen) {
    runTask(settings.store.setBool(QStringLiteral("guide.seen.v1"), true));  // no first-run guide over the page
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("files"));
    auto* page = qobject_cast<FilesPage*>(shell->pageFor(QStringLiteral("files")));
    ASSERT_TRUE(page);
    page->_mkdir();
    QDialog* prompt = nullptr;
    ASSERT_TRUE(spinUntil([&] {
        for (QDialog* d : root->findChildren<QDialog*>("filesPrompt"))
            if (d->isVisible()) prompt = d;
        return prompt != nullptr;
    }));
    QWidget* scrim = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (scrim = root->findChild<QWidget*>("dialogScrim")) && scrim->isVisible(); }));
    EXPECT_EQ(scrim->geometry(), root->rect());
    const QImage dimmed = root->grab().toImage();
    prompt->reject();
    ASSERT_TRUE(spinUntil([&] { return !root->findChild<QWidget*>("dialogScrim"); }));
    const QImage clear = root->grab().toImage();
    const QPoint corner(4, root->height() - 4);
    EXPECT_NE(dimmed.pixelColor(corner).rgb(), clear.pixelColor(corner).rgb()) << "the window under the prompt is not dimmed";
}

}  // namespace
}  // namespace nas::frame_test
