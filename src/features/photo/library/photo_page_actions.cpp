// The library page's actions: the menu, long-press sheet and actions of one photo, favourites, saving, the
// selection bar and its batch actions, and the library scan and pruning.
#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_similar_dialog.h"
#include "features/photo/library/photo_timeline_model.h"
#include "features/photo/photo_delete_dialog.h"
#include "features/photo/shared/photo_download_io.h"
#include "features/photo/shared/photo_links.h"
#include "features/photo/shared/photo_media.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "features/photo/shared/photo_widgets.h"
#include "features/photo/shared/viewer_photo.h"
#include "nas_core/api/client.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/menus/popup_placement.h"
#include "nas_ui/mobile/nas_bulk.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/mobile_frame.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QTimer>

namespace nas {
namespace {

using nas::t;

}  // namespace

// Asks the model rather than the item, because the model holds the overrides that _toggleFavorite
// and _batchFavorite set ahead of the server's answer.
bool PhotoPage::_isFavorite(const PhotoItem& item) const { return _model->isFavorite(item); }

// The strings handed to act must match the ones _photoAction compares; a string it does not know
// does nothing there. _longPressPhoto reuses this list for its sheet, so a new entry appears in
// both places.
std::vector<ui::NasMenuEntry> PhotoPage::_photoMenuEntries(const PhotoItem& item, int index) {
    const bool favorite = _isFavorite(item);
    // Each callback keeps its own copy of the item, so it can run after the caller's reference is
    // gone. The index is the row at the time the menu was built, and of the actions only "open"
    // uses it. The action pointer is kept without copying its text, so pass string literals.
    const auto act = [this, item, index](const char* action) { return [this, item, index, action] { _photoAction(QLatin1String(action), item, index); }; };
    return {
        {t("photo.longPress.open"), ui::NasIcon::openInNew, act("open")},
        {t("photo.similar.title"), ui::NasIcon::imageSearch, act("similar")},
        {t("photo.longPress.save"), ui::NasIcon::download, act("save")},
        {t(favorite ? "photo.longPress.unfavorite" : "photo.longPress.favorite"), favorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder,
         act("fav")},
        ui::NasMenuEntry::divider(),
        {t("photo.timeline.select"), ui::NasIcon::checkCircle, act("select")},
        {t("photo.longPress.delete"), ui::NasIcon::deleteIcon, act("delete"), true},
    };
}

void PhotoPage::_longPressPhoto(int index) {
    // Rejects rows outside the visible list, such as -1, the value _pressRow starts with.
    if (index < 0 || index >= _model->visibleCount()) return;
    std::vector<ui::NasMenuEntry> entries = _photoMenuEntries(_model->visibleAt(index), index);
    // The sheet has no separator and no danger colour.
    std::erase_if(entries, [](const ui::NasMenuEntry& e) { return e.isDivider; });
    for (auto& e : entries) e.danger = false;
    ui::NasActionSheet::openOver(std::move(entries), this)->setObjectName(QStringLiteral("photoActionSheet"));
}

// The coroutines started here take the photo by value, so they may outlive the reference passed
// in.
void PhotoPage::_photoAction(const QString& action, const PhotoItem& item, int index) {
    if (action == QLatin1String("open")) {
        _openViewer(index);
    } else if (action == QLatin1String("similar")) {
        openPhotoSimilarPage(this, *_context.session, item.id, photoFileName(item.path));
    } else if (action == QLatin1String("fav")) {
        runDetached(_toggleFavorite(item));
    } else if (action == QLatin1String("save")) {
        runDetached(_savePhoto(item));
    } else if (action == QLatin1String("select")) {
        // Adds to the selection instead of replacing it: with a selected, choosing b gives a and
        // b, and choosing a again changes nothing. The page's flag and the model's mode have to
        // change together.
        _selecting = true;
        _model->setSelecting(true);
        QStringList next = _model->selected();
        if (!next.contains(item.id)) next.push_back(item.id);
        _model->setSelected(next);
        syncChrome();
    } else if (action == QLatin1String("delete")) {
        // Here the selection is replaced by this one photo, because _deleteSelected takes its ids
        // from the model and would otherwise delete earlier picks too. It must be set before that
        // coroutine starts. If the dialog yields no result, the page stays in selection mode with
        // this photo selected.
        _selecting = true;
        _model->setSelecting(true);
        _model->setSelected({item.id});
        syncChrome();
        runDetached(_deleteSelected());
    }
}

// The viewer gets the whole visible list in grid order, which is why the grid's row can serve
// unchanged as its start index. An empty list or a row out of range opens nothing.
void PhotoPage::_openViewer(int index) {
    const std::vector<PhotoItem> visible = _model->visibleItems();
    if (visible.empty() || index < 0 || index >= int(visible.size())) return;
    std::vector<ViewerPhoto> photos;
    photos.reserve(visible.size());
    for (const PhotoItem& item : visible) photos.push_back(ViewerPhoto::of(item));
    openPhotoViewer(this, _context, index, std::move(photos));
}

// Shows the new state at once through an override, then asks the server, and puts the earlier
// override back if the request fails.
QCoro::Task<void> PhotoPage::_toggleFavorite(PhotoItem item) {
    QPointer<PhotoPage> self(this);
    const bool next = !_isFavorite(item);
    // An empty value means the photo had no override. Restoring that on failure is not the same as
    // writing the opposite of next, which would leave an override behind.
    const std::optional<bool> before = _model->favoriteOverride(item.id);
    _model->setFavoriteOverride(item.id, next);
    // The shared pointer keeps the client alive during the request, even if the page goes away
    // meanwhile.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::exception_ptr failure;
    try {
        PhotoFavoriteBody body;
        body.ids = {item.id};
        body.favorite = next;
        co_await client->photoFavoriteSet(body);
    } catch (...) {
        failure = std::current_exception();
    }
    // The page may have been destroyed during the wait, so this check comes before any member is
    // touched, for success and failure alike.
    if (!self) co_return;
    if (failure) {
        _model->setFavoriteOverride(item.id, before);
        ui::NasSnack::show(this, LiveText(failure), true);
        co_return;
    }
    // Only a tile still un-favourited when the server confirms leaves the favourites page.
    if (_params.favoritesOnly && !next && _model->favoriteOverride(item.id) == false) _model->removeId(item.id);
    emit stateChanged();
}

QCoro::Task<void> PhotoPage::_savePhoto(PhotoItem item) {
    QPointer<PhotoPage> self(this);
    // The host is looked up before the download, so the result can be told without going through
    // the page afterwards.
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    try {
        const QString name = photoFileName(item.path);
        const QUrl url(_context.media().file(item.path));
        const std::optional<QString> path = co_await PhotoDownload::save(this, *_context.session, name, url);
        // No path means nothing was saved and no error was thrown; nothing is shown then.
        if (path) ui::NasSnack::showOn(host, ui::translated(QStringLiteral("photo.longPress.saved"), {{QStringLiteral("path"), *path}}));
    } catch (...) {
        ui::NasSnack::showOn(host, LiveText::withFailure(QStringLiteral("photo.longPress.saveFailed"), std::current_exception()),
                             {.error = true});
    }
}

// Shared by _scan and _pruneMissing: submits the task, waits for its end, then reloads the page or
// tells why it failed. failedKey words only a failed submission; a task that fails later is told
// with its own reason. The page is checked again after each successful wait.
QCoro::Task<void> PhotoPage::_runScanTask(PhotoScanBody body, bool queuedNotice, const char* failedKey) {
    QPointer<PhotoPage> self(this);
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    QString taskId;
    try {
        taskId = (co_await client->photoScanTask(body)).taskId;
    } catch (...) {
        ui::NasSnack::showOn(host, LiveText::withFailure(QLatin1String(failedKey), std::current_exception()), {.error = true});
        co_return;
    }
    if (!self) co_return;
    if (queuedNotice) ui::NasSnack::showOn(host, ui::translated("photo.scanQueued"));
    // An empty result is told as a timeout, and the page is not reloaded.
    const std::optional<Json> task = co_await waitTask(client, taskId, _taskTiming);
    if (!self) co_return;
    if (!task) {
        ui::NasSnack::showOn(host, ui::translated("photo.scanTimeout"), {.error = true});
        co_return;
    }
    const auto state = task->find("state");
    // Only the string "done" counts as success; a missing state, a state that is not a string and
    // any other text all count as failure.
    if (state == task->end() || !state->is_string() || state->get<std::string>() != "done") {
        const auto error = task->find("error");
        // Takes the task's error if it has one that is not null, else its state, else null. For
        // example, state "failed" with a null error gives "failed" as the reason.
        const Json& reason = error != task->end() && !error->is_null() ? *error : (state != task->end() ? *state : Json(nullptr));
        // The reason is turned into text now and owned by the callback, since the task's JSON is
        // gone once this coroutine ends.
        ui::NasSnack::showOn(host, LiveText::wordedBy([reason = lenient::jsonText(reason)] { return errorMessageOf(reason); }), {.error = true});
        co_return;
    }
    bootstrap();
    ui::NasSnack::showOn(host, ui::translated("photo.scanFinished"));
}

QCoro::Task<void> PhotoPage::_scan() {
    // A body left at its defaults asks for the scan; _pruneMissing sends the same kind of request
    // with prune set.
    const PhotoScanBody everything;
    co_await _runScanTask(everything, true, "common.scanFailed");
}

QCoro::Task<void> PhotoPage::_pruneMissing() {
    QPointer<PhotoPage> self(this);
    // Built before the co_await: GCC 12 destroys a braced temporary inside one twice.
    const ui::NasConfirmDialog::Texts texts{
        .title = t("ui.photo.048"), .message = t("photo.pruneConfirmNoCount"), .confirmText = t("common.clean"), .cancelText = t("common.cancel")};
    const bool confirmed = co_await ui::NasConfirmDialog::show(this, texts);
    // The page can close while the dialog is open, so a confirmation alone is not enough to go on.
    if (!confirmed || !self) co_return;
    PhotoScanBody body;
    body.prune = true;
    co_await _runScanTask(body, false, "common.cleanupFailed");
}

// Clears the page's flag, the model's mode and the selected ids before syncChrome, so that the
// chrome is brought up to date from the final state.
void PhotoPage::_endSelection() {
    _selecting = false;
    _model->setSelecting(false);
    _model->setSelected({});
    syncChrome();
}

QCoro::Task<void> PhotoPage::_deleteSelected() {
    // The ids are copied before the dialog opens, so a selection changed meanwhile does not alter
    // what is deleted.
    const QStringList ids = _model->selected();
    if (ids.isEmpty()) co_return;
    QPointer<PhotoPage> self(this);
    QPointer<ui::NasSnackHost> host = ui::NasSnackHost::of(this);
    const std::optional<PhotoDeleteDone> done = co_await askAndDeletePhotos(this, *_context.session, ids);
    // Without a result the selection is kept, so the user can try again or change it.
    if (!done || !self) co_return;
    _endSelection();
    loadTimeline();
    ui::NasSnack::showOn(host, [done = *done] { return photoDeleteDoneText(done); });
}

QCoro::Task<void> PhotoPage::_batchFavorite() {
    // This has to be a copy: _endSelection empties the model's selection before the request is
    // built from these ids.
    const QStringList ids = _model->selected();
    if (ids.isEmpty()) co_return;
    QPointer<PhotoPage> self(this);
    // Shown at once; each photo's earlier override comes back if the server refuses.
    std::vector<std::pair<QString, std::optional<bool>>> before;
    for (const QString& id : ids) before.emplace_back(id, _model->favoriteOverride(id));
    for (const QString& id : ids) _model->setFavoriteOverride(id, true);
    _endSelection();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        PhotoFavoriteBody body;
        for (const QString& id : ids) body.ids.push_back(id);
        // Sets rather than toggles, so a mixed selection ends up entirely favourite.
        body.favorite = true;
        co_await client->photoFavoriteSet(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self) co_return;
        // Only the overrides return; selection mode has already ended and stays off.
        for (const auto& [id, override] : before) _model->setFavoriteOverride(id, override);
        ui::NasSnack::show(this, LiveText(failure), true);
        co_return;
    }
    // Elsewhere the overrides already show the result, so only the favourites page fetches its
    // list again.
    if (self && _params.favoritesOnly) loadTimeline();
}

