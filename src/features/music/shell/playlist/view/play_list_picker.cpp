/*
 * Lets the user pick a playlist in a dialog and hands the pick back to a coroutine that waits for
 * it. The list view's callback writes the pick into a slot shared with the coroutine and then ends
 * the dialog; the dialog's result code decides whether that slot is read. The music batch actions
 * reach this through a function pointer that is set on install and cleared on removal.
 */
#include "features/music/shell/playlist/view/play_list_picker.h"

#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/list/batch/music_batch_actions.h"
#include "features/music/shell/playlist/view/play_list_list_view.h"
#include "nas_ui/feedback/nas_dialog_frame.h"

#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace nas::music {

QSize playListPickerSize(QSize window) {
    constexpr int kMargin = 16;
    // A 1200 by 700 window gives 980 by 668; a 20 wide one would give -12, which the lower bound
    // turns into 1.
    return {std::clamp(window.width() - 2 * kMargin, 1, 980), std::clamp(window.height() - 2 * kMargin, 1, 720)};
}

QCoro::Task<std::optional<PlayListItem>> showPlayListPicker() {
    QWidget* window = musicHostWindow();
    if (!window) co_return std::nullopt;
    auto* dialog = new ui::NasDialogFrame(window, MusicCompatTr::tr(QStringLiteral("music_playlist_select")));
    dialog->setObjectName(QStringLiteral("playListPickerDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The dialog deletes itself on close and takes the view with it, so the pick lives in a slot
    // that both sides own.
    const auto chosen = std::make_shared<std::optional<PlayListItem>>();
    const QPointer<QDialog> guard(dialog);
    auto* view = new PlayListListView([guard, chosen](std::optional<PlayListItem> item) {
        *chosen = std::move(item);
        if (guard) guard->done(*chosen ? QDialog::Accepted : QDialog::Rejected);
    });
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
    dialog->resize(playListPickerSize(window->size()));
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(dialog);
    const std::optional<int> code = co_await std::move(shown);
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    std::optional<PlayListItem> answer = *chosen;
    co_return answer;
}

void installPlayListPicker() { setMusicPlayListPicker(showPlayListPicker); }
void removePlayListPicker() { setMusicPlayListPicker(nullptr); }

}  // namespace nas::music
