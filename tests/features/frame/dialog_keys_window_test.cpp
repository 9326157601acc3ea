// The keyboard in the dialogs of the started window: each has a default button, its main action, that Enter presses
// once (from the field the dialog opens on, or wherever focus is), and Escape closes it without an answer. A button
// reached with Tab is the one Enter presses, and the button that has focus shows a ring.
#include "accounts_window.h"
#include "features/accounts/ip_rules_dialog.h"
#include "features/accounts/tokens_tab.h"
#include "features/accounts/user_form_dialog.h"
#include "features/music/shell/common/music_name_form_dialog.h"
#include "features/photo/intelligence/photo_smart_page.h"
#include "features/photo/photo_delete_dialog.h"
#include "features/video/collections/video_collection_dialogs.h"
#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

// Starts a task whose answer the test does not need, by wrapping it in a task without a result.
template <class T>
void runOpening(QCoro::Task<T> task) {
    // The task is passed as a parameter, not captured: a coroutine keeps its parameters in its own
    // frame, while captures would die with the temporary lambda at the first suspension.
    runDetached([](QCoro::Task<T> running) -> QCoro::Task<void> { co_await std::move(running); }(std::move(task)));
}

// Opens dialogs by name and sends keys where a user's typing would land. A test that runs the
// sites must set the shell first, because the two-factor one goes through it.
class DialogKeysWindowTest : public AppWindowFixture {
protected:
    AppShell* shell = nullptr;

    void TearDown() override {
        AppWindowFixture::TearDown();
        // The shared language instance outlives the window, so it is reset for the next test.
        I18n::instance().reset();
    }

    // Polls until a visible frame of that name exists and returns null if none appears in time, so
    // callers must check the result. Hidden frames left from an earlier opening are passed over.
    ui::NasDialogFrame* shownDialog(const QString& name) {
        ui::NasDialogFrame* found = nullptr;
        spinUntil([&] {
            for (auto* d : root->findChildren<ui::NasDialogFrame*>(name))
                if (d->isVisible()) found = d;
            return found != nullptr;
        });
        return found;
    }
    // Where a key typed into the dialog lands: its focused part, or the dialog itself.
    static QWidget* keyTarget(QDialog* dialog) {
        // QWidget::focusWidget remembers the focused child even while the window is inactive, so
        // this does not depend on the test window being in front.
        QWidget* focus = dialog->focusWidget();
        return focus && focus->window() == dialog ? focus : dialog;
    }

