/*
 * Awaits the user's answer first and starts the given action only after a yes.
 */
#include "features/music/shell/common/music_confirm_delete.h"

#include "features/music/shell/compat/ui/dialog_util.h"

namespace nas::music {

QCoro::Task<bool> showMusicConfirmDelete(MusicConfirmDeleteTexts texts, std::function<QCoro::Task<void>()> action) {
    QCoro::Task<bool> asking = DialogUtil::showConfirmDialog(texts.title, texts.message, texts.confirm, texts.cancel,
                                                             ui::NasButton::Tone::destructive);
    const bool confirmed = co_await std::move(asking);
    if (!confirmed) co_return false;
    // Without an action a yes still returns true. An exception from the action goes to the caller
    // in place of a result.
    if (action) {
        QCoro::Task<void> running = action();
        co_await std::move(running);
    }
    co_return true;
}

}  // namespace nas::music
