/*
 * Tests how the tray and the main window depend on each other, with a fake in place of the system
 * tray. The tray object gets its backend from a factory and listens to the backend's signals, so
 * the tests emit those signals to play the user's clicks. What the backend is told to do lands in
 * a log owned by the fixture, which also carries the switches that make it fail. Closing the
 * window hides it only while the tray is initialised; otherwise it closes for real.
 */
#include "shell/desktop_tray.h"
#include "support/language_switch.h"
#include "support/run_task.h"
#include "support/temp_settings.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <stdexcept>

namespace nas::tray_test {
namespace {

using nas::test::runTask;
using nas::test::spinFor;

// Kept apart from the fake because the tray owns and may destroy the fake, while the log must stay
// readable. The menu is the latest one given, by create or by relabel.
struct TrayLog {
    int created = 0;
    int menusOpened = 0;
    std::vector<TrayMenuItem> menu;
    bool failCreate = false;
    bool failDestroy = false;
};

class FakeTray final : public TrayBackend {
public:
    explicit FakeTray(TrayLog& log) : _log(log) {}
    void create(const QIcon&, const QString&, const std::vector<TrayMenuItem>& menu) override {
        // Throws before anything is logged, so a failed creation leaves the count and the menu
        // untouched.
        if (_log.failCreate) throw std::runtime_error("no tray");
        ++_log.created;
        _log.menu = menu;
    }
    void relabel(const std::vector<TrayMenuItem>& menu) override { _log.menu = menu; }
    void openMenu() override { ++_log.menusOpened; }
    void destroy() override {
        if (_log.failDestroy) throw std::runtime_error("cannot remove");
    }

private:
    TrayLog& _log;
};

class DesktopTrayTest : public ::testing::Test {
protected:
    TrayLog log;
    // Not owned: it points into the backend handed to the tray, so it may be used only while the
    // tray keeps that backend.
    FakeTray* backend = nullptr;
    int quits = 0;
    QWidget window;

    // The window is attached and shown before init runs, and init has finished when the tray is
    // returned. Tests hold the tray in a local, so it is gone before the fixture's window and log.
    std::unique_ptr<DesktopTray> makeTray(QString icon = QStringLiteral(":/assets/icons/tray.png")) {
        DesktopTray::Options options;
        options.backend = [this] {
            auto fake = std::make_unique<FakeTray>(log);
            backend = fake.get();
            return fake;
        };
        options.iconPath = std::move(icon);
        // Counts the request instead of ending the process, which would stop the test run.
        options.quit = [this] { ++quits; };
        auto tray = std::make_unique<DesktopTray>(std::move(options));
        tray->setWindow(&window);
        window.show();
        runTask(tray->init());
        return tray;
    }
};

TEST_F(DesktopTrayTest, CloseHidesTheWindowAndTheTrayBringsItBack) {
    auto tray = makeTray();
    ASSERT_TRUE(tray->initialised());
    ASSERT_EQ(log.menu.size(), 3u);
    EXPECT_EQ(log.menu[0].key, DesktopTray::kShow);
    EXPECT_TRUE(log.menu[1].key.isEmpty());
    EXPECT_EQ(log.menu[2].key, DesktopTray::kQuit);

    // close gives false when the window refuses the close event; it is hidden instead, so the tray
    // can bring it back.
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    emit backend->leftClicked();
    EXPECT_TRUE(window.isVisible());

    window.hide();
    emit backend->menuItemClicked(DesktopTray::kShow);
    EXPECT_TRUE(window.isVisible());
    emit backend->rightClicked();
    EXPECT_EQ(log.menusOpened, 1);
    EXPECT_EQ(quits, 0);
}

// The menu made in the language of start-up takes the new language's words when the language is switched.
TEST_F(DesktopTrayTest, TheMenuFollowsALanguageSwitch) {
    nas::test::TempSettings settings;
    // The language has to be set before the tray is made, since init builds the first labels.
    nas::test::useChinese();
    auto tray = makeTray();
    ASSERT_TRUE(tray->initialised());
    ASSERT_EQ(log.menu.size(), 3u);
    EXPECT_EQ(log.menu[0].label, QStringLiteral("显示窗口"));
    nas::test::switchToEnglish(settings.store);
    ASSERT_EQ(log.menu.size(), 3u);
    EXPECT_EQ(log.menu[0].key, DesktopTray::kShow);
    EXPECT_EQ(log.menu[0].label, QStringLiteral("Show window"));
    EXPECT_EQ(log.menu[2].label, QStringLiteral("Quit"));
}

TEST_F(DesktopTrayTest, QuitEndsTheProcessEvenWhenTheTrayCannotBeRemoved) {
    log.failDestroy = true;
    auto tray = makeTray();
    emit backend->menuItemClicked(DesktopTray::kQuit);
    // Gives the loop time to finish quitting, in which the backend's destroy throws. The quit
    // count must still reach exactly 1.
    spinFor(std::chrono::milliseconds(20));
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(tray->initialised());
    // Without the tray the window closes for real.
    EXPECT_TRUE(window.close());
}

// Either failure alone must leave the tray uninitialised. In the second case the backend would not
// throw, so the result can come only from the missing icon.
TEST_F(DesktopTrayTest, WithoutATrayOrItsIconTheWindowClosesNormally) {
    struct Case { const char* name; bool failCreate; QString icon; };
    const Case cases[] = {
        {"no tray", true, QStringLiteral(":/assets/icons/tray.png")},
        {"missing icon", false, QStringLiteral(":/assets/icons/missing.png")},
    };
    for (const Case& c : cases) {
        // The log is shared by both cases, so the switch is set each time; otherwise the first
        // case's failure would carry over and hide the icon check.
        log.failCreate = c.failCreate;
        auto tray = makeTray(c.icon);
        EXPECT_FALSE(tray->initialised()) << c.name;
        EXPECT_TRUE(window.close()) << c.name;
        EXPECT_FALSE(window.isVisible()) << c.name;
    }
}

}  // namespace
}  // namespace nas::tray_test