QCoro::Task<void> PhotoPage::_similarFromSelection() {
    // The search starts from a single photo, so none or several selected does nothing, matching
    // the enabled state of its button.
    if (_model->selected().size() != 1) co_return;
    // The selection stays as it is, whatever the answer.
    co_await PhotoSimilarDialog::show(this, _context, _model->selected().front());
}

// The selection bar: the count and the four batch actions, under the grid on wide layouts.
QWidget* PhotoPage::_selectBar() {
    // The count is read once, so the bar does not follow later changes; syncSelectBar builds a new
    // one instead. With 0 selected all four actions are disabled, with 1 all are enabled, and with
    // 2 or more only the similar search is disabled.
    const int n = int(_model->selected().size());
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("photoSelectBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    QString title = t("photo.timeline.selected");
    title.replace(QStringLiteral("{n}"), QString::number(n));
    auto* count = ui::makeLabel(title, 12, QFont::Normal, ui::NasTextColor::secondary());
    count->setObjectName(QStringLiteral("photoSelectedCount"));
    row->addWidget(count);
    row->addStretch(1);
    // The actions wrap onto a second line rather than hold a narrow page wider than the window.
    auto* actions = new QWidget;
    auto* flow = new ui::NasFlowLayout(8, actions);
    flow->setContentsMargins(0, 0, 0, 0);
    row->addWidget(actions);
    const auto button = [&](ui::NasIcon icon, const char* key, const char* name, bool enabled, std::function<void()> run,
                            std::optional<ui::NasTextColor> color = std::nullopt) {
        // A disabled button also gets an empty callback in place of its action.
        auto* b = new PhotoTextButton(icon, t(key), enabled ? std::move(run) : std::function<void()>(), color);
        b->setObjectName(QLatin1String(name));
        b->setEnabled(enabled);
        flow->addWidget(b);
    };
    button(ui::NasIcon::imageSearch, "photo.similar.title", "selectSimilar", n == 1, [this] { runDetached(_similarFromSelection()); });
    button(ui::NasIcon::favoriteBorder, "photo.timeline.batchFavorite", "selectFavorite", n > 0, [this] { runDetached(_batchFavorite()); });
    button(ui::NasIcon::photoAlbum, "photo.album.addTo", "selectAddToAlbum", n > 0, [this] { runDetached(_addSelectedToAlbum()); });
    button(ui::NasIcon::deleteIcon, "common.delete", "selectDelete", n > 0, [this] { runDetached(_deleteSelected()); }, ui::NasTextColor::danger());
    return bar;
}

// Builds the bar anew on each call, or passes null when not selecting or on a compact width. The
// bulk bar is synced in either case, since it must also learn that the selection ended.
void PhotoPage::syncSelectBar() {
    const bool show = _selecting && !isCompactWidth(this);
    QWidget* next = show ? _selectBar() : nullptr;
    ui::replaceChild(_selectBarSlot, _selectBarCurrent, next);
    _scheduleBulkSync();
}

// Several calls before the event loop runs again lead to one sync. The timer is tied to the page,
// so it does not fire after the page is destroyed.
void PhotoPage::_scheduleBulkSync() {
    if (_bulkSyncScheduled) return;
    _bulkSyncScheduled = true;
    QTimer::singleShot(0, this, [this] {
        // Reset before the sync, so that a request made during it is scheduled rather than
        // dropped.
        _bulkSyncScheduled = false;
        _syncBulk();
    });
}

// Compact layouts show the selection's actions in the shell's bulk bar.
void PhotoPage::_syncBulk() {
    // Looked up on each sync and held weakly; without a bulk controller around the page there is
    // nothing to do.
    _bulk = ui::NasBulkScope::maybeOf(this);
    if (!_bulk) return;
    if (!_selecting) {
        _bulk->hide();
        return;
    }
    // With nothing selected the bar still shows, with its actions disabled, and cancelling remains
    // the way out of selection mode.
    const int n = int(_model->selected().size());
    QString title = t("photo.timeline.selected");
    title.replace(QStringLiteral("{n}"), QString::number(n));
    _bulk->show({.title = title,
                 .actions = {{ui::NasIcon::imageSearch, t("photo.similar.title"), [this] { runDetached(_similarFromSelection()); }, n == 1},
                             {ui::NasIcon::favoriteBorder, t("photo.timeline.batchFavorite"), [this] { runDetached(_batchFavorite()); }, n > 0},
                             {ui::NasIcon::photoAlbum, t("photo.album.addTo"), [this] { runDetached(_addSelectedToAlbum()); }, n > 0},
                             {ui::NasIcon::deleteIcon, t("common.delete"), [this] { runDetached(_deleteSelected()); }, n > 0}},
                 .onCancel = [this] { _endSelection(); }});
}

void PhotoPage::openScanMenu() {
    // The button is found by its object name, so renaming it would silently keep this menu from
    // opening.
    auto* anchor = findChild<QWidget*>(QStringLiteral("photoScanMenu"));
    if (!anchor) return;
    auto* menu = new ui::NasMenuPopup({{t("common.scan"), ui::NasIcon::sync, [this] { runDetached(_scan()); }},
                                       {t("ui.photo.048"), ui::NasIcon::deleteSweep, [this] { runDetached(_pruneMissing()); }}},
                                      anchor);
    menu->setObjectName(QStringLiteral("photoScanPopup"));
    ui::nasPopupMenuUnder(menu, anchor);
}

bool PhotoPage::eventFilter(QObject* watched, QEvent* event) {
    // The long press needs the tile under the press.
    if (watched == _grid->viewport() && event->type() == QEvent::MouseButtonPress)
        _pressRow = _grid->rowAt(static_cast<QMouseEvent*>(event)->position().toPoint());
    // The press is only noted, not consumed, so the grid still receives it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace nas
