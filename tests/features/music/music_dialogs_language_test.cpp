// The music area's dialogs follow a change of the interface language while open: every fixed text (title, message,
// buttons, field hint) is read again, and what the user typed stays.
#include "features/music/shell/common/music_name_form_dialog.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/dialog_util.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "nas_core/detached_task.h"
#include "support/language_switch.h"
#include "support/temp_settings.h"

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using music::DialogUtil;
using music::textOf;

// Opens each music dialog over a plain host window, switches the language while it is up, and
// compares the texts before and after. SetUp registers the window as the host, the dialogs appear
// as its children, and shownDialog finds them by object name. Dialogs that wait for an answer run
// as detached coroutines, so the test can go on and close them itself. A last test opens the name
// dialog in a narrow window and checks its width.
class MusicDialogsLanguageTest : public ::testing::Test {
protected:
    TempSettings settings;
    std::unique_ptr<QWidget> window;

    void SetUp() override {
        window = std::make_unique<QWidget>();
        window->resize(900, 640);
        window->show();
        music::setMusicHostWindow(window.get());
    }
    void TearDown() override {
        // The order matters: the loading dialog goes while its host still exists, and the host is
        // unregistered before the window is destroyed, so no pointer to a dead window stays
        // behind.
        DialogUtil::dismissLoading();
        music::setMusicHostWindow(nullptr);
        window.reset();
        I18n::instance().reset();
    }

    // Polls because a dialog may appear only after events have run. The result is null when no
    // such dialog turns up in time, so callers assert on it first.
    QDialog* shownDialog(const QString& name) {
        QDialog* dialog = nullptr;
        spinUntil([&] { return (dialog = window->findChild<QDialog*>(name)) && dialog->isVisible(); });
        return dialog;
    }
};

TEST_F(MusicDialogsLanguageTest, OpenDialogsReadTheirTextsAgain) {
    // Each case opens its dialog the way the area does; the value it carries (a name, a path) must survive.
    struct Case {
        // Serves both as the object name to search for and as the label in failure messages.
        const char* name;
        std::function<void()> open;
        QString value;
    };
    const std::vector<Case> cases = {
        {"musicConfirmDialog",
         [] {
             // The coroutine stays suspended until the dialog is answered, so waiting for it here
             // would block the test before it could switch the language.
             runDetached([]() -> QCoro::Task<void> {
                 // The message is passed as a function, so it can be built again in the new
                 // language with the same path filled in.
                 co_await DialogUtil::showConfirmDialog(textOf("need_confirm"), [] {
                     return music::CompatTrParams::trParams(QStringLiteral("music_source_delete_confirm"),
                                                            {{QStringLiteral("path"), QStringLiteral("/Music/Lumen")}});
                 }, textOf("delete"), textOf("cancel"));
             }());
         },
         QStringLiteral("/Music/Lumen")},
        {"musicInfoDialog", [] { runDetached(DialogUtil::showInfoDialog(textOf("tip"), textOf("music_source_show_type_switch_confirm"))); }, {}},
        {"musicLoadingDialog", [] { DialogUtil::showLoading(textOf("loading")); }, {}},
        {"musicNameDialog",
         [] {
             runDetached([]() -> QCoro::Task<void> {
                 // The last entry is the name the field starts with.
                 co_await music::askMusicName({textOf("rename"), textOf("name"), textOf("cancel"), textOf("confirm"), textOf("operation_failed"),
                                               QStringLiteral("Harbour Lights")});
             }());
         },
         QStringLiteral("Harbour Lights")},
        {"musicDeleteDialog",
         [] {
             runDetached([]() -> QCoro::Task<void> {
                 const QStringList paths(QStringLiteral("/Music/Lumen/Paper Boats.flac"));
                 co_await music::confirmMusicDeletion(paths);
             }());
         },
         QStringLiteral("/Music/Lumen/Paper Boats.flac")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the interface in English, so each one starts by going back to
        // Chinese.
        useChinese();
        c.open();
        QDialog* dialog = shownDialog(QString::fromLatin1(c.name));
        ASSERT_NE(dialog, nullptr);
        // Without Chinese text at the start, finding none after the switch would prove nothing.
        ASSERT_FALSE(chineseShown(dialog).isEmpty()) << "built in Chinese";
        // Null for a dialog without an input field, which is why each later use is guarded.
        QLineEdit* field = dialog->findChild<QLineEdit*>();
        // Stands in for typing: Harbour Lights becomes Harbour Lights Live, so a field refilled
        // with its starting name would be noticed.
        if (field) field->setText(field->text() + QStringLiteral(" Live"));

        switchToEnglish(settings.store);
        EXPECT_TRUE(chineseShown(dialog).isEmpty()) << chineseShown(dialog).join(QStringLiteral(" | ")).toStdString();
        EXPECT_FALSE(holdsChinese(dialog->windowTitle())) << dialog->windowTitle().toStdString();
        if (!c.value.isEmpty()) EXPECT_TRUE(shownTexts(dialog).join(QChar(u'\n')).contains(c.value)) << "the value in the text stays";
        if (field) EXPECT_EQ(field->text(), c.value + QStringLiteral(" Live")) << "what was typed stays";
        // The loading dialog is closed through DialogUtil, which also opened it; rejecting the
        // others gives their waiting coroutines an answer.
        if (QString::fromLatin1(c.name) == QLatin1String("musicLoadingDialog")) DialogUtil::dismissLoading();
        else dialog->reject();
        // Carries out pending deletions now, so that closed dialogs do not linger under the window
        // into the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The name dialog (a new playlist, a rename) keeps within a phone-wide window: its field gives up width, not the
// dialog its place.
TEST_F(MusicDialogsLanguageTest, TheNameDialogKeepsWithinAPhoneWideWindow) {
    // The window is narrowed before the dialog opens, so the dialog is laid out against 420 px
    // from the start.
    window->resize(420, 800);
    runDetached([]() -> QCoro::Task<void> {
        co_await music::askMusicName({textOf("new"), textOf("name"), textOf("cancel"), textOf("confirm"), textOf("operation_failed"), QString()});
    }());
    QDialog* dialog = shownDialog(QStringLiteral("musicNameDialog"));
    ASSERT_NE(dialog, nullptr);
    EXPECT_LE(dialog->width(), window->width());
    dialog->reject();
    // Lets the closed dialog be deleted while its window still exists, before TearDown destroys
    // the window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
}  // namespace nas::test
