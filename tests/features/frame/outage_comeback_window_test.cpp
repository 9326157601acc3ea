// The started window while the server is gone and once it is back. The discover tabs with the server gone: each tab says in words of the language on screen that its
// lists could not be loaded, rather than showing them as empty, and the settings form is not offered with empty values
// in place of the stored ones. Once the server is back, a tab visited again loads.
#include "features/discover/core/compat/compat_api.h"
#include "features/discover/discover_shell_view.h"
#include "features/discover/settings/discover_settings_page.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_states.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "music_window_fixture.h"
#include "support/painted_text.h"

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

class OutageComebackWindowTest : public MusicWindowFixture {
protected:
    void TearDown() override {
        MusicWindowFixture::TearDown();
        discover::DiscoverController::registerInstance(nullptr);
    }
    bool settingsFormShown() const {
        for (auto* form : root->findChildren<discover::DiscoverSettingsPage*>())
            if (form->isVisible()) return true;
        return false;
    }
};

const char* const kTabs[] = {"discover", "pt", "rss", "tasks", "settings"};

QString withoutSpaces(QString text) {
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

TEST_F(OutageComebackWindowTest, EveryTabSaysItsListsCouldNotBeLoadedAndLoadsWhenVisitedOnceTheServerIsBack) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    // Gone before the area's first lists are asked (a list that came before would rightly show).
    server.stop();
    shell->open(QStringLiteral("discover"));
    auto* view = root->findChild<discover::DiscoverShellView*>();
    ASSERT_TRUE(view);
    for (const char* locale : {"zh-CN", "en-US"}) {
        runTask(setLocale(QLatin1String(locale), settings.store));
        const QString gone = withoutSpaces(nas::tr("error.cannotConnect"));
        for (const char* tab : kTabs) {
            SCOPED_TRACE(std::string(locale) + " " + tab);
            view->nav()->select(QLatin1String(tab));
            EXPECT_TRUE(spinUntil([&] { return withoutSpaces(test::shownTexts(root->window()).join(QString())).contains(gone); }))
                << test::shownTexts(root->window()).join(QStringLiteral(" | ")).toStdString();
        }
        // The settings form would send its empty fields over the stored settings.
        EXPECT_FALSE(settingsFormShown());
    }
    ASSERT_TRUE(server.restart());
    const QString gone = withoutSpaces(nas::tr("error.cannotConnect"));
    for (const char* tab : kTabs) {
        SCOPED_TRACE(std::string("back: ") + tab);
        view->nav()->select(QLatin1String(tab));
        EXPECT_TRUE(spinUntil([&] { return !withoutSpaces(test::shownTexts(root->window()).join(QString())).contains(gone); }))
            << test::shownTexts(root->window()).join(QStringLiteral(" | ")).toStdString();
    }
    EXPECT_TRUE(spinUntil([&] { return settingsFormShown(); }));
}

// The discover area of a window started anew (as after a sign-out and a new sign-in) does not show the lists the one
// before had loaded: with the server gone it says that its list could not be loaded.
TEST_F(OutageComebackWindowTest, ANewWindowsDiscoverAreaStartsWithoutTheListsOfTheOneBefore) {
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    shell->open(QStringLiteral("discover"));
    ASSERT_TRUE(spinUntil([] {
        auto* controller = discover::DiscoverController::registered();
        return controller && !controller->items().empty();
    }));
    root.reset();
    // The new window signs in again by itself with the sign-in the first one kept.
    StartupServices services = servicesWithOwnShell();
    services.initTranslation = [this] { return initI18n(settings.store); };
    start(std::move(services));
    ASSERT_TRUE(spinUntil([&] { return root->home() == Home::signedIn && root->homePage(); }));
    shell = qobject_cast<AppShell*>(root->homePage());
    ASSERT_TRUE(shell);
    server.stop();
    shell->open(QStringLiteral("discover"));
    auto* controller = discover::DiscoverController::registered();
    ASSERT_TRUE(controller);
    EXPECT_TRUE(controller->items().empty());
    const QString gone = withoutSpaces(nas::tr("error.cannotConnect"));
    EXPECT_TRUE(spinUntil([&] { return withoutSpaces(test::shownTexts(root->window()).join(QString())).contains(gone); }))
        << test::shownTexts(root->window()).join(QStringLiteral(" | ")).toStdString();
}

// A page whose load failed while the server was gone loads when its app is opened again once the server is back.
TEST_F(OutageComebackWindowTest, AFailedPageLoadsWhenItsAppIsOpenedAgainOnceTheServerIsBack) {
    struct Case {
        const char* app;
        const char* page;  // the area's page to open, "" for its first
    };
    const Case cases[] = {{"blog", ""}, {"music", "albums"}};
    AppShell* shell = startSignedIn(true);
    ASSERT_TRUE(shell);
    const auto failureShown = [&](const char* app) {
        for (auto* error : shell->pageFor(QLatin1String(app))->findChildren<ui::NasErrorState*>())
            if (error->isVisible()) return true;
        return false;
    };
    server.stop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        shell->open(QLatin1String(c.app));
        if (*c.page) {
            auto* nav = shell->pageFor(QLatin1String(c.app))->findChild<AppNavShell*>();
            ASSERT_TRUE(nav);
            nav->select(QLatin1String(c.page));
        }
        ASSERT_TRUE(spinUntil([&] { return failureShown(c.app); }));
    }
    shell->open(QStringLiteral("home"));
    ASSERT_TRUE(server.restart());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.app);
        shell->open(QLatin1String(c.app));
        EXPECT_TRUE(spinUntil([&] { return !failureShown(c.app); }));
    }
}

}  // namespace
}  // namespace nas::frame_test
