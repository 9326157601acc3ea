// The library page's albums: the album view's list, creating, editing, deleting and reordering albums, opening
// one, and adding the selected photos to an album.
#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/library/albums/photo_album_detail_page.h"
#include "features/photo/library/albums/photo_album_dialog.h"
#include "features/photo/library/albums/photo_album_pane.h"
#include "features/photo/library/photo_page.h"
#include "features/photo/library/photo_timeline_model.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "shell/full_window_route.h"

#include <QSet>

namespace nas {
namespace {

using nas::t;
// Turns a task with a value into one without, for callers that only care whether it succeeded. An
// exception from the inner task still reaches whoever awaits this one. The task is a by-value
// parameter, so it lives in this coroutine's frame until it is done.
template <class T>
QCoro::Task<void> withoutResult(QCoro::Task<T> task) {
    co_await std::move(task);
}

LiveText withError(const char* key, const std::exception_ptr& failure) { return LiveText::withFailure(QLatin1String(key), failure); }

}  // namespace

// Creates the pane and fills it with the albums already known. The callbacks hold a QPointer, so
// one that fires after the page is gone does nothing.
QWidget* PhotoPage::_albumPane() {
    QPointer<PhotoPage> self(this);
    // Makes a pane callback from a page method that takes an album. Those methods take it by
    // value, so the coroutine has its own copy even if the row that supplied the reference is
    // rebuilt meanwhile.
    const auto later = [self](auto member) {
        return [self, member](const PhotoAlbum& album) {
            if (self) runDetached((self.data()->*member)(album));
        };
    };
    _albumPaneWidget = new PhotoAlbumPane(_context, {.create = [self] { if (self) runDetached(withoutResult(self->_createAlbum())); },
                                                     .refresh = [self] { if (self) runDetached(self->_refreshAlbumsAsked()); },
                                                     .move = [self](const PhotoAlbum& album, int delta) { if (self) runDetached(self->_moveAlbum(album, delta)); },
                                                     .edit = later(&PhotoPage::_editAlbum),
                                                     .remove = later(&PhotoPage::_deleteAlbum),
                                                     .open = later(&PhotoPage::_openAlbum)});
    _albumPaneWidget->setAlbums(_albums, !_reordering);
    return _albumPaneWidget;
}

// Every change of the list goes through here, so the stored albums, the pane and the stateChanged
// listeners stay in step. The by-value parameter lets a caller pass _albums itself, just to redraw
// the pane after _reordering has changed.
void PhotoPage::_setAlbums(std::vector<PhotoAlbum> albums) {
    _albums = std::move(albums);
    if (_albumPaneWidget) _albumPaneWidget->setAlbums(_albums, !_reordering);
    emit stateChanged();
}

// Fetches the list and shows it, letting a failure through to the caller, who decides whether to
// report it. An outdated answer is dropped without an error, so a normal return does not prove
// that this call updated the list.
QCoro::Task<void> PhotoPage::_refreshAlbums() {
    QPointer<PhotoPage> self(this);
    // Taken before the request, so the order of asking counts and not the order of arrival: if
    // refresh 1 answers after refresh 2 was started, its ticket is no longer the latest and its
    // list is ignored.
    const auto ticket = _albumAnswers.next();
    // The local shared pointer keeps the client alive while the coroutine is suspended, even if
    // the page goes away.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoAlbumListResponse answer = co_await client->photoAlbumList();
    // The page is tested first because _albumAnswers is one of its members.
    if (!self || !_albumAnswers.isLatest(ticket)) co_return;
    _setAlbums(std::move(answer.items));
}

// A failure leaves the list as it was (runDetached swallows it).
void PhotoPage::_refreshAlbumsQuietly() { runDetached(_refreshAlbums()); }

// The refresh a user asked for, from the button or by pulling: unlike _refreshAlbumsQuietly, it
// reports a failure.
QCoro::Task<void> PhotoPage::_refreshAlbumsAsked() {
    QPointer<PhotoPage> self(this);
    std::exception_ptr failure;
    try {
        co_await _refreshAlbums();
    } catch (...) {
        failure = std::current_exception();
    }
    if (self && failure) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.loadFailed"), failure), true);
}

// Moves an album by `delta` places by writing a sort order to every album, one request each.
// _reordering is true from the first request until the list has been fetched again, which keeps a
// second move out and the pane's move buttons disabled.
QCoro::Task<void> PhotoPage::_moveAlbum(PhotoAlbum album, int delta) {
    if (_reordering) co_return;
    // Looked up by id in the current list, since the row's copy and its position may be out of
    // date.
    const auto at = std::find_if(_albums.begin(), _albums.end(), [&](const PhotoAlbum& a) { return a.id == album.id; });
    if (at == _albums.end()) co_return;
    const int from = int(at - _albums.begin()), to = from + delta;
    // Moving the first album by -1 gives -1, and moving the last of three by +1 gives 3; both are
    // out of range and end here.
    if (to < 0 || to >= int(_albums.size())) co_return;
    // The new order is stored, then fetched back; the list on screen waits for the server's answer.
    QStringList order;
    // A separate list of ids, so a refresh that replaces _albums during the requests cannot
    // disturb the loop.
    for (const PhotoAlbum& a : _albums) order << a.id;
    // With a, b, c and c moved up, from is 2 and to is 1, which gives a, c, b.
    order.move(from, to);
    QPointer<PhotoPage> self(this);
    _reordering = true;
    // Same albums, but the flag set just before makes the pane draw its move buttons disabled.
    _setAlbums(_albums);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::exception_ptr failure;
    try {
        // One at a time, in the new order: 10, 20, 30, ...
        for (int k = 0; k < order.size(); ++k) {
            PhotoAlbumUpdateBody body;
            body.albumId = order[k];
            body.sortOrder = qint64(k + 1) * 10;
            co_await client->photoAlbumUpdate(body);
        }
    } catch (...) {
        // Kept for later because a coroutine cannot await inside a catch block, and the refresh
        // has to run first. The updates before the failing one have already been made.
        failure = std::current_exception();
    }
    if (!self) co_return;
    // Also after a failed update: the list then shows the order the server holds.
    try {
        co_await _refreshAlbums();
    } catch (...) {
        // The first failure is the one reported; a refresh failure counts only when all updates
        // succeeded.
        if (!failure) failure = std::current_exception();
    }
    if (!self) co_return;
    // Cleared before the redraw, which is needed even after a successful refresh: that one drew
    // the list while the flag was still set, with the buttons disabled.
    _reordering = false;
    _setAlbums(_albums);
    if (failure) ui::NasSnack::show(this, withError("common.saveFailed", failure));
}

// Asks for the album's details, creates it with the seed photos and returns it. Nothing is
// returned when the dialog is cancelled, the page is gone by then or the creation fails, and that
// failure is already shown here, so callers need not report it.
QCoro::Task<std::optional<PhotoAlbum>> PhotoPage::_createAlbum(std::vector<PhotoItem> seedItems) {
    QPointer<PhotoPage> self(this);
    // The dialog gets its own copy, as the seed photos are needed again below for their ids.
    std::vector<PhotoItem> offered = seedItems;
    const std::optional<AlbumDraft> draft = co_await showAlbumDialog(this, _context, std::move(offered));
    if (!draft || !self) co_return std::nullopt;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoAlbumCreateBody body;
    body.name = draft->name;
    // Without seed photos the optional id list stays unset instead of being sent as an empty one.
    if (!seedItems.empty()) {
        body.itemIds.emplace();
        for (const PhotoItem& item : seedItems) body.itemIds->push_back(item.id);
    }
    body.coverItemId = draft->coverItemId;
    if (!draft->rules.empty()) body.rules = draft->rules;
    std::optional<PhotoAlbum> created;
    try {
        created = co_await client->photoAlbumCreate(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, withError("common.createFailed", failure));
        co_return std::nullopt;
    }
    // Creating takes no description: a typed one follows as an update of the new album.
    std::exception_ptr descriptionFailure;
    // Sent even if the page has gone in the meantime, since it needs only the client. On success
    // `created` becomes the updated album; on failure it stays as the creation returned it.
    if (!draft->description.isEmpty()) {
        PhotoAlbumUpdateBody update;
        update.albumId = created->id;
        update.description = draft->description;
        try {
            *created = co_await client->photoAlbumUpdate(update);
        } catch (...) {
            descriptionFailure = std::current_exception();
        }
    }
    if (self && descriptionFailure) ui::NasSnack::show(this, withError("common.saveFailed", descriptionFailure));
    if (self) {
        // The album exists whatever the refresh says: it is returned, and the refresh failure is shown as such.
        try {
            co_await _refreshAlbums();
        } catch (...) {
            const std::exception_ptr failure = std::current_exception();
            if (self) ui::NasSnack::show(this, withError("photo.album.refreshFailed", failure));
        }
    }
    std::optional<PhotoAlbum> result = created;
    co_return result;
}

// The album's photos are fetched first, as the dialog offers them as covers. Failing to get them
// does not stop the edit.
QCoro::Task<void> PhotoPage::_editAlbum(PhotoAlbum album) {
    QPointer<PhotoPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::vector<PhotoItem> seeds;
    try {
        seeds = (co_await client->photoAlbumItems(album.id, 60)).items;
    } catch (...) {
        // Without them the dialog offers no cover choice.
    }
    if (!self) co_return;
    const std::optional<AlbumDraft> draft = co_await showAlbumDialog(this, _context, std::move(seeds), album);
    if (!draft || !self) co_return;
    PhotoAlbumUpdateBody body;
    body.albumId = album.id;
    // All four fields are set whether or not they were changed. An empty description or rule list
    // is set too, unlike in _createAlbum, so that clearing them is part of the update.
    body.name = draft->name;
    body.description = draft->description;
    body.coverItemId = draft->coverItemId;
    body.rules = draft->rules;
    // The request starts as soon as the task is made, because QCoro tasks run eagerly. An
    // exception stays in the task until it is awaited, so _changeThenRefresh can catch it. `body`
    // remains in this frame until that await has finished.
    QCoro::Task<void> change = withoutResult(client->photoAlbumUpdate(body));
    co_await _changeThenRefresh(std::move(change), "common.saveFailed");
}

QCoro::Task<void> PhotoPage::_deleteAlbum(PhotoAlbum album) {
    QPointer<PhotoPage> self(this);
    const ui::NasConfirmDialog::Texts texts{.title = t("ui.photo.052"),
                                            .message = nas::tr(QStringLiteral("photo.deleteConfirm"), {{QStringLiteral("name"), album.name}}),
                                            .confirmText = t("common.delete"),
                                            .cancelText = t("common.cancel")};
    const bool confirmed = co_await ui::NasConfirmDialog::show(this, texts);
    // The page may have been closed while the question was open, so it is checked again before its
    // session is used.
    if (!confirmed || !self) co_return;
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoAlbumDeleteBody body;
    body.albumId = album.id;
    QCoro::Task<void> change = withoutResult(client->photoAlbumDelete(body));
    co_await _changeThenRefresh(std::move(change), "common.deleteFailed");
}

// Shared end of editing and deleting. If the change throws, the refresh is skipped and the list
// stays as it was. `failedKey` is kept as a bare pointer across the awaits, so it must outlive
// them, as the callers' string literals do.
QCoro::Task<void> PhotoPage::_changeThenRefresh(QCoro::Task<void> change, const char* failedKey) {
    QPointer<PhotoPage> self(this);
    try {
        co_await std::move(change);
        if (self) co_await _refreshAlbums();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, withError(failedKey, failure));
    }
}

