// Switching the language while a snack, a dialog or a page covering the window is on screen: each shows the new
// language at once, in the started window.
#include "core/audio_focus.h"
#include "features/files/files_dialogs.h"
#include "features/files/files_page.h"
#include "features/photo/library/photo_similar_dialog.h"
#include "features/photo/shared/photo_context.h"
#include "features/photo/shared/photo_links.h"
#include "features/video/player/player_page.h"
#include "features/video/player/player_page_state.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "shell/app_shell.h"
#include "shell/full_window_route.h"
#include "startup_fixture.h"
#include "support/painted_text.h"
#include "support/quiet_player_environment.h"
#include "testserver/data/photo_library.h"

#include <QLineEdit>
#include <QPushButton>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

// Puts a snack, a dialog or a window-covering page on show in the started window, switches the
// language under it and checks the widgets already open. Each test first makes sure that Chinese
// is on screen, then switches to English; some switch back or go on with a second view. Expected
// texts come from tr() after the switch, so they are in the language just set. The pointers taken
// before a switch are used after it, so the views have to change in place and not be replaced.
class LanguageSwitchOpenViewsTest : public AppWindowFixture {
protected:
    AudioFocus focus;  // outlives the player pages the window holds until the tear-down

    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }

    // Runs the locale change to its end, then gives the window 30 ms to bring its views up to date
    // before the caller looks at them.
    void switchTo(const char* locale) {
        runTask(setLocale(QLatin1String(locale), settings.store));
        spinFor(30ms);
    }

    // The environment is handed pointers to the session, the settings store and the focus, so all
    // three must stay alive while a player uses it. The clock is fixed at 1'000'000 ms, which
    // keeps the player's time the same on every run.
    PlayerEnvironment playerEnvironment() {
        PlayerEnvironment env = test::quietPlayerEnvironment(session.get(), &settings.store, &focus);
        env.clockMs = [] { return qint64(1'000'000); };
        return env;
    }
};

TEST_F(LanguageSwitchOpenViewsTest, ASnackOnShowTakesTheNewLanguage) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("files"));
    QWidget* page = shell->pageFor(QStringLiteral("files"));
    ASSERT_TRUE(page);
    // The snack is given the key wrapped by translated(), not a finished string, so it can look
    // the text up again in another language. The plain string shown later has no key and has to
    // stay as it is.
    ui::NasSnack::show(page, ui::translated("files.deletedToTrash"));
    ui::NasSnackHost* host = ui::NasSnackHost::of(page);
    ASSERT_TRUE(host && host->isShowing());
    EXPECT_EQ(host->window(), root.get());
    const QString before = host->currentText();
    EXPECT_TRUE(test::holdsChinese(before)) << before.toStdString();

    switchTo("en-US");
    EXPECT_EQ(host->currentText(), tr("files.deletedToTrash"));
    EXPECT_FALSE(test::holdsChinese(host->currentText()));
    // filter() keeps the painted texts that contain the old one, so an empty list means it is gone
    // even as part of a longer text.
    EXPECT_TRUE(test::chineseShown(root.get()).filter(before).isEmpty()) << "the old text is still painted";

    // A text that came as it is (a server's message) stays as it came.
    host->dismissCurrent();
    ui::NasSnack::show(page, QStringLiteral("Disk of Harbour full"));
    switchTo("zh-CN");
    EXPECT_EQ(host->currentText(), QStringLiteral("Disk of Harbour full"));
}

TEST_F(LanguageSwitchOpenViewsTest, AnOpenDialogTakesTheNewLanguageAndKeepsWhatWasTyped) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("files"));
    auto* files = qobject_cast<FilesPage*>(shell->pageFor(QStringLiteral("files")));
    ASSERT_TRUE(files);
    files->_mkdir();
    FilesTextPrompt* prompt = nullptr;
    // The lookup assigns inside the condition, so once the wait succeeds prompt points at the
    // visible dialog.
    ASSERT_TRUE(spinUntil([&] { return (prompt = root->findChild<FilesTextPrompt*>()) && prompt->isVisible(); }));
    prompt->field()->setText(QStringLiteral("Lighthouse plans"));
    // This gives the empty list expected after the switch its meaning: a dialog with no Chinese to
    // begin with would pass that check unchanged.
    EXPECT_FALSE(test::chineseShown(prompt).isEmpty());

    switchTo("en-US");
    EXPECT_EQ(prompt->windowTitle(), tr("files.newFolder"));
    EXPECT_EQ(prompt->field()->placeholderText(), tr("files.nameHint"));
    EXPECT_EQ(prompt->findChild<ui::NasButton*>("filesPromptConfirm")->text(), tr("common.confirm"));
    EXPECT_EQ(prompt->findChild<ui::NasButton*>("filesPromptCancel")->text(), tr("common.cancel"));
    EXPECT_EQ(test::chineseShown(prompt), QStringList());
    EXPECT_EQ(prompt->field()->text(), QStringLiteral("Lighthouse plans"));
    prompt->reject();
}

