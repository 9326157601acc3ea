#pragma once

#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>

namespace nas::music {

struct MusicConfirmDeleteTexts {
    QString title;
    QString message;
    QString cancel;
    QString confirm;
};

// Asks before a delete in the music area's confirmation dialog. True once the user confirmed and `action` has
// finished; false, without running the action, when the dialog was cancelled or dismissed.
QCoro::Task<bool> showMusicConfirmDelete(MusicConfirmDeleteTexts texts, std::function<QCoro::Task<void>()> action);

}  // namespace nas::music
