/*
 * Runs the dialog that picks the backup's server folder, from the first spinner to the path handed
 * back to the caller. Three pieces of state, _loading, _error and _items, decide what the body
 * shows, and _path marks the selected row. Code that changes them calls fill() afterwards, which
 * builds the whole body anew from that state. Two ways lead to an answer, the confirm button and
 * the folder browser, and both end in finishWith().
 */
#include "features/photo/backup/backup_target_picker.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/photo/backup/backup_tap_row.h"
#include "features/photo/shared/folder_picker.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/controls/transparent_scroll.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

}  // namespace

BackupTargetPicker::BackupTargetPicker(ApiSession& session, QString currentPath, QWidget* parent)
    : ui::NasTitledDialog(ui::translated("photo.backup.pickSource"), parent), _session(session), _currentPath(std::move(currentPath)) {
    setObjectName(QStringLiteral("backupTargetPicker"));
    fill();
    // The fill() above has already drawn the spinner, because _loading starts out true; load()
    // draws the body again once the server has answered or failed.
    runDetached(load());
}

void BackupTargetPicker::choose(const QString& path) {
    // Copied before fill(), because the reference may point at the string held by the clicked
    // row's own callback, and fill() replaces the rows.
    _path = path;
    fill();
}

void BackupTargetPicker::finishWith(const QString& path) {
    // Set before accept(): closing emits finished, and the handler in showPhotoBackupTargetPicker
    // reads result() at that moment.
    _result = path;
    accept();
}

QCoro::Task<void> BackupTargetPicker::load() {
    QPointer<BackupTargetPicker> self(this);
    _loading = true;
    _error.reset();
    const auto client = _session.clientPtr();
    try {
        PhotoLibraryListResponse answer = co_await client->photoLibraryList();
        // The dialog may have been closed and deleted during the wait, so no member may be touched
        // before this check. The catch branch needs the same check.
        if (!self) co_return;
        const QString present = _currentPath.trimmed();
        _items = std::move(answer.items);
        const bool isLibrary = std::any_of(_items.begin(), _items.end(), [&](const PhotoLibraryItem& i) { return i.path == present; });
        // With libraries /a and /b, a present target of /b stays selected, while /x or an empty
        // target selects /a. With no libraries the path is empty, which disables the confirm
        // button.
        _path = !present.isEmpty() && isLibrary ? present : _items.empty() ? QString() : _items.front().path;
    } catch (const std::exception&) {
        if (!self) co_return;
        _items.clear();
        // Keeps the exception rather than a finished sentence; the callback words it each time it
        // is called.
        _error = LiveText::wordedBy([failure = std::current_exception()] {
            return nas::tr(QStringLiteral("photo.backup.loadFailed"), {{"reason", errorMessageOf(failure)}});
        });
    }
    _loading = false;
    fill();
}

QCoro::Task<void> BackupTargetPicker::browse() {
    QPointer<BackupTargetPicker> self(this);
    // An empty path is passed as no starting folder, not as a folder with an empty name.
    const std::optional<QString> initial = _path.isEmpty() ? std::nullopt : std::optional<QString>(_path);
    const std::optional<QString> picked = co_await showFolderPicker(this, _session, initial);
    // A cancelled folder picker leaves this dialog open with its selection unchanged; a picked
    // folder closes it at once, without a second confirmation.
    if (self && picked) finishWith(*picked);
}

// Shows exactly one of four middles, tested in this order: spinner, error, no libraries, list.
// Loading comes first, so an error or list from before is not shown during a load. The hint above
// and the buttons below are present in all four.
void BackupTargetPicker::fill() {
    auto* content = new QWidget;
    content->setMinimumSize(bodySizeFor(parentWidget(), QSize(460, 380)));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    ui::NasElidedLabel* hint = ui::kept(ui::makeLabel(QString(), 12, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.backup.pickSourceHint"));
    hint->setWrapping(true);
    column->addWidget(hint);
    column->addWidget(new ui::NasDivider);
    if (_loading) {
        column->addWidget(new ui::NasSpinner, 1, Qt::AlignCenter);
    } else if (_error) {
        ui::NasElidedLabel* error = ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::danger()), _error);
        error->setObjectName(QStringLiteral("backupTargetError"));
        ui::usePlainText(error);
        error->setWrapping(true);
        column->addWidget(error, 1, Qt::AlignCenter);
    } else if (_items.empty()) {
        column->addWidget(ui::kept(ui::makeLabel(QString(), 13, QFont::Normal, ui::NasTextColor::secondary()), ui::translated("photo.backup.noSource")), 1, Qt::AlignCenter);
    } else {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        auto* list = new QWidget;
        auto* rows = new QVBoxLayout(list);
        for (const PhotoLibraryItem& item : _items) {
            const bool chosen = item.path == _path;
            // The path is captured by value, since item refers into _items, which a later load()
            // replaces.
            auto* row = new BackupTapRow([this, path = item.path] { choose(path); });
            row->setObjectName(QStringLiteral("backupTargetRow"));
            auto* line = new QHBoxLayout(row);
            line->addWidget(new ui::NasIconView(chosen ? ui::NasIcon::checkCircleFilled : ui::NasIcon::addCircleOutline, 20));
            auto* texts = new QVBoxLayout;
            ui::NasElidedLabel* name = ui::makeLabel(item.name, 14, chosen ? QFont::DemiBold : QFont::Normal, ui::NasTextColor::onSurface());
            ui::usePlainText(name);
            texts->addWidget(name);
            ui::NasElidedLabel* sub = ui::makeLabel(
                item.path + QStringLiteral(" · ") + countedText(QStringLiteral("photo.backup.photoCount"), item.items),
                12, QFont::Normal, ui::NasTextColor::secondary());
            ui::usePlainText(sub);
            texts->addWidget(sub);
            line->addLayout(texts, 1);
            rows->addWidget(row);
            rows->addWidget(new ui::NasDivider);
        }
        rows->addStretch(1);
        ui::makeTransparentScroll(scroll, list);
        column->addWidget(scroll, 1);
    }
    column->addWidget(new ui::NasDivider);
    auto* buttons = new QHBoxLayout;
    auto* browse = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined, [this] { runDetached(this->browse()); }), ui::translated("photo.source.pickTitle"));
    browse->setObjectName(QStringLiteral("backupTargetBrowse"));
    auto* here = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::filled, [this] { finishWith(_path); }), ui::translated("photo.backup.pickHere"));
    here->setObjectName(QStringLiteral("backupTargetHere"));
    // Without a selection there is nothing to confirm, so this button cannot close the dialog with
    // an empty path. Browsing stays possible, even while loading or after an error.
    here->setEnabled(!_path.isEmpty());
    buttons->addWidget(browse);
    buttons->addWidget(here, 1);
    column->addLayout(buttons);
    setBody(content);
}

QCoro::Task<std::optional<QString>> showPhotoBackupTargetPicker(QWidget* parent, ApiSession& session, QString currentPath) {
    auto* picker = new BackupTargetPicker(session, std::move(currentPath), parent);
    std::optional<QString> result;
    // The dialog deletes itself when closed: take its answer as it finishes.
    QObject::connect(picker, &QDialog::finished, picker, [&result, picker] { result = picker->result(); });
    // The local result lives in this suspended coroutine, so the handler above can write to it by
    // reference until the dialog has finished. A dismissed dialog leaves it without a value.
    co_await ui::awaitNasDialog(picker);
    co_return result;
}

}  // namespace nas

#include "moc_backup_target_picker.cpp"
