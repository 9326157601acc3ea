// The name dialog and the playlist create dialog over a music window.
#include "features/music/shell/common/music_name_form_dialog.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/playlist/controller/play_list_controller.h"
#include "features/music/shell/playlist/controller/play_list_dialogs.h"
#include "music_fixture.h"
#include "nas_ui/controls/nas_button.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace nas::test {
namespace {

// Drives the name form over a real music window, first called directly and then through the
// playlist create dialog. Both tests start the dialog's task and keep it, find the dialog by its
// object name, type and press as a user would, and only then run the task to its answer. The
// outcome is read from three places: the task's value, the toast, and the requests the test server
// recorded.
class MusicNameDialogTest : public MusicWindowTest {
protected:
    ui::NasBrightness brightness() const override { return ui::NasBrightness::dark; }
    QDialog* nameDialog() { return shownDialog(QStringLiteral("musicNameDialog")); }
};

TEST_F(MusicNameDialogTest, DismissingCallsNoSubmitAndNoneToastsTheFailure) {
    int submitted = 0;
    // The lambda is a coroutine, so its captures live in the closure and not in the coroutine
    // frame; the closure must outlive each task it starts. The name comes by value, so the frame
    // has its own copy.
    std::function<QCoro::Task<std::optional<int>>(QString)> submit = [&](QString name) -> QCoro::Task<std::optional<int>> {
        ++submitted;
        if (name == QStringLiteral("bad")) co_return std::nullopt;
        co_return int(name.size());
    };
    const music::MusicNameFormTexts texts{music::textOf("rename"), music::textOf("name"), music::textOf("cancel"), music::textOf("confirm"),
                                          music::textOf("operation_failed"), QStringLiteral("Night Drive")};

    // The task is held, not run to its end, until the button has been pressed; waiting for it here
    // would wait for an answer nobody has given.
    auto dismissed = music::showMusicNameFormDialog<int>(texts, submit);
    QDialog* dialog = nameDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->findChild<QLineEdit*>(QStringLiteral("musicNameField"))->text(), QStringLiteral("Night Drive"));
    QTest::mouseClick(dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogCancel")), Qt::LeftButton);
    EXPECT_EQ(runTask(std::move(dismissed)), std::nullopt);
    EXPECT_EQ(submitted, 0);

    // Return in the field confirms with its text; a submit that answers none toasts the failure text.
    auto refused = music::showMusicNameFormDialog<int>(texts, submit);
    dialog = nameDialog();
    ASSERT_TRUE(dialog);
    auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("musicNameField"));
    field->setText(QStringLiteral("bad"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(runTask(std::move(refused)), std::nullopt);
    // Dismissed and refused both answer none; the counter tells them apart, 0 after the cancel and
    // 1 after the refused submit.
    EXPECT_EQ(submitted, 1);
    EXPECT_EQ(toastText(), music::text("operation_failed"));
}

TEST_F(MusicNameDialogTest, CreatingABlankPlaylistSendsNothing) {
    music::PlayListController controller;
    // Three spaces trim to nothing and must send no request, while " Harbor Lights " must send
    // one. The recorded requests are cleared at the start of each round, so each count covers one
    // name.
    for (const char* typed : {"   ", " Harbor Lights "}) {
        server.clearRequests();
        auto creating = music::PlayListDialogs::showCreateDialog(controller);
        QDialog* dialog = nameDialog();
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>(QStringLiteral("musicNameField"))->setText(QString::fromUtf8(typed));
        if (QString::fromUtf8(typed).trimmed().isEmpty()) saveScreenshot(*dialog, "music_playlist_create_dark");
        QTest::mouseClick(dialog->findChild<ui::NasButton*>(QStringLiteral("musicDialogConfirm")), Qt::LeftButton);
        runTask(std::move(creating));
        const bool blank = QString::fromUtf8(typed).trimmed().isEmpty();
        EXPECT_EQ(requestsTo("/playlist/create").size(), blank ? 0u : 1u) << typed;
        if (blank) {
            EXPECT_EQ(toastText(), music::text("operation_failed"));
        }
    }
    // The controller may still be loading its lists after the create task ends, so they are read
    // only once it is idle. The stored name has lost its outer spaces.
    spinUntil([&] { return !controller.loading(); });
    const auto& lists = controller.lists();
    EXPECT_TRUE(std::any_of(lists.begin(), lists.end(), [](const auto& l) { return l.name == QStringLiteral("Harbor Lights"); }));
}

}  // namespace
}  // namespace nas::test
