#pragma once

#include "features/discover/core/compat/compat_api.h"
#include "features/feature_pages.h"
#include "features/music/shell/compat/music_session.h"
#include "features/startup/vidizov_startup.h"
#include "login_fixture.h"
#include "nas_core/i18n.h"
#include "shell/app_page_table.h"
#include "shell/app_shell.h"

#include <QCheckBox>

#include <memory>

namespace nas::frame_test {

// The real root window started the way `main` starts it, over the fixture's server, settings and session.
class StartupFixture : public LoginFixture {
protected:
    using Home = VidiZovApp::Home;

    std::unique_ptr<VidiZovApp> root;

    void TearDown() override {
        root.reset();
        discover::CompatApi::setClientSource({});
        music::setMusicSession(nullptr);
        LoginFixture::TearDown();
    }

    // Every area that has an address of its own asks this test's stand-in, never the default address (another
    // process's server on a shared machine): discover and music through the fixture's session, and whatever reads
    // the process's session (images, the transfer manager, ...) at the stand-in's address.
    void sessionMade() override {
        ApiSession::instance().configure(server.baseUrl());
        discover::CompatApi::setClientSource([this] { return session->clientPtr(); });
        music::setMusicSession(session.get());
    }

    StartupServices testServices() {
        StartupServices s;
        s.appearance = appearance.get();
        s.settings = &settings.store;
        s.session = session.get();
        s.pages.signIn = [this] { return new LoginPage(services()); };
        s.pages.signedIn = signedInPage;
        return s;
    }

    // The same with the full shell over this fixture's session and settings (the program's shell uses the
    // process-wide ones), so that its pages talk to the stand-in as the signed-in user.
    StartupServices servicesWithOwnShell() {
        StartupServices s = testServices();
        s.pages.signedIn = [this](AppLaunchMode) -> QWidget* { return new AppShell(*session, settings.store); };
        return s;
    }

    void start(StartupServices s, AppLaunchMode mode = AppLaunchMode::full) {
        root.reset(runTask(startVidizovApp(std::move(s), mode)));
        ASSERT_TRUE(root);
        EXPECT_TRUE(root->isVisible());
    }

    LoginPage* loginPage() const { return qobject_cast<LoginPage*>(root->homePage()); }

    void signInThroughThePage(bool remember = true) {
        LoginPage* page = loginPage();
        ASSERT_TRUE(page);
        settle(*page);
        if (page->autoSignIn() != remember) page->autoSignInBox()->click();
        page->userField()->setText("ann");
        page->passwordField()->setText("pw-ann-123");
        runTask(page->submit());
        // The signed-in page comes once the session says so; a loaded machine may take a while.
        ASSERT_TRUE(spinUntil([&] { return root->home() == Home::signedIn && root->homePage(); }));
        spinFor(std::chrono::milliseconds(20));
    }

    // The started window with the full shell, signed in as "ann" (a user the test has made); `withLocaleFiles` loads
    // the texts the way the program's start does. Null when the shell did not come.
    AppShell* startSignedIn(bool withLocaleFiles = false) {
        StartupServices s = servicesWithOwnShell();
        if (withLocaleFiles) s.initTranslation = [this] { return initI18n(settings.store); };
        start(std::move(s));
        signInThroughThePage();
        return qobject_cast<AppShell*>(root->homePage());
    }
};

// The same with every app's pages registered and a user "ann" on the stand-in, for tests that sign in and walk
// the apps of the started window.
class AppWindowFixture : public StartupFixture {
protected:
    void SetUp() override {
        StartupFixture::SetUp();
        server.createUser("ann", "pw-ann-123", true);
        registerFeaturePages();
    }
    void TearDown() override {
        StartupFixture::TearDown();
        AppPageTable::clear();
    }
};

}  // namespace nas::frame_test
