// The video shell's entries of the catalogue and settings pages.
#include "features/video/jp/video_jp_actor_page.h"
#include "features/video/jp/video_jp_rank_page.h"
#include "features/video/settings/video_app_settings_page.h"
#include "features/video/settings/video_library_settings_page.h"
#include "features/video/shell/video_home_page.h"
#include "features/video/shell/video_shell_page.h"
#include "nas_ui/scope/child_slot.h"
#include "video_catalogue_fixture.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

// Builds pages through the shell's own entry ids and checks the type that comes back, then changes
// the library order on one of them and counts requests to see the shell reload its navigation. The
// shell must have its libraries before the "lib:" ids are asked for, since those depend on the
// library behind them.
class VideoCatalogueShellTest : public VideoCataloguePageTest {};

TEST_F(VideoCatalogueShellTest, EntriesOpenTheirPagesAndLibraryChangesReloadTheNavigation) {
    auto* shell = host(new VideoShellPage(*session, settings.store));
    ASSERT_TRUE(spinUntil([&] { return !shell->libraries().empty(); }));
    const struct {
        const char* id;
        bool (*is)(QWidget*);
    } cases[] = {
        {"settings.library", [](QWidget* w) { return qobject_cast<VideoLibrarySettingsPage*>(w) != nullptr; }},
        {"settings.app", [](QWidget* w) { return qobject_cast<VideoAppSettingsPage*>(w) != nullptr; }},
        {"jp_rank", [](QWidget* w) { return qobject_cast<VideoJpRankPage*>(w) != nullptr; }},
        {"jp_actor", [](QWidget* w) { return qobject_cast<VideoJpActorPage*>(w) != nullptr; }},
        {"lib:lib-jp", [](QWidget* w) { return qobject_cast<VideoJpActorPage*>(w) != nullptr; }},
        {"lib:lib-movie", [](QWidget* w) { return qobject_cast<VideoJpActorPage*>(w) == nullptr; }},
    };
    // Pages made here are not shown by the shell, so the test discards each one itself. The last
    // case is a negative check: a film library must not open the performer page.
    for (const auto& c : cases) {
        QWidget* page = shell->_content(QLatin1String(c.id));
        EXPECT_TRUE(c.is(page)) << c.id;
        ui::discardWidget(page);
    }
    // The cast relies on the first case above, which has checked the type for this id. The shell
    // becomes the parent, so the page has an owner if an assertion ends the test early.
    auto* libraries = static_cast<VideoLibrarySettingsPage*>(shell->_content(QStringLiteral("settings.library")));
    libraries->setParent(shell);
    ASSERT_TRUE(spinUntil([&] { return !libraries->loading(); }));
    // The home page under the shell asks for the libraries too; its load ends first.
    ASSERT_TRUE(spinUntil([&] { auto* home = shell->findChild<VideoHomePage*>(); return home && !home->loading(); }));
    // Counted only after the page and the home page have finished loading, because a late request
    // of theirs would look like the reload. requestsTo compares the whole path without the query,
    // so requests to longer paths do not count.
    const size_t before = requestsTo("/api/v1/video/libraries").size();
    runTask(libraries->_reorder(0, 1));
    ASSERT_TRUE(spinUntil([&] { return requestsTo("/api/v1/video/libraries").size() == before + 1; }))
        << "a change on the page reloads the shell's library entries";
    ui::discardWidget(libraries);
}

}  // namespace
}  // namespace nas::test
