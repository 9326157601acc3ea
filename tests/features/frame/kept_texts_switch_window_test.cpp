// Texts a page keeps on show after something happened (an answer, a search) follow a language switch made while
// they are on screen in the started window, and what the user typed stays with the results it found.
#include "features/discover/core/discover_controller.h"
#include "features/discover/header/media_search_bar.h"
#include "features/settings/settings_page.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"
#include "support/language_switch.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

// Starts the signed-in window in Chinese, brings a text onto the screen with a click or a key
// press, switches to English and checks what the page then shows. Widgets are found by polling the
// root window's children, and again after the switch, since a pointer taken earlier may belong to
// a widget the page has replaced. The locale is stored before the start, so the window comes up in
// Chinese.
class KeptTextsSwitchWindowTest : public AppWindowFixture {
protected:
    // The window goes first, while the controller and the language its pages may use are still
    // set. Both are shared by the whole process, so a value left behind would reach the next test.
    void TearDown() override {
        AppWindowFixture::TearDown();
        discover::DiscoverController::registerInstance(nullptr);
        I18n::instance().reset();
    }

    AppShell* startInChinese() {
        runTask(settings.store.setString("ui.locale", "zh-CN"));
        return startSignedIn(true);
    }

    // Gives the first visible match or null, so callers can poll it until the widget appears. The
    // default name is a null QString, which findChildren takes as any name.
    template <class T>
    T* shown(const QString& name = {}) {
        for (T* widget : root->findChildren<T*>(name))
            if (widget->isVisible()) return widget;
        return nullptr;
    }
};

TEST_F(KeptTextsSwitchWindowTest, TheUpdateCheckResultTakesTheNewLanguage) {
    AppShell* shell = startInChinese();
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("settings"));
    auto* page = qobject_cast<SettingsPage*>(shell->pageFor(QStringLiteral("settings")));
    ASSERT_TRUE(page);
    page->selectTab(QStringLiteral("other"));
    QAbstractButton* check = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (check = shown<QAbstractButton>(QStringLiteral("updateCheck"))) != nullptr; }));
    check->click();
    QLabel* result = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (result = shown<QLabel>(QStringLiteral("updateText"))) != nullptr; }));
    // Without this check the test would also pass on a label that was English from the start.
    EXPECT_TRUE(test::holdsChinese(result->text())) << result->text().toStdString();

    test::switchToEnglish(settings.store);
    ASSERT_TRUE(spinUntil([&] { return (result = shown<QLabel>(QStringLiteral("updateText"))) != nullptr; }));
    EXPECT_FALSE(test::holdsChinese(result->text())) << result->text().toStdString();
    // An empty optional fails here too: the page itself must still hold the text, not just the
    // label.
    EXPECT_EQ(std::optional<QString>(result->text()), page->updateText());
}

TEST_F(KeptTextsSwitchWindowTest, TheDiscoverSearchKeepsItsWordsBesideItsResults) {
    AppShell* shell = startInChinese();
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("discover"));
    discover::MediaSearchBar* bar = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (bar = shown<discover::MediaSearchBar>()) != nullptr; }));
    const QString words = QStringLiteral("Harbor");
    bar->field()->editor()->setText(words);
    QTest::keyClick(bar->field()->editor(), Qt::Key_Return);
    ASSERT_TRUE(spinUntil([&] { return bar->backButton()->isVisible(); }));

    test::switchToEnglish(settings.store);
    ASSERT_TRUE(spinUntil([&] { return (bar = shown<discover::MediaSearchBar>()) != nullptr; }));
    EXPECT_TRUE(bar->backButton()->isVisible()) << "the results are still on show";
    EXPECT_EQ(bar->field()->editor()->text(), words);
}

}  // namespace
}  // namespace nas::frame_test
