#pragma once

#include "features/music/shell/play_service/controller/music_play_service_controller.h"
#include "nas_ui/paint/icons.h"

namespace nas::music {

// The loop button of the dock and the stage: the mode's icon and text, and the mode a tap moves to.
struct MusicLoopModeLook {
    ui::NasIcon icon;
    QString text;
    MusicLoopMode next;
};
MusicLoopModeLook musicLoopModeLook(MusicLoopMode mode);

}  // namespace nas::music
