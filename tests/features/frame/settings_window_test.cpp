// The settings page in the window that start-up makes: opened from the shell, it ends on the server's loaded settings.
#include "features/settings/settings_page.h"
#include "features/settings/settings_widgets.h"
#include "nas_ui/feedback/nas_snack.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class SettingsWindowTest : public AppWindowFixture {};

template <class W = QWidget>
W* shownChild(QWidget* page, const QString& name) {
    for (W* w : page->findChildren<W*>(name))
        if (w->isVisible()) return w;
    return nullptr;
}

// The shell puts a new page on screen over later turns and holds its painting for one: the loaded form still comes,
// in place of the loading bar, with the certificate line and the model card's loaded values.
TEST_F(SettingsWindowTest, OpenedFromTheShellItEndsOnTheLoadedServerSettings) {
    AppShell* shell = startSignedIn();
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("settings"));
    QWidget* page = shell->pageFor(QStringLiteral("settings"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(spinUntil([&] {
        auto* line = shownChild<QLabel>(page, QStringLiteral("tlsLine"));
        return line && !line->text().isEmpty() && shownChild(page, QStringLiteral("llmProvider"));
    }));
    spinFor(50ms);
    EXPECT_FALSE(shownChild(page, QStringLiteral("serverLoading")));
    auto* port = shownChild<QLineEdit>(page, QStringLiteral("httpPortField"));
    ASSERT_TRUE(port);
    EXPECT_EQ(port->text(), QStringLiteral("7788"));
    // The stand-in's model card is off and on OpenAI; the card before the answer showed it on.
    auto* llm = shownChild<SettingsSwitchTile>(page, QStringLiteral("llmSwitch"));
    ASSERT_TRUE(llm);
    EXPECT_FALSE(llm->isOn());
    auto* provider = shownChild<QComboBox>(page, QStringLiteral("llmProvider"));
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->currentData().toString(), QStringLiteral("openai"));
}

// The server's refusal of a setting is told in the interface's language where the client knows the rule (the port's
// range), not in the server's English.
TEST_F(SettingsWindowTest, ARefusedPortIsToldInTheInterfacesLanguage) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    runTask(setLocale(QStringLiteral("zh-CN"), settings.store));
    shell->open(QStringLiteral("settings"));
    auto* page = qobject_cast<SettingsPage*>(shell->pageFor(QStringLiteral("settings")));
    ASSERT_TRUE(page);
    QLineEdit* port = nullptr;
    ASSERT_TRUE(spinUntil([&] { return (port = shownChild<QLineEdit>(page, QStringLiteral("httpPortField"))) && !port->text().isEmpty(); }));
    // Typed, as a user does (the form reads what was edited).
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("70000"));
    runTask(page->saveServer());
    ui::NasSnackHost* snacks = ui::NasSnackHost::of(page);
    ASSERT_TRUE(snacks);
    ASSERT_TRUE(spinUntil([&] { return snacks->isShowing() && snacks->currentOptions().error; }))
        << snacks->currentText().toStdString() << " / " << snacks->isShowing() << " port " << port->text().toStdString();
    const QString told = snacks->currentText();
    EXPECT_TRUE(told.contains(tr(QStringLiteral("error.portRange"), {{QStringLiteral("from"), QStringLiteral("1")}, {QStringLiteral("to"), QStringLiteral("65535")}})))
        << told.toStdString();
    EXPECT_FALSE(told.contains(QStringLiteral("must be"))) << told.toStdString();
    I18n::instance().reset();
}

}  // namespace
}  // namespace nas::frame_test
