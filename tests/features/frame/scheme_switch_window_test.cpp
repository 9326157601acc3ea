// Colours in the started window after a switch of scheme made with the pages on screen: an accent built into a page
// takes the new scheme's colour at once, and the words of level and state chips read in either scheme.
#include "core/display_labels.h"
#include "features/home/home_page.h"
#include "features/settings/log_lines_view.h"
#include "features/settings/settings_page.h"
#include "features/sync/engine/sync_local_folders.h"
#include "features/sync/sync_page.h"
#include "features/sync/sync_task_card.h"
#include "features/sync/sync_wizard_widgets.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/text_contrast.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class SchemeSwitchWindowTest : public AppWindowFixture {
protected:
    QTemporaryDir folder;

    void switchTo(ThemeMode mode) {
        runTask(appearance->setThemeMode(mode));
        spinFor(50ms);
    }
    template <class T>
    T* shown(const QString& name = {}) {
        for (T* widget : root->findChildren<T*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
    SyncPage* openSyncWithATask(AppShell& shell) {
        ApiSession::instance().configure(server.baseUrl());
        runTask(ApiSession::instance().login(QStringLiteral("ann"), QStringLiteral("pw-ann-123")));
        runTask(SyncLocalFolders::instance().add(folder.path()));
        runTask(session->client().syncTaskUpsert(Json{{"name", "docs"}, {"localDir", folder.path().toStdString()}, {"remoteDir", "/home/ann/sync"}}));
        shell.open(QStringLiteral("sync"));
        auto* page = qobject_cast<SyncPage*>(shell.pageFor(QStringLiteral("sync")));
        if (!page || !spinUntil([&] { return !page->loading() && !page->cards().isEmpty(); }, 5s)) return nullptr;
        return page;
    }
    // The rectangle (in the window) of the first `words` in a log view's lines.
    QRect wordsIn(const LogLinesView& view, const QString& words) const {
        const QTextCursor found = view.document()->find(words);
        if (found.isNull()) return {};
        const QTextBlock block = found.block();
        const QTextLine line = block.layout()->lineForTextPosition(found.selectionStart() - block.position());
        const QPointF origin = block.layout()->position();
        const qreal left = line.cursorToX(found.selectionStart() - block.position());
        const qreal right = line.cursorToX(found.selectionEnd() - block.position());
        const QRect local(int(origin.x() + left), int(origin.y() + line.y()), int(right - left) + 1, int(line.height()));
        return local.translated(view.viewport()->mapTo(root.get(), QPoint(0, 0)));
    }
};

// A page built in one scheme and shown in another: the sync page's "+" and each card's device icon, and home's
// selected view toggle, are the scheme's primary colour after each switch, not the colour of the scheme they were
// built in.
TEST_F(SchemeSwitchWindowTest, AccentsBuiltIntoPagesTakeTheNewSchemesColour) {
    ASSERT_TRUE(folder.isValid());
    switchTo(ThemeMode::light);
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    root->resize(420, 800);
    spinFor(100ms);
    ASSERT_TRUE(openSyncWithATask(*shell));
    shell->open(QStringLiteral("home"));
    ASSERT_TRUE(spinUntil([&] { return shown<ui::NasIconButton>(QStringLiteral("view:grid")) != nullptr; }));
    shell->open(QStringLiteral("sync"));
    spinFor(50ms);
    for (const ThemeMode mode : {ThemeMode::dark, ThemeMode::light, ThemeMode::dark}) {
        SCOPED_TRACE(themeModeName(mode).toStdString());
        switchTo(mode);
        auto* page = qobject_cast<SyncPage*>(shell->pageFor(QStringLiteral("sync")));
        ASSERT_TRUE(page && !page->cards().isEmpty());
        const QColor primary = ui::nasTheme(page).colors.primary;
        auto* create = page->findChild<ui::NasIconButton*>(QStringLiteral("syncCreate"));
        ASSERT_TRUE(create) << "the narrow page's + button";
        EXPECT_EQ(create->effectiveIconColor().name(), primary.name()) << "the + button";
        const QList<ui::NasIconView*> icons = page->cards().front()->findChildren<ui::NasIconView*>();
        const auto device = std::find_if(icons.begin(), icons.end(), [](const ui::NasIconView* v) { return v->icon() == ui::NasIcon::devices; });
        ASSERT_NE(device, icons.end());
        EXPECT_EQ((*device)->effectiveColor().name(), primary.name()) << "the card's device icon";

        auto* home = qobject_cast<HomePage*>(shell->pageFor(QStringLiteral("home")));
        ASSERT_TRUE(home);
        auto* selected = home->findChild<ui::NasIconButton*>(QStringLiteral("view:") + home->viewMode());
        ASSERT_TRUE(selected);
        EXPECT_EQ(selected->effectiveIconColor().name(), ui::nasTheme(home).colors.primary.name()) << "home's selected view toggle";
    }
}

// The server log's level words and the sync wizard's state chip read at 4.5:1 at least in the light scheme, and again
// after a switch to dark and back.
TEST_F(SchemeSwitchWindowTest, LevelAndStateChipsReadInEitherScheme) {
    ASSERT_TRUE(folder.isValid());
    switchTo(ThemeMode::light);
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    // The first start's guide dims the window while it is open: the words are read as a user reads them, after it.
    if (QDialog* guide = shell->guideDialog()) guide->reject();
    ASSERT_TRUE(spinUntil([&] { return !shell->guideDialog() || !shell->guideDialog()->isVisible(); }));
    root->resize(1200, 800);
    shell->open(QStringLiteral("settings"));
    auto* settingsPage = qobject_cast<SettingsPage*>(shell->pageFor(QStringLiteral("settings")));
    ASSERT_TRUE(settingsPage);
    settingsPage->selectTab(QStringLiteral("logs"));
    LogLinesView* lines = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (lines = shown<LogLinesView>()) && lines->rowCount() > 0; }, 5s));
    const QString warn = logLevelLabel(QStringLiteral("warn"));
    const QString error = logLevelLabel(QStringLiteral("error"));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark, ThemeMode::light}) {
        SCOPED_TRACE(themeModeName(mode).toStdString());
        switchTo(mode);
        lines = shown<LogLinesView>();
        ASSERT_TRUE(lines);
        const QImage shot = root->grab().toImage();
        for (const QString& level : {warn, error}) {
            const QRect at = wordsIn(*lines, level);
            ASSERT_FALSE(at.isEmpty()) << level.toStdString();
            EXPECT_GE(test::inkContrastIn(shot, at), 4.5) << level.toStdString();
        }
    }

    SyncPage* sync = openSyncWithATask(*shell);
    ASSERT_TRUE(sync);
    auto* create = sync->findChild<QAbstractButton*>(QStringLiteral("syncCreate"));
    ASSERT_TRUE(create);
    create->click();
    QDialog* wizard = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (wizard = shown<QDialog>(QStringLiteral("syncCreateWizard"))) != nullptr; }));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark, ThemeMode::light}) {
        SCOPED_TRACE(themeModeName(mode).toStdString());
        switchTo(mode);
        const QImage shot = wizard->grab().toImage();
        const QList<SyncBadge*> badges = wizard->findChildren<SyncBadge*>();
        ASSERT_FALSE(badges.isEmpty());
        for (const SyncBadge* badge : badges) {
            if (!badge->isVisible()) continue;
            const QRect at(badge->mapTo(wizard, QPoint(0, 0)), badge->size());
            EXPECT_GE(test::inkContrastIn(shot, at.adjusted(2, 2, -2, -2)), 4.5);
        }
    }
    wizard->reject();
    runTask(ApiSession::instance().logout());
}

}  // namespace
}  // namespace nas::frame_test
