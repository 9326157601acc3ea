/*
 * Opens the create, rename and delete dialogs and links their answers to the playlist controller.
 * The name forms get a submit function that calls the controller and answers with an empty
 * optional on failure; the delete question is awaited first and the request follows. A dialog can
 * stay open longer than the controller lives, so a QPointer is held in place of the reference.
 */
#include "features/music/shell/playlist/controller/play_list_dialogs.h"

#include "features/music/shell/common/music_name_form_dialog.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/dialog_util.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/playlist/controller/play_list_controller.h"

#include <QPointer>

namespace nas::music {
namespace {

using nas::music::text;

// A failure becomes an empty optional, because an optional that holds false would still count as
// filled. These helpers are free coroutines taking their arguments by value: the copies live in
// the coroutine frame, whereas the captures of a coroutine lambda would die with the lambda.
QCoro::Task<std::optional<bool>> createFor(QPointer<PlayListController> target, QString name) {
    if (!target) co_return std::nullopt;
    QCoro::Task<bool> creating = target->createList(std::move(name));
    if (co_await std::move(creating)) co_return true;
    co_return std::nullopt;
}

// The result passes through unchanged: createListReturnItem already answers none for a blank name,
// a failed request and an item without a positive id.
QCoro::Task<std::optional<PlayListItem>> createReturningFor(QPointer<PlayListController> target, QString name) {
    if (!target) co_return std::nullopt;
    QCoro::Task<std::optional<PlayListItem>> creating = target->createListReturnItem(std::move(name));
    co_return co_await std::move(creating);
}

QCoro::Task<std::optional<bool>> renameFor(QPointer<PlayListController> target, qint64 id, QString name) {
    if (!target) co_return std::nullopt;
    QCoro::Task<bool> renaming = target->updateList(id, std::move(name));
    if (co_await std::move(renaming)) co_return true;
    co_return std::nullopt;
}

}  // namespace

// The item is taken by value, so its name and id hold even if the controller replaces its rows
// while the dialog is open.
QCoro::Task<void> PlayListDialogs::showRenameDialog(PlayListController& controller, PlayListItem item) {
    const QPointer<PlayListController> target(&controller);
    const MusicNameFormTexts texts{textOf("rename"), textOf("name"), textOf("cancel"), textOf("confirm"), textOf("operation_failed"), item.name};
    const qint64 id = item.id;
    std::function<QCoro::Task<std::optional<bool>>(QString)> submit = [target, id](QString name) { return renameFor(target, id, std::move(name)); };
    QCoro::Task<std::optional<bool>> asking = showMusicNameFormDialog<bool>(texts, std::move(submit));
    co_await std::move(asking);
}

QCoro::Task<void> PlayListDialogs::confirmDelete(PlayListController& controller, PlayListItem item) {
    const QPointer<PlayListController> target(&controller);
    // Copies the name, so the question does not depend on item. For a playlist named Road it gives
    // the word for delete followed by "Road" ?.
    const auto question = [name = item.name] { return text("delete") + QStringLiteral(" \"") + name + QStringLiteral("\" ?"); };
    QCoro::Task<bool> asking = DialogUtil::showConfirmDialog(textOf("need_confirm"), question, textOf("confirm"), textOf("cancel"),
                                                             ui::NasButton::Tone::destructive);
    // The pointer is tested after the answer, since the controller may have gone while the
    // question was open. In that case nothing is deleted and no toast appears.
    if (!co_await std::move(asking) || !target) co_return;
    QCoro::Task<bool> deleting = target->deleteList(item.id);
    // After a successful delete this also waits for the reload that deleteList starts, so the
    // toast normally comes once the rows are up to date.
    const bool deleted = co_await std::move(deleting);
    ToastUtil::show(textOf(deleted ? "delete_success" : "delete_failed"));
}

QCoro::Task<void> PlayListDialogs::showCreateDialog(PlayListController& controller) {
    const QPointer<PlayListController> target(&controller);
    const MusicNameFormTexts texts{textOf("create"), textOf("name"), textOf("cancel"), textOf("confirm"), textOf("operation_failed"), QString()};
    std::function<QCoro::Task<std::optional<bool>>(QString)> submit = [target](QString name) { return createFor(target, std::move(name)); };
    QCoro::Task<std::optional<bool>> asking = showMusicNameFormDialog<bool>(texts, std::move(submit));
    co_await std::move(asking);
}

// The form's result type is PlayListItem here instead of bool, so the created playlist itself
// travels back through the dialog to the caller.
QCoro::Task<std::optional<PlayListItem>> PlayListDialogs::showCreateForSelection(PlayListController& controller) {
    const QPointer<PlayListController> target(&controller);
    const MusicNameFormTexts texts{textOf("create"), textOf("name"), textOf("cancel"), textOf("confirm"), textOf("operation_failed"), QString()};
    std::function<QCoro::Task<std::optional<PlayListItem>>(QString)> submit = [target](QString name) {
        return createReturningFor(target, std::move(name));
    };
    QCoro::Task<std::optional<PlayListItem>> asking = showMusicNameFormDialog<PlayListItem>(texts, std::move(submit));
    co_return co_await std::move(asking);
}

}  // namespace nas::music
