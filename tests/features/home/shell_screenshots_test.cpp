/*
 * Signs in to a test server with a fixed monitor answer, then builds the shell with the home page
 * once for each pair of brightness and size and saves four pictures. It checks that the page
 * finishes loading and that the files can be written; the pictures are not compared with anything.
 * The language and the page table are shared by the whole process, so they are set up before the
 * first shell and put back at the end.
 */
#include "core/api_session.h"
#include "core/credential_store.h"
#include "features/home/home_page.h"
#include "nas_core/i18n.h"
#include "nas_ui/theme/nas_theme.h"
#include "nas_ui/theme/style_scope.h"
#include "nas_ui/theme/style_spec.h"
#include "shell/app_shell.h"
#include "support/run_task.h"
#include "support/temp_settings.h"
#include "testserver/test_server.h"

#include <QCoreApplication>
#include <QDir>
#include <gtest/gtest.h>

namespace nas {
namespace {

using namespace std::chrono_literals;

// Renders the shell with the home dashboard against the stand-in server, wide and compact, light and dark,
// into PNG files in the build directory.
TEST(ShellScreenshots, ShellAndHomeRenderInEveryWidthAndBrightness) {
    testserver::TestServer server;
    ASSERT_TRUE(server.start());
    server.createUser("ann", "pw-ann", true);
    server.addKnob({"/api/v1/system/monitor", "GET", 0, 200,
                    R"({"cpu":{"usagePercent":37.8},"mem":{"used":6442450944,"total":17179869184,"free":10737418240},
                        "disks":[{"mount":"/data","total":4000000000000,"used":1700000000000,"free":2300000000000},
                                 {"mount":"/backup","total":2000000000000,"used":1500000000000,"free":500000000000}]})"});
    test::TempSettings settings;
    settings.loadFrom(R"({"guide.seen.v1":true})");
    MemoryCredentialStore keychain;
    ApiSession session(settings.store, keychain);
    session.configure(server.baseUrl());
    test::runTask(session.login("ann", "pw-ann"));
    // The loader has to be in place before load(), which gets its texts through it.
    I18n::instance().setLoader(loadLocaleAsset);
    test::runTask(I18n::instance().load("en-US"));
    AppPageTable::clear();
    // The page is made without a parent, so the caller of the factory has to take it over.
    AppPageTable::setFactory(AppPageTable::kHome, [](const AppPageContext& c) -> QWidget* {
        return new HomePage(c.session, c.settings, c.openApp);
    });

    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    // Succeeds as well when the folder is already there from an earlier run.
    QDir().mkpath(dir);
    for (const auto& [name, brightness] : {std::pair{"light", ui::NasBrightness::light}, std::pair{"dark", ui::NasBrightness::dark}}) {
        for (const auto& [layout, size] : {std::pair{"wide", QSize(1280, 800)}, std::pair{"compact", QSize(420, 820)}}) {
            // A new window for each picture. The shell is its child and goes with it at the end of
            // the round, so no style or size carries over.
            QWidget window;
            const ui::NasTheme theme = ui::NasTheme::styled(brightness, std::nullopt, "shadBlue", "windows11", "aurora");
            ui::NasStyleScope::install(&window, theme, ui::nasStyleSpec(ui::nasUiStyleFromId("aurora"), brightness, theme.colors));
            auto* shell = new AppShell(session, settings.store, &window);
            window.resize(size);
            // The window has no layout, so the shell does not follow its size by itself.
            shell->resize(size);
            window.show();
            ASSERT_TRUE(test::spinUntil([&] { return !shell->findChild<HomePage*>()->loading(); }));
            // Leaves time for the loaded figures to be laid out before the window is grabbed.
            test::spinFor(100ms);
            // Gives names such as shell_home_compact_dark.png.
            const QString file = QStringLiteral("%1/shell_home_%2_%3.png").arg(dir, layout, name);
            EXPECT_TRUE(window.grab().save(file)) << file.toStdString();
        }
    }
    AppPageTable::clear();
    I18n::instance().reset();
}

}  // namespace
}  // namespace nas
