#pragma once

#include "nas_ui/scope/kept_text.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace nas::music {

// Read again when the interface language changes while the question is open.
struct MusicConfirmDeleteTexts {
    ui::TextSource title;
    ui::TextSource message;
    ui::TextSource cancel;
    ui::TextSource confirm;
};

// Asks before a delete in the music area's confirmation dialog. True once the user confirmed and `action` has
// finished; false, without running the action, when the dialog was cancelled or dismissed.
QCoro::Task<bool> showMusicConfirmDelete(MusicConfirmDeleteTexts texts, std::function<QCoro::Task<void>()> action);

}  // namespace nas::music