TEST_F(LanguageSwitchOpenViewsTest, TheVideoPlayerCoveringTheWindowTakesTheNewLanguage) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("video"));
    QWidget* page = shell->pageFor(QStringLiteral("video"));
    ASSERT_TRUE(page);
    // No address to play: the page covers the window with its failure, its way back and its hint.
    PlayerPageArgs args;
    args.title = QStringLiteral("Harbour lights");
    auto* player = new PlayerPage(std::move(args), playerEnvironment());
    openFullWindowPage(page, player);
    // The error is waited for as well as the page, since the texts checked below include the
    // failure.
    ASSERT_TRUE(spinUntil([&] { return player->isVisible() && player->state().error().has_value(); }));
    spinFor(50ms);
    ASSERT_FALSE(test::chineseShown(player).isEmpty());

    switchTo("en-US");
    EXPECT_EQ(test::chineseShown(player), QStringList());
    // The error was raised while the window was in Chinese, so it matches here only if the state
    // gives it in the current language and not as first worded.
    EXPECT_EQ(player->state().error(), tr("player.urlRefused"));
    QStringList buttons;
    for (const QPushButton* button : player->findChildren<QPushButton*>()) buttons << button->text();
    EXPECT_TRUE(buttons.contains(tr("common.back"))) << buttons.join(" | ").toStdString();

    switchTo("zh-CN");
    EXPECT_EQ(player->state().error(), tr("player.urlRefused"));
    // The comparison above would hold in any language as long as both sides agree; this one shows
    // that the text is Chinese again.
    EXPECT_TRUE(test::holdsChinese(*player->state().error()));
}

// The photo area's pages that cover the window: the photos like one (its texts, made from the answer) and a similar
// file's preview (its back button's tip).
TEST_F(LanguageSwitchOpenViewsTest, ThePhotoPagesCoveringTheWindowTakeTheNewLanguage) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("photo"));
    QWidget* page = shell->pageFor(QStringLiteral("photo"));
    ASSERT_TRUE(page);
    std::string id, path;
    {
        // The id and path are copied out under the lock, and the block ends before a page is
        // opened, so the test doesn't hold the server's state while it waits for answers. The
        // check for an empty list comes before front(), which is undefined on one.
        std::lock_guard lock(server.state().mutex);
        const auto& items = server.state().slot<testserver::PhotoLibrary>().items;
        ASSERT_FALSE(items.empty());
        id = items.front().id;
        path = items.front().path;
    }
    openPhotoSimilarPage(page, *session, QString::fromStdString(id), QStringLiteral("IMG_1001.jpg"));
    const auto found = [&]() -> QWidget* {
        for (QWidget* w : root->findChildren<QWidget*>(QStringLiteral("similarFound")))
            if (w->isVisible()) return w;
        return nullptr;
    };
    // The results text must be visible, while the grid only has to exist. Waiting for both means
    // the answer has been turned into widgets before their texts are read.
    ASSERT_TRUE(spinUntil([&] { return found() && !root->findChildren<QWidget*>(QStringLiteral("similarGrid")).isEmpty(); }));
    spinFor(50ms);
    QWidget* similar = found()->window()->findChild<QWidget*>(QStringLiteral("photoSimilarPage"));
    ASSERT_TRUE(similar);
    ASSERT_FALSE(test::chineseShown(similar).isEmpty());
    switchTo("en-US");
    EXPECT_EQ(test::chineseShown(similar), QStringList());
    // The first page is closed before the preview opens, so that the two don't cover the window
    // together.
    FullWindowRoute::closeRouteOf(similar);

    auto* preview = new PhotoPathPreviewPage(PhotoContext(*session), QString::fromStdString(path));
    openFullWindowPage(page, preview);
    ASSERT_TRUE(spinUntil([&] { return preview->isVisible(); }));
    QWidget* back = preview->findChild<QWidget*>(QStringLiteral("previewBack"));
    ASSERT_TRUE(back);
    // The language is still English from the switch above, so the tip is first checked in English
    // and then in Chinese, the other way round from the similar page.
    EXPECT_EQ(back->toolTip(), tr("common.back"));
    switchTo("zh-CN");
    EXPECT_EQ(back->toolTip(), tr("common.back"));
    EXPECT_TRUE(test::holdsChinese(back->toolTip())) << back->toolTip().toStdString();
}

}  // namespace
}  // namespace nas::frame_test
