#pragma once

#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_page.h"
#include "features/music/shell/music_shell_view.h"
#include "shell/app_nav_shell.h"
#include "shell/app_shell.h"
#include "startup_fixture.h"

#include <functional>

namespace nas::frame_test {

// The started window; its music area asks the fixture's stand-in as every area does (StartupFixture).
class MusicWindowFixture : public AppWindowFixture {
protected:
    // Signs in with songs to play and opens the music area in a 1200x800 window: its view, or null.
    music::MusicShellView* openMusicArea() {
        AppShell* shell = startSignedIn(true);
        if (!shell) return nullptr;
        root->window()->resize(1200, 800);
        shell->open(QStringLiteral("music"));
        return dynamic_cast<music::MusicShellView*>(shell->pageFor(QStringLiteral("music")));
    }

    // A widget of that name under `scope` once it is shown, or null.
    template <class W>
    static W* shownIn(QWidget* scope, const QString& name) {
        W* found = nullptr;
        spinUntil([&] {
            found = nullptr;
            for (W* w : scope->findChildren<W*>(name))
                if (w->isVisible()) found = w;
            return found != nullptr;
        });
        return found;
    }

    // Selects the area's songs page: the page once it shows its first rows and `ready` (when given) holds, or null.
    static music::MusicListPage* openSongsPage(music::MusicShellView* musicView,
                                               const std::function<bool(const music::MusicListPage&)>& ready = {}) {
        musicView->nav()->select(QStringLiteral("songs"));
        music::MusicListPage* songs = nullptr;
        const bool shown = spinUntil([&] {
            songs = shownIn<music::MusicListPage>(musicView, QStringLiteral("musicSongsView"));
            return songs && !songs->controller().loading() && !songs->controller().rows().empty() && (!ready || ready(*songs));
        });
        return shown ? songs : nullptr;
    }
};

}  // namespace nas::frame_test
