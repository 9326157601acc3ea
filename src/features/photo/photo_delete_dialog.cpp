/*
 * Asks before photos are deleted, sends the request and words the result. askAndDeletePhotos()
 * awaits confirmPhotoDelete(), copies its choice into the request and returns the server's count
 * together with that choice, from which photoDeleteDoneText() picks the sentence. An empty result
 * covers cancelling, an empty id list and a failed request alike, so callers should act only when
 * there is a value.
 */
#include "features/photo/photo_delete_dialog.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_albums.h"
#include "nas_core/counted_text.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/feedback/nas_titled_dialog.h"
#include "nas_ui/inputs/nas_check_box.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {

// `count` only feeds the question's text; nothing is deleted here.
QCoro::Task<std::optional<bool>> confirmPhotoDelete(QWidget* context, qsizetype count) {
    const auto t = [](const char* key) { return nas::tr(QLatin1String(key)); };
    auto* dialog = new ui::NasTitledDialog(t("photo.delete.title"), context);
    dialog->setObjectName(QStringLiteral("photoDeleteDialog"));
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    ui::NasElidedLabel* text = ui::makeLabel(countedText(QStringLiteral("photo.delete.confirm"), count), 14,
                                             QFont::Normal, ui::NasTextColor::onSurface());
    text->setWrapping(true);
    column->addWidget(text);
    QCheckBox* toTrash = ui::makeNasCheckBox(t("photo.delete.toTrash"));
    toTrash->setObjectName(QStringLiteral("deleteToTrash"));
    column->addWidget(toTrash);
    column->addWidget(ui::makeLabel(t("photo.delete.permanentHint"), 11, QFont::Normal, ui::NasTextColor::secondary()));
    fitDialogBody(body, context);
    dialog->setBody(body);
    auto* cancel = new ui::NasButton(t("common.cancel"), ui::NasButton::Variant::text, [dialog] { dialog->reject(); });
    cancel->setObjectName(QStringLiteral("deleteCancel"));
    auto* confirm = new ui::NasButton(t("common.delete"), ui::NasButton::Variant::filled, [dialog] { dialog->accept(); });
    confirm->setObjectName(QStringLiteral("deleteConfirm"));
    confirm->setTone(ui::NasButton::Tone::destructive);
    dialog->actions()->addWidget(cancel);
    dialog->actions()->addWidget(confirm);
    // The box belongs to the dialog, which may be gone by the time the await resumes, hence the
    // guarded pointer.
    QPointer<QCheckBox> tick(toTrash);
    const std::optional<int> code = co_await ui::awaitNasDialog(dialog);
    // None and false differ: none means do nothing, false means delete without the trash. Callers
    // must test for a value before reading it.
    if (!code || *code != QDialog::Accepted) co_return std::nullopt;
    co_return tick && tick->isChecked();
}

// `session` is a reference used after the dialog closes, so it must outlive the wait; `ids` is
// taken by value for the same reason.
QCoro::Task<std::optional<PhotoDeleteDone>> askAndDeletePhotos(QWidget* context, ApiSession& session, QStringList ids) {
    if (ids.isEmpty()) co_return std::nullopt;
    // Looked up before the first await, while `context` is known to exist.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(context);
    const std::optional<bool> toTrash = co_await confirmPhotoDelete(context, ids.size());
    if (!toTrash) co_return std::nullopt;
    PhotoDeleteBody request;
    for (const QString& id : ids) request.ids.push_back(id);
    request.toTrash = *toTrash;
    std::shared_ptr<const ApiClient> client = session.clientPtr();
    try {
        const PhotoDeleteResponse answer = co_await client->photoDelete(request);
        // The count is the server's and need not equal the number of ids sent.
        co_return PhotoDeleteDone{answer.count, *toTrash};
    } catch (...) {
        // The failure is reported here, so a caller that gets none has no message of its own to
        // show.
        ui::NasSnack::showOn(host, LiveText::withFailure(QStringLiteral("photo.delete.failed"), std::current_exception()),
                             {.error = true});
    }
    co_return std::nullopt;
}

QString photoDeleteDoneText(const PhotoDeleteDone& done) {
    return countedText(done.toTrash ? QStringLiteral("photo.delete.trashed") : QStringLiteral("photo.delete.done"), done.count);
}

}  // namespace nas