    // One dialog of the table: the object name to wait for, the name of the button Enter should
    // press, and how to open it. The opener is called twice, once for Escape and once for Enter,
    // so it must be repeatable.
    struct Site {
        const char* dialog;
        const char* defaultButton;
        std::function<void()> open;
        // An answer that deletes is given the danger fill.
        ui::NasButton::Tone tone = ui::NasButton::Tone::accent;
    };
    // The openers outlive this call, so they hold local values by copy. They reach the window,
    // session and shell through the fixture when they run.
    std::vector<Site> sites() {
        // Stands in for saving the form and always answers false, so Enter here changes no user.
        const auto refused = [](UserFormValues) -> QCoro::Task<bool> { co_return false; };
        const music::MusicNameFormTexts nameTexts{ui::translated("ui.music.007"), ui::translated("ui.music.007"), ui::translated("common.cancel"),
                                                  ui::translated("common.confirm"), ui::translated("common.saveFailed"), QStringLiteral("Night Drive")};
        return {
            {"userEditDialog", "dialogConfirm",
             [=, this] { runDetached(runUserForm(root.get(), Json{{"id", 7}, {"username", "bea"}, {"isAdmin", false}}, refused)); }},
            {"tokenCreateDialog", "dialogConfirm",
             [this] {
                 // The tab is there just to start its dialog and stays hidden. The root window is
                 // its parent and deletes it.
                 auto* tab = new TokensTab(*session, QStringLiteral("7"), root.get());
                 tab->hide();
                 runDetached(tab->_create());
             }},
            {"ipRuleAddDialog", "dialogConfirm",
             [this] {
                 // The rules dialog stays open beneath the one it starts; the sweep at the end of
                 // each round closes it.
                 auto* rules = new IpRulesDialog(*session, {}, {}, root.get());
                 rules->open();
                 runDetached(rules->_add());
             }},
            {"photoDeleteDialog", "deleteConfirm", [this] { runOpening(confirmPhotoDelete(root.get(), 3)); }, ui::NasButton::Tone::destructive},
            {"videoDeleteDialog", "videoDeleteConfirm", [this] { runOpening(confirmVideoDelete(root.get())); }, ui::NasButton::Tone::destructive},
            {"collectionDeleteDialog", "collectionDeleteConfirm", [this] { runOpening(confirmCollectionDelete(root.get())); },
             ui::NasButton::Tone::destructive},
            {"renameClusterDialog", "renameSave",
             [this] {
                 // The hidden page gets a cluster made by hand, so the server needs no faces for
                 // this dialog.
                 auto* page = new PhotoSmartPage(PhotoContext(*session), settings.store, true, QStringLiteral("faces"), root.get());
                 page->hide();
                 PhotoFaceClusterItem cluster;
                 cluster.id = QStringLiteral("c1");
                 cluster.name = QStringLiteral("Mira");
                 runDetached(page->_renameCluster(cluster));
             }},
            {"musicNameDialog", "musicDialogConfirm", [nameTexts] { runOpening(music::askMusicName(nameTexts)); }},
            {"twoFactorSetupDialog", "dialogConfirm",
             [this] {
                 AccountsPage* page = openAccountsOnUser(*shell, "bea");
                 // A failed assertion leaves this lambda and not the test; the caller then fails
                 // when no dialog appears.
                 ASSERT_TRUE(page);
                 QAbstractButton* toggle = nullptr;
                 // The switch has to be visible and enabled before the click, since a disabled
                 // button ignores it.
                 ASSERT_TRUE(spinUntil([&] {
                     toggle = page->findChild<QAbstractButton*>(QStringLiteral("twoFactorSwitch"));
                     return toggle && toggle->isVisible() && toggle->isEnabled();
                 }));
                 toggle->click();
             }},
        };
    }
};

TEST_F(DialogKeysWindowTest, EnterPressesEachDialogsDefaultButtonOnceAndEscapeClosesIt) {
    // The two-factor opener selects this user, so the account must exist before the loop runs.
    server.createUser("bea", "pw-bea-123", false);
    shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    for (const Site& site : sites()) {
        SCOPED_TRACE(site.dialog);
        site.open();
        // The pointer becomes null if the dialog is deleted on closing, which the waits below
        // count as closed.
        QPointer<ui::NasDialogFrame> dialog = shownDialog(QLatin1String(site.dialog));
        ASSERT_TRUE(dialog);
        QTest::keyClick(keyTarget(dialog), Qt::Key_Escape);
        EXPECT_TRUE(spinUntil([&] { return !dialog || !dialog->isVisible(); })) << "Escape leaves it open";

        // Escape has closed the first dialog, so Enter is tried on a second one.
        site.open();
        dialog = shownDialog(QLatin1String(site.dialog));
        ASSERT_TRUE(dialog);
        QAbstractButton* button = dialog->defaultButton();
        ASSERT_TRUE(button) << "no default button";
        EXPECT_EQ(button->objectName().toStdString(), site.defaultButton);
        // A default button of another class has no tone to compare and passes this step.
        if (auto* answer = qobject_cast<ui::NasButton*>(button)) EXPECT_EQ(answer->tone(), site.tone);
        // Counting from before the key press catches both a missed press and a double one, such as
        // field and dialog each answering the same Enter.
        QSignalSpy pressed(button, &QAbstractButton::clicked);
        QTest::keyClick(keyTarget(dialog), Qt::Key_Return);
        EXPECT_EQ(pressed.count(), 1) << "Enter in " << keyTarget(dialog)->metaObject()->className();
        // Enter may leave the dialog open, for example when the answer is refused, so it is closed
        // by hand.
        if (dialog && dialog->isVisible()) dialog->reject();
        spinUntil([&] { return !dialog || !dialog->isVisible(); });
        // Closes what is still up beneath the tested dialog, so the next round does not start
        // under an old one.
        for (auto* d : root->findChildren<QDialog*>())
            if (d->isVisible()) d->reject();
        spinFor(50ms);
    }
}

