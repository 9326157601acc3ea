// Every app of the started window lets the window get narrow enough for the narrow layout, also right after it was
// shown wide and after other apps were visited, and fits a 420 px window, in either language.
#include "features/feature_pages.h"
#include "nas_core/i18n.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"

namespace nas::frame_test {
namespace {

using namespace std::chrono_literals;

constexpr int kPhoneWidth = 420;

class NarrowWindowTest : public AppWindowFixture {
protected:
    void TearDown() override {
        AppWindowFixture::TearDown();
        I18n::instance().reset();
    }
};

TEST_F(NarrowWindowTest, EveryAppShownWideLetsTheWindowReachTheNarrowLayoutInBothLanguages) {
    StartupServices s = servicesWithOwnShell();
    s.initTranslation = [this] { return initI18n(settings.store); };
    start(std::move(s));
    signInThroughThePage();
    auto* shell = qobject_cast<AppShell*>(root->homePage());
    ASSERT_TRUE(shell);
    QWidget* window = root->window();
    for (const char* locale : {"zh-CN", "en-US"}) {
        SCOPED_TRACE(locale);
        runTask(setLocale(QLatin1String(locale), settings.store));
        for (const QString& app : AppShell::shellIds()) {
            SCOPED_TRACE(app.toStdString());
            window->resize(1200, 800);
            shell->open(app);
            spinFor(150ms);
            const int least = window->minimumSizeHint().width();
            EXPECT_LT(least, AppShell::kWideFrom) << app.toStdString() << " holds the window at " << least << " px";

            // As a drag does: the window stops at the least width of what it shows, already below the wide layout's
            // start, so the narrow layout takes over and the window goes on narrowing.
            window->resize(kPhoneWidth, 800);
            spinFor(100ms);
            EXPECT_LT(window->width(), AppShell::kWideFrom);
            window->resize(kPhoneWidth, 800);
            spinFor(100ms);
            EXPECT_EQ(window->width(), kPhoneWidth);
            EXPECT_FALSE(shell->isWide());
            EXPECT_LE(window->minimumSizeHint().width(), kPhoneWidth) << app.toStdString() << " does not fit a phone-wide window";
        }
    }
    // Whatever was visited before, home lets the window go narrow.
    window->resize(1200, 800);
    shell->open(AppPageTable::kHome);
    spinFor(50ms);
    EXPECT_LT(window->minimumSizeHint().width(), AppShell::kWideFrom);
}

}  // namespace
}  // namespace nas::frame_test
