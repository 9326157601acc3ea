// The music area's dialogs and toasts in the real root window, started the way `main` starts it.
#include "features/feature_pages.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/music_shell_view.h"
#include "nas_ui/controls/nas_button.h"
#include "shell/app_page_table.h"
#include "shell/app_shell.h"
#include "music_window_fixture.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace nas::frame_test {
namespace {

class MusicWindowTest : public MusicWindowFixture {
protected:
    // A widget of that name under `scope` once it is shown, or null.
    template <class W>
    static W* shownIn(QWidget* scope, const QString& name) {
        W* found = nullptr;
        spinUntil([&] {
            found = nullptr;
            for (W* w : scope->findChildren<W*>(name))
                if (w->isVisible()) found = w;
            return found != nullptr;
        });
        return found;
    }
};

TEST_F(MusicWindowTest, CreatingAPlaylistAsksAndAnswersInTheRealWindow) {
    start(testServices());
    signInThroughThePage();
    ASSERT_EQ(root->home(), Home::signedIn);
    auto* shell = qobject_cast<AppShell*>(root->homePage());
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("music"));
    auto* musicView = dynamic_cast<music::MusicShellView*>(shell->pageFor(QStringLiteral("music")));
    ASSERT_TRUE(musicView);

    // The playlists page comes first; its create button asks for the name in a dialog over the window.
    QWidget* create = shownIn<QWidget>(musicView, QStringLiteral("create"));
    ASSERT_TRUE(create);
    QTest::mouseClick(create, Qt::LeftButton, {}, create->rect().center());
    auto* dialog = shownIn<QDialog>(root.get(), QStringLiteral("musicNameDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->parentWidget(), root.get());

    // A blank name is refused with a toast, also over the window.
    dialog->findChild<QLineEdit*>(QStringLiteral("musicNameField"))->setText(QStringLiteral("  "));
    QTest::mouseClick(dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm")), Qt::LeftButton);
    auto* toast = shownIn<QWidget>(root.get(), QStringLiteral("musicToast"));
    ASSERT_TRUE(toast);
    EXPECT_EQ(toast->findChild<QLabel*>(QStringLiteral("musicToastText"))->text(), music::text("operation_failed"));
}

TEST_F(MusicWindowTest, TheMusicLaunchModeHostsTheKitToo) {
    start(testServices(), AppLaunchMode::music);
    EXPECT_EQ(music::musicHostWindow(), root.get());
    music::ToastUtil::show(QStringLiteral("Harbor Lights"));
    EXPECT_TRUE(shownIn<QWidget>(root.get(), QStringLiteral("musicToast")));
    root.reset();
    EXPECT_EQ(music::musicHostWindow(), nullptr);
}

}  // namespace
}  // namespace nas::frame_test