QCoro::Task<void> PhotoPage::_openAlbum(PhotoAlbum album) {
    QPointer<PhotoPage> self(this);
    co_await pushFullWindowPage(this, new PhotoAlbumDetailPage(_context, std::move(album)));
    // The album may have changed while its page was open, so the list is read again; a failure
    // here is not shown.
    if (self) _refreshAlbumsQuietly();
}

// Adds the selected photos to an existing album or to a new one. The selection ends only once the
// photos are in, so cancelling or a failed request leaves it in place for another try.
QCoro::Task<void> PhotoPage::_addSelectedToAlbum() {
    // Only loaded photos that are shown go in, in grid order.
    const QStringList selectedIds = _model->selected();
    // The set is only for lookup; the loop over the visible items sets the order. With c and a
    // selected and a, b, c visible, picked is a, c.
    const QSet<QString> selected(selectedIds.begin(), selectedIds.end());
    std::vector<PhotoItem> picked;
    for (const PhotoItem& item : _model->visibleItems())
        if (selected.contains(item.id)) picked.push_back(item);
    if (picked.empty()) co_return;
    // Captures the count alone, so the text can be built later without `picked`.
    const ui::TextSource added = [n = qint64(picked.size())] { return countedText(QStringLiteral("photo.album.added"), n, QStringLiteral("n")); };
    QPointer<PhotoPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::vector<PhotoAlbum> albums;
    try {
        // The picker offers a freshly read list; it is not stored in _albums, so the pane is left
        // untouched.
        albums = (co_await client->photoAlbumList()).items;
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure));
        co_return;
    }
    if (!self) co_return;
    const std::optional<QString> choice = co_await showAlbumPicker(this, std::move(albums));
    if (!choice || !self) co_return;
    if (*choice == QLatin1String(kAlbumPickerCreate)) {
        const std::optional<PhotoAlbum> album = co_await _createAlbum(picked);
        // No message is needed here: either the user cancelled or _createAlbum has already shown
        // the failure.
        if (!album || !self) co_return;
        _endSelection();
        ui::NasSnack::show(this, added);
        co_return;
    }
    PhotoAlbumMembersBody body;
    body.albumId = *choice;
    for (const PhotoItem& item : picked) body.itemIds.push_back(item.id);
    try {
        co_await client->photoAlbumAdd(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure));
        co_return;
    }
    if (!self) co_return;
    // The photos are in the album by now, so the selection ends before the refresh and does not
    // depend on its outcome.
    _endSelection();
    try {
        co_await _refreshAlbums();
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure));
        co_return;
    }
    if (self) ui::NasSnack::show(this, added);
}

}  // namespace nas
