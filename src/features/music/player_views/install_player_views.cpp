/*
 * Registers two factories with the shell, one for the dock and one for the stage; the player
 * controller is looked up when a factory runs, not at registration, and the shell's callback is
 * moved into the view.
 */
#include "features/music/player_views/install_player_views.h"

#include "features/music/player_views/dock/player_dock.h"
#include "features/music/player_views/stage/stage_sheet.h"
#include "features/music/shell/music_shell_pages.h"
#include "features/music/shell/play_service/controller/music_play_service_controller.h"

namespace nas::music {

void installMusicPlayerViews() {
    setMusicDockFactory([](std::function<void()> openStage) -> QWidget* {
        return new MusicPlayCtrlBottomBar(MusicPlayServiceController::instance(), std::move(openStage));
    });
    setMusicStageFactory([](std::function<void()> close) { return makeMusicStage(MusicPlayServiceController::instance(), std::move(close)); });
}

}  // namespace nas::music
