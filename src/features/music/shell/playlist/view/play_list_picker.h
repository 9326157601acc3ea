#pragma once

#include "features/music/shell/playlist/service/play_list_records.h"

#include <QSize>
#include <qcoro/qcorotask.h>

#include <optional>

namespace nas::music {

// The playlist picker over the music window: the playlists in select mode in a dialog of at most 980 by 720,
// kept 16 from the window's edges. Answers the playlist chosen (or created in the empty picker), or none when it
// is closed, dismissed or there is no window.
QCoro::Task<std::optional<PlayListItem>> showPlayListPicker();
QSize playListPickerSize(QSize window);

// Makes the area's add-to-playlist actions ask through showPlayListPicker; removing leaves them without a picker.
void installPlayListPicker();
void removePlayListPicker();

}  // namespace nas::music
