// The video shell shows the folder pages for picture libraries and for "browse".
#include "features/video/folders/video_folders_fixture.h"
#include "features/video/folders/video_image_library_page.h"
#include "features/video/folders/video_media_browser_page.h"
#include "features/video/list/video_list_view.h"
#include "features/video/shell/video_shell_page.h"
#include "shell/app_nav_shell.h"

#include <gtest/gtest.h>

namespace nas::test {
namespace {

using VideoFoldersShellTest = VideoFoldersTest;

// Walks one shell through picture libraries, the browser and a film library, and checks which kind
// of page each choice brings up.
TEST_F(VideoFoldersShellTest, PictureLibrariesAndBrowseOpenTheFolderPages) {
    auto* shell = host(new VideoShellPage(*session, settings.store));
    ASSERT_TRUE(spinUntil([&] { return shell->libraries().size() >= 5; }));
    // Finds the visible page of a given type. The argument is a null pointer that is never read;
    // it only carries the type. Visibility is checked because pages opened earlier may still exist
    // as hidden children.
    const auto shown = [&]<class T>(T*) -> T* {
        for (T* page : shell->nav()->page()->findChildren<T*>())
            if (page->isVisible()) return page;
        return nullptr;
    };
    for (const char* id : {"lib:lib-img", "lib:lib-pics"}) {
        SCOPED_TRACE(id);
        shell->nav()->select(QLatin1String(id));
        // For the second library this can already hold through the first library's page, which has
        // the same type. The wait for a lib-pics request below is what proves that the second one
        // opened.
        ASSERT_TRUE(spinUntil([&] { return shown(static_cast<VideoImageLibraryPage*>(nullptr)) != nullptr; }));
        EXPECT_EQ(window->findChild<QWidget*>(QStringLiteral("videoImageLibraryTitle")), nullptr) << "embedded: no title of its own";
    }
    // Each page asks for its own library; the two asks may reach the server in either order.
    ASSERT_TRUE(spinUntil([&] {
        for (const QUrlQuery& query : queriesOf("/api/v1/video/list"))
            if (query.queryItemValue("libraryId") == QLatin1String("lib-pics")) return true;
        return false;
    }));
    shell->nav()->select(QStringLiteral("browse"));
    ASSERT_TRUE(spinUntil([&] { return shown(static_cast<VideoMediaBrowserPage*>(nullptr)) != nullptr; }));
    shell->nav()->select(QStringLiteral("lib:lib-movie"));
    ASSERT_TRUE(spinUntil([&] { return shown(static_cast<VideoListView*>(nullptr)) != nullptr; })) << "other libraries keep the list";
}

}  // namespace
}  // namespace nas::test
