// Screenshots of the photo pages in the light and the dark theme, into "<test program dir>/screenshots". The
// video page draws with OpenGL: its screenshot runs under Xvfb (a CTest entry of its own) and is skipped elsewhere.
#include "core/player/mpv_handle_reaper.h"
#include "features/photo/photo_folders_page.h"
#include "features/photo/photo_home_page.h"
#include "features/photo/photo_preview_settings_page.h"
#include "features/photo/photo_source_page.h"
#include "features/photo/photo_trash_page.h"
#include "features/photo/shared/folder_picker.h"
#include "features/photo/shared/photo_info_sheet.h"
#include "features/photo/shared/photo_video_page.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "features/photo/shared/photo_viewer_stage.h"
#include "photo_page_fixture.h"
#include "testserver/data/media_clips.h"

#include <QCoreApplication>
#include <QDir>
#include <QOpenGLContext>
#include <QPainter>

namespace nas::test {
namespace {

// Hosts photo pages over the test server's data, waits until they report that their data is there,
// and saves a picture for the light and the dark theme. Both tests loop over this table: its first
// member ends up in the picture's name, its second is the brightness given to the host. The pages
// share the fixture's window, so a page is pictured before the next one is hosted. Pictures are
// not compared with anything; the tests fail when a page does not reach the state waited for.
const std::pair<const char*, ui::NasBrightness> kThemes[] = {{"light", ui::NasBrightness::light}, {"dark", ui::NasBrightness::dark}};

class PhotoScreenshots : public PhotoPageTest {
protected:
    void shoot(const QString& name) {
        // A page may have its data before it has been laid out and painted, so the event loop runs
        // for 150 ms first.
        spinFor(150ms);
        saveScreenshot(*window, name);
    }
    // The window with a dialog drawn over it where it lies.
    void shootWithDialog(QDialog* dialog, const QString& name) { saveWithDialog(dialog, name); }
    // Sends the first n library entries through the server's JSON and back, so the viewer gets the
    // items as a client would read them. The index is not checked: n must not exceed the size of
    // the library.
    std::vector<PhotoItem> items(int n) {
        return library([n](testserver::PhotoLibrary& l) {
            std::vector<PhotoItem> out;
            for (int i = 0; i < n; ++i) out.push_back(PhotoItem::fromJson(testserver::PhotoLibrary::itemJson(l.items[size_t(i)])));
            return out;
        });
    }
};

TEST_F(PhotoScreenshots, PagesInBothThemes) {
    // Two batches, of three photos and of one, are made before a page is hosted, so that the trash
    // pictures have content in both themes.
    photoState([this](testserver::photo::PhotoState& s) {
        auto& lib = server.state().slot<testserver::PhotoLibrary>();
        s.trashItems(lib, {lib.items[0].id, lib.items[1].id, lib.items[2].id}, "delete", "");
        s.trashItems(lib, {lib.items[7].id}, "delete", "");
        return 0;
    });
    for (const auto& [theme, brightness] : kThemes) {
        const QString t = QLatin1String(theme);
        // The height stays at 1000 and the width alone picks the layout, giving names such as
        // photo_home_compact_dark.
        for (const auto& [layout, size] : {std::pair{"wide", QSize(1280, 1000)}, std::pair{"compact", QSize(440, 1000)}}) {
            auto* home = host(new PhotoHomePage(context(), true, {}), size, brightness);
            ASSERT_TRUE(spinUntil([&] { return !home->loading(); }));
            shoot(QStringLiteral("photo_home_%1_%2").arg(QLatin1String(layout), t));
        }

        // Index 4 of six items is the fifth one, so the viewer has neighbours on both sides.
        auto* viewer = host(new PhotoViewerPage(context(), {.items = items(6), .initialIndex = 4}), QSize(1100, 760), brightness);
        ASSERT_TRUE(spinUntil([&] { return viewer->stage()->state() == PhotoViewerStage::State::loaded; }));
        viewer->showInfo();
        PhotoInfoSheet* sheet = nullptr;
        // The sheet appears some time after showInfo(), so the condition looks it up again on each
        // turn and keeps the pointer it finds for the picture and for closing it.
        ASSERT_TRUE(spinUntil([&] { return (sheet = openDialog<PhotoInfoSheet>()) != nullptr; }));
        shootWithDialog(sheet, "photo_viewer_info_" + t);
        sheet->reject();

        auto* trash = host(new PhotoTrashPage(context()), QSize(1000, 700), brightness);
        ASSERT_TRUE(spinUntil([&] { return !trash->loading() && !trash->itemsLoading(); }));
        shoot("photo_trash_" + t);

        auto* sources = host(new PhotoSourcePage(context()), QSize(1000, 700), brightness);
        // The page can finish loading its sources without having the policy, so both are waited
        // for.
        ASSERT_TRUE(spinUntil([&] { return !sources->loading() && sources->policy(); }));
        shoot("photo_sources_" + t);

        host(new PhotoPreviewSettingsPage(settings.store), QSize(900, 500), brightness);
        shoot("photo_preview_settings_" + t);

        auto* folders = host(new PhotoFoldersPage(context()), QSize(1000, 700), brightness);
        ASSERT_TRUE(spinUntil([&] { return !folders->loading(); }));
        shoot("photo_folders_roots_" + t);
        // A new load starts here and another with loadDir(), and each is waited for because the
        // next step reads its result. front() and back() need a server with at least one root and
        // at least one subfolder in it.
        folders->openSource(folders->roots().front());
        ASSERT_TRUE(spinUntil([&] { return !folders->loading(); }));
        folders->loadDir(folders->listing()->dirs.back().path);
        ASSERT_TRUE(spinUntil([&] { return !folders->loading(); }));
        // Selecting is switched on before the tap, so the tap on file 1 is handled in that mode.
        folders->toggleSelecting();
        folders->tapFile(1);
        spinFor(500ms);
        shoot("photo_folders_folder_" + t);

        // The first pass starts a single choice in /photos; the second has no initial path and
        // ticks two roots.
        for (const bool multi : {false, true}) {
            host(new QWidget, QSize(900, 700), brightness);
            auto* picker = new FolderPickerDialog(*session, {.initialPath = multi ? std::nullopt : std::optional<QString>("/photos"), .multi = multi}, window.get());
            // reject() at the end of the pass therefore also deletes the dialog, and the pointer
            // must not be used after it.
            picker->setAttribute(Qt::WA_DeleteOnClose);
            picker->open();
            ASSERT_TRUE(spinUntil([&] { return !picker->loading(); }));
            if (multi) {
                picker->toggleTick("/photos");
                picker->toggleTick("/data");
            }
            spinFor(100ms);
            saveScreenshot(*picker, QStringLiteral("photo_folder_picker_%1_%2").arg(multi ? "multi" : "single", t));
            picker->reject();
        }
    }
}

TEST_F(PhotoScreenshots, VideoPageUnderOpenGL) {
    QOpenGLContext probe;
    // Creating a context is the test for OpenGL. With the environment variable set its absence is
    // a failure, so a run that is meant to cover the video page cannot pass by skipping it.
    if (!probe.create()) {
        if (qEnvironmentVariableIsSet("VIDIZOVOS_REQUIRE_GL")) FAIL() << "no OpenGL context";
        GTEST_SKIP() << "no OpenGL on this platform; runs under Xvfb";
    }
    ASSERT_NE(testserver::mediaClip("video.mp4"), nullptr);
    const QString path = library([](testserver::PhotoLibrary& l) {
        for (const auto& e : l.items)
            if (e.mediaKind == "video") return QString::fromStdString(e.path);
        return QString();
    });
    for (const auto& [theme, brightness] : kThemes) {
        PhotoVideoPage::Options options;
        // mpv's null output needs no sound device and still lets playback advance.
        options.player.audioOutput = "null";
        auto* page = host(new PhotoVideoPage(context(), {context().media().file(path), QStringLiteral("VID_2031.mp4"), QStringLiteral("0:04  ·  1280×720")},
                                             options),
                          QSize(960, 600), brightness);
        // A position past half a second shows that playback is running. It is then paused, so the
        // picture is taken of a standing frame.
        ASSERT_TRUE(spinUntil([&] { return page->position() > 0.5; }, 30s));
        page->toggle();
        ASSERT_TRUE(spinUntil([&] { return !page->playing(); }, 30s));
        shoot(QStringLiteral("photo_video_page_%1").arg(QLatin1String(theme)));
        // Destroys the page and its player before the next theme starts another one.
        window.reset();
    }
    // The mpv handles may outlive their pages for a while, so the test waits for them to go before
    // it ends.
    EXPECT_TRUE(waitForMpvHandlesDestroyed(scaledWait(30s)));
}

}  // namespace
}  // namespace nas::test
