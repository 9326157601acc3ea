#include "features/startup/vidizov_startup.h"
#include "login_fixture.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>

namespace nas::frame_test {
namespace {

class LoginScreenshots : public LoginFixture {};

// Writes the sign-in page's stages, light and dark, to PNG files in the build directory for a look by eye.
TEST_F(LoginScreenshots, ServerAuthAndCodeStagesInBothThemes) {
    server.createUser("ann", "pw-ann-123", true);
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const ThemeMode mode : {ThemeMode::light, ThemeMode::dark}) {
        runTask(appearance->setThemeMode(mode));
        RootPages pages{[this] { return new LoginPage(services()); }, signedInPage};
        VidiZovApp root(AppLaunchMode::full, pages, *session, *appearance);
        root.resize(900, 680);
        root.show();
        auto* page = qobject_cast<LoginPage*>(root.homePage());
        ASSERT_TRUE(page);
        settle(*page);
        const QString theme = themeModeName(mode);
        auto shoot = [&](const char* stage) {
            spinFor(std::chrono::milliseconds(30));
            const QString path = dir + QStringLiteral("/login_%1_%2.png").arg(QLatin1String(stage), theme);
            EXPECT_TRUE(root.grab().save(path)) << path.toStdString();
        };
        page->userField()->setText("ann");
        shoot("auth");
        page->twoFactorBox()->click();
        shoot("totp");
        page->backToServer();
        shoot("server");
    }
}

}  // namespace
}  // namespace nas::frame_test
