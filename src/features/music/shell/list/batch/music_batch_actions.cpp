/*
 * Runs the batch actions of the music lists as coroutines: ask the user if needed, await one
 * service request, then report the outcome in a toast or dialog. A delete takes two separate
 * steps, since `confirmMusicDeletion` only yields the choice and its caller hands that to
 * `performMusicDeletion`. Rows are touched only through the callbacks passed in. The one state
 * kept between calls is the registered playlist picker. Coroutine parameters are taken by value
 * because they must outlive the caller's arguments while a request is out.
 */
#include "features/music/shell/list/batch/music_batch_actions.h"

#include "core/display_labels.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/dialog_util.h"
#include "features/music/shell/compat/ui/music_host_window.h"
#include "features/music/shell/compat/ui/toast_util.h"
#include "features/music/shell/list/service/music_batch_targets.h"
#include "features/music/shell/list/service/music_favorite_api_service.h"
#include "features/music/shell/list/service/music_list_api_service.h"
#include "features/music/shell/playlist/service/play_list_api_service.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QPointer>
#include <QVBoxLayout>

namespace nas::music {
namespace {

using nas::music::text;

// A function-local static is built on first use, so a picker can be registered during start-up
// whatever the initialisation order.
MusicPlayListPicker& picker() {
    static MusicPlayListPicker registered;
    return registered;
}

void toastOutcome(const ApiResponse<bool>& answer) {
    if (answer.isSuccess) return notifySuccess();
    notifyFailure(musicFailureText(answer.message));
}

}  // namespace

// Returns a function instead of a finished string, so the wording is worked out each time the text
// is asked for. The raw message is captured and trimmed inside: "  " and "network_failure" both
// end as the general failure text, anything else goes through `errorMessageOf`.
std::function<QString()> musicFailureText(std::optional<QString> message) {
    return [message = std::move(message)] {
        const QString raw = message.value_or(QString()).trimmed();
        return raw.isEmpty() || raw == QLatin1String("network_failure") ? MusicCompatTr::tr(QStringLiteral("operation_failed")) : errorMessageOf(raw);
    };
}

// The empty check comes before the request, so an empty selection shows no toast either. `onEach`
// is not called here but handed on to `requestBatchFavorite`.
QCoro::Task<bool> applyBatchFavorite(std::vector<qint64> ids, bool isFavorite, std::function<void(qint64, bool)> onEach) {
    if (ids.empty()) co_return false;
    QCoro::Task<bool> sent = requestBatchFavorite(std::move(ids), isFavorite, std::move(onEach));
    const bool ok = co_await std::move(sent);
    ToastUtil::show(textOf(ok ? "operation_success" : "operation_failed"));
    co_return ok;
}

// The answer has three states, so a caller must test for a value before reading the bool: an empty
// optional means "do not delete", while a contained false is a confirmed delete.
QCoro::Task<std::optional<bool>> confirmMusicDeletion(QStringList paths) {
    QWidget* window = musicHostWindow();
    if (!window || paths.isEmpty()) co_return std::nullopt;
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    // The label works its text out through the lambda, which can run after this statement, so the
    // lambda holds its own copy of `paths`.
    ui::NasElidedLabel* question =
        ui::kept(ui::makeLabel(QString(), 14, QFont::Normal, ui::NasTextColor::secondary()), [paths] { return musicDeletionQuestion(paths); });
    question->setWrapping(true);
    question->setObjectName(QStringLiteral("musicDeleteQuestion"));
    column->addWidget(question);
    QCheckBox* recycle = ui::kept(ui::makeNasCheckBox(QString()), textOf("put_in_recycle_bin"));
    recycle->setObjectName(QStringLiteral("musicDeleteRecycle"));
    recycle->setChecked(true);
    column->addWidget(recycle);

    // The buttons must close a dialog that can only be created once they exist. They share this
    // holder, which is still empty when they are built and gets the dialog right after its
    // creation, before it is shown.
    const DialogHolder holder = std::make_shared<QPointer<QDialog>>();
    auto* cancel = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::text, closeDialogWith(holder, QDialog::Rejected)), textOf("cancel"));
    auto* ok = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, closeDialogWith(holder, QDialog::Accepted)), textOf("ok"));
    ok->setTone(ui::NasButton::Tone::destructive);
    cancel->setObjectName(QStringLiteral("musicDialogCancel"));
    ok->setObjectName(QStringLiteral("musicDialogConfirm"));
    ui::NasTitledDialog* dialog = DialogUtil::createAlertDialog(content, textOf("need_confirm"), {cancel, ok});
    *holder = dialog;
    dialog->setObjectName(QStringLiteral("musicDeleteDialog"));
    const QPointer<QCheckBox> box = recycle;
    QCoro::Task<std::optional<int>> shown = ui::awaitNasDialog(dialog);
    const std::optional<int> code = co_await std::move(shown);
    // Having no result code at all is treated like Cancel; only an explicit Accepted goes on to
    // read the recycle choice.
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    co_return box && box->isChecked();
}