// Tab from the field of the new-playlist dialog goes to its buttons (not to a part that shows nothing), with a ring on
// the one that has focus, and Enter presses that one, not the default.
TEST_F(DialogKeysWindowTest, TabReachesAButtonWithARingAndEnterPressesIt) {
    ASSERT_TRUE(startSignedIn(true));
    const music::MusicNameFormTexts texts{ui::translated("ui.music.007"), ui::translated("ui.music.007"), ui::translated("common.cancel"),
                                          ui::translated("common.confirm"), ui::translated("common.saveFailed"), QString()};
    runOpening(music::askMusicName(texts));
    QPointer<ui::NasDialogFrame> dialog = shownDialog(QStringLiteral("musicNameDialog"));
    ASSERT_TRUE(dialog);
    QTest::keyClick(keyTarget(dialog), Qt::Key_Tab);
    // The cast gives null unless Tab landed on a button, so a stop on a part that shows nothing
    // fails in the next line.
    auto* focused = qobject_cast<ui::NasButton*>(dialog->focusWidget());
    ASSERT_TRUE(focused) << "Tab went to " << (dialog->focusWidget() ? dialog->focusWidget()->metaObject()->className() : "nothing");
    // The ring is drawn for the focus of the active window.
    QApplication::setActiveWindow(dialog);
    // Focus is set with the Tab reason, as the key itself would give it.
    focused->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(focused->hasFocus());
    // The same button is pictured with and without focus, so a difference between the two images
    // comes from the focus.
    const QImage ringed = focused->grab().toImage();
    focused->clearFocus();
    EXPECT_NE(ringed, focused->grab().toImage()) << "no ring on the focused button";
    // Clearing the focus for the second picture took it away, and the key below is meant for a
    // focused button.
    focused->setFocus(Qt::TabFocusReason);
    QSignalSpy pressed(focused, &QAbstractButton::clicked);
    QSignalSpy defaults(dialog->defaultButton(), &QAbstractButton::clicked);
    QTest::keyClick(focused, Qt::Key_Return);
    EXPECT_EQ(pressed.count(), 1);
    // If Tab reached the default button, both spies watch the same one and each counts 1;
    // otherwise the default must stay at 0.
    EXPECT_EQ(defaults.count(), focused == dialog->defaultButton() ? 1 : 0);
}

// The kit's yes/no question: Enter confirms, Escape declines.
TEST_F(DialogKeysWindowTest, TheConfirmationAnswersEnterAndEscape) {
    ASSERT_TRUE(startSignedIn(true));
    const ui::NasConfirmDialog::Texts texts{QStringLiteral("Delete"), QStringLiteral("Delete Harbor.mkv?"), QStringLiteral("Delete"),
                                            QStringLiteral("Cancel")};
    // Each key comes with the answer it should give: Return true, Escape false.
    for (const auto& [key, answer] : {std::pair{Qt::Key_Return, true}, std::pair{Qt::Key_Escape, false}}) {
        ui::NasConfirmDialog* dialog = ui::NasConfirmDialog::open(root.get(), texts);
        QSignalSpy finished(dialog, &ui::NasConfirmDialog::finished);
        // The key goes to the dialog itself, so the answer does not depend on which button has
        // focus.
        QTest::keyClick(dialog, key);
        // Stops the test here when there was no signal, because the next line reads the first
        // entry of the list.
        ASSERT_EQ(finished.count(), 1);
        EXPECT_EQ(finished.front().front().toBool(), answer);
        // Runs deletions that are still pending, so the first question is gone before the second
        // opens.
        nas::test::runPendingDeletions();
    }
}

}  // namespace
}  // namespace nas::frame_test
