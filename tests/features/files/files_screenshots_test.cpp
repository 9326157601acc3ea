/*
 * Fills a folder with two subfolders and eight files of different types, then shows it in two
 * window sizes, two brightnesses and two view modes, which saves eight pictures. A ninth shows the
 * favourites tab. No picture is compared with another here: the assertions wait until the expected
 * widget exists, so that a picture is not taken too early.
 */
#include "features/files/files_page_fixture.h"
#include "testserver/file_tree.h"

namespace nas {
namespace {

using namespace std::chrono_literals;
using test::runTask;
using test::spinUntil;

using FilesScreenshotsTest = test::FilesPageTest;

TEST_F(FilesScreenshotsTest, ListAndGridWideAndCompactLightAndDark) {
    {
        // The block limits the lock to the setup. Held any longer, it would block whatever else
        // needs this mutex while the page talks to the server.
        std::lock_guard lock(server.state().mutex);
        auto& tree = server.state().slot<testserver::FileTree>();
        tree.mkdirs("/share/mixed/holiday photos");
        tree.mkdirs("/share/mixed/projects");
        for (const char* name : {"beach.jpg", "trailer.mkv", "song.flac", "backup.zip", "main.cpp", "report.pdf", "notes.md", "data.bin"})
            tree.writeFile(std::string("/share/mixed/") + name, std::string(1000, 'x'), 1700000000000);
    }
    // Stored before any page opens; the last picture waits for this row.
    runTask(shortcuts->toggleFavorite({"/share/mixed/projects", "projects"}));
    const struct {
        const char* name;
        QSize size;
    } layouts[] = {{"wide", QSize(1100, 720)}, {"compact", QSize(400, 760)}};
    for (const auto brightness : {ui::NasBrightness::light, ui::NasBrightness::dark}) {
        for (const auto& layout : layouts) {
            for (const char* mode : {"grid", "list"}) {
                // Each picture starts from a newly opened page, so no view mode or scroll position
                // is carried over from the one before.
                openPage(layout.size, brightness);
                browseTo("/share/mixed");
                page->setViewMode(mode);
                // The std::string makes this a comparison of text; two char pointers would compare
                // addresses.
                ASSERT_TRUE(spinUntil([&] { return find(mode == std::string("grid") ? "filesGrid" : "filesList"); }));
                // Gives names such as files_grid_wide_light, one for each combination, so no
                // picture overwrites another.
                const QString name = QStringLiteral("files_%1_%2_%3")
                                         .arg(mode, layout.name, brightness == ui::NasBrightness::light ? "light" : "dark");
                saveScreenshot(*window, name);
            }
        }
    }
    // The compact favourites tab.
    openPage(QSize(400, 760), ui::NasBrightness::dark);
    page->setTab("favorites");
    ASSERT_TRUE(spinUntil([&] { return find("filesShortcut:/share/mixed/projects") != nullptr; }));
    saveScreenshot(*window, "files_favorites_compact_dark");
}

}  // namespace
}  // namespace nas