// `paths` is passed to the service without a move because it is needed again for `removeDeleted`.
// `onRemoved` runs last, so it already finds the rows gone.
QCoro::Task<bool> performMusicDeletion(QStringList paths, bool toRecycle, std::function<void(const QStringList&)> removeDeleted,
                                       std::function<void()> onRemoved) {
    if (paths.isEmpty()) co_return false;
    const auto service = MusicListApiService::instance();
    QCoro::Task<ApiResponse<Json>> sent = service->deleteEntries(paths, toRecycle);
    const ApiResponse<Json> answer = co_await std::move(sent);
    if (!answer.isSuccess) {
        // The info dialog is awaited, so the caller gets its false only after that dialog's task
        // has ended.
        QCoro::Task<void> told = DialogUtil::showInfoDialog(textOf("error"), musicFailureText(answer.message));
        co_await std::move(told);
        co_return false;
    }
    if (removeDeleted) removeDeleted(paths);
    ToastUtil::show(textOf("delete_success"));
    if (onRemoved) onRemoved();
    co_return true;
}

// Replaces whatever was registered before. Passing an empty function unregisters it, and
// `pickMusicPlayList` then answers none.
void setMusicPlayListPicker(MusicPlayListPicker chooser) { picker() = std::move(chooser); }

QCoro::Task<std::optional<PlayListItem>> pickMusicPlayList() {
    if (!musicHostWindow() || !picker()) co_return std::nullopt;
    // The copy keeps the callable and its captures alive across the await, even if another picker
    // is registered while this one is open.
    const MusicPlayListPicker chooser = picker();
    QCoro::Task<std::optional<PlayListItem>> shown = chooser();
    co_return co_await std::move(shown);
}

QCoro::Task<bool> addIndexesToPlayList(std::vector<qint64> ids, qint64 playListId) {
    const auto service = PlayListApiService::instance();
    QCoro::Task<ApiResponse<bool>> sent = service->addIndexes(std::move(ids), playListId);
    const ApiResponse<bool> answer = co_await std::move(sent);
    toastOutcome(answer);
    co_return answer.isSuccess;
}

// `ids` stays unmoved because `removeRows` needs it after the answer. On success the rows go
// first, then the toast shows, then `onDone` runs; on failure only the toast appears. Both
// callbacks may be empty.
QCoro::Task<bool> removeIndexesFromPlayList(std::vector<qint64> ids, qint64 playListId,
                                            std::function<void(const std::vector<qint64>&)> removeRows, std::function<void()> onDone) {
    const auto service = PlayListApiService::instance();
    QCoro::Task<ApiResponse<bool>> sent = service->removeIndexes(ids, playListId);
    const ApiResponse<bool> answer = co_await std::move(sent);
    if (answer.isSuccess && removeRows) removeRows(ids);
    toastOutcome(answer);
    if (answer.isSuccess && onDone) onDone();
    co_return answer.isSuccess;
}

}  // namespace nas::music
