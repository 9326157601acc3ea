/*
 * Shows one album's photos in a tile grid with a header, favourites, a cover badge and photo
 * menus. load starts _load, which fills the timeline model and lets syncBody pick the spinner,
 * error, empty view or grid. The viewport's event filter notes where a press lands, and the tap
 * and long-press handlers read that point and row. Actions run as detached coroutines that check a
 * QPointer to the page after waiting, before they touch it. A favourite changes on screen first
 * and is undone on failure, while a new cover or a removal waits for the server.
 */
#include "features/photo/library/albums/photo_album_detail_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/library/photo_state_stack.h"
#include "features/photo/library/photo_tile_delegate.h"
#include "features/photo/library/photo_timeline_model.h"
#include "features/photo/shared/photo_viewer_page.h"
#include "features/photo/shared/viewer_photo.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/format/layout_mode.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/menus/popup_placement.h"
#include "nas_ui/paint/plain_text.h"
#include "nas_ui/paint/text_label.h"
#include "shell/full_window_route.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;
constexpr double kGap = 4;
const QMargins kDetailPadding(8, 4, 8, 8);

}  // namespace

// `_coverItemId` is read from `_album` after the argument was moved into it, which works because
// the class declares `_album` first: members are initialised in declaration order.
PhotoAlbumDetailPage::PhotoAlbumDetailPage(PhotoContext context, PhotoAlbum album, QWidget* parent)
    : QWidget(parent), _context(context), _album(std::move(album)), _coverItemId(_album.coverItemId), _model(new PhotoTimelineModel(context.media(), this)) {
    setObjectName(QStringLiteral("photoAlbumDetailPage"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(header());

    _grid = new ui::NasTileGrid(_context.loader());
    _grid->setObjectName(QStringLiteral("albumGrid"));
    _grid->setFrameShape(QFrame::NoFrame);
    _grid->setModel(_model);
    auto delegate = std::make_shared<PhotoTileDelegate>(_grid, _model, true);
    // The badge is decided while painting, from the current `_coverItemId`, so a change of cover
    // needs a repaint but no model change.
    delegate->setCoverBadge([this](const PhotoItem& item) { return _coverItemId == item.id; });
    _grid->setDelegate(delegate);
    _grid->setThumbnails(_context.authHeaders(), 320);
    _grid->setMetrics([](int width) { return photoSquareTiles(width, ui::gridColumns(width), kDetailPadding, kGap); });
    connect(_model, &PhotoTimelineModel::decorationChanged, _grid->viewport(), qOverload<>(&QWidget::update));
    connect(_grid, &ui::NasTileGrid::tapped, this, [this](int row) {
        if (row < 0 || row >= _model->visibleCount()) return;
        // The heart in the tile's corner toggles the favourite; anywhere else opens the viewer.
        const QRectF cell = _grid->cellRect(row).translated(0, -_grid->verticalScrollBar()->value());
        // `_pressPos` is in viewport coordinates while cellRect counts from the top of the
        // content, hence the shift by the scroll position: a cell at 900 with 700 scrolled lies at
        // 200.
        if (PhotoTileDelegate::favoriteButtonRect(cell).contains(_pressPos)) runDetached(_toggleFav(_model->visibleAt(row)));
        else _openViewer(row);
    });
    connect(_grid, &ui::NasTileGrid::contextRequested, this, [this](int row, QPoint globalPos) { _photoMenuAt(row, globalPos); });
    _grid->viewport()->installEventFilter(this);
    // The hold has no position of its own; it uses the row stored at press time, and _photoMenu
    // ignores a negative one.
    new ui::NasLongPress(_grid->viewport(), [this] { _photoMenu(_pressRow); });

    _body = new PhotoStateStack(_grid, QStringLiteral("albumState"));
    column->addWidget(_body, 1);
    // Comes last because load calls syncBody at once, which needs `_body` and `_model` in place.
    load();
}

const PhotoItemList& PhotoAlbumDetailPage::items() const { return _model->items(); }

QWidget* PhotoAlbumDetailPage::header() {
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("albumHeader"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 12, 8);
    row->setSpacing(8);
    auto* back = new ui::NasIconButton(ui::NasIcon::arrowBack, {.box = 34, .iconSize = 20, .radius = 17}, t("common.back"),
                                       [this] { FullWindowRoute::closeRouteOf(this); });
    back->setObjectName(QStringLiteral("albumBack"));
    row->addWidget(back);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    auto* title = ui::makeLabel(_album.name, 17, QFont::DemiBold, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("albumTitle"));
    ui::usePlainText(title);
    texts->addWidget(title);
    if (_album.description && !_album.description->isEmpty()) {
        auto* description = ui::makeLabel(*_album.description, 12, QFont::Normal, ui::NasTextColor::secondary());
        description->setObjectName(QStringLiteral("albumDescription"));
        ui::usePlainText(description);
        texts->addWidget(description);
    }
    row->addLayout(texts, 1);
    return bar;
}

// One state wins, in this order: loading, error, no photos, grid. `next` stays null for the grid.
// Since _load clears the error and sets loading first, a retry shows the spinner rather than the
// old error.
void PhotoAlbumDetailPage::syncBody() {
    QWidget* next = nullptr;
    if (_loading) next = new ui::NasLoading;
    else if (_error) next = new ui::NasErrorState(*_error, [this] { load(); }, nas::tr(QStringLiteral("common.retry")));
    else if (_model->visibleCount() == 0) next = new ui::NasEmptyState(t("ui.photo.062"), t("ui.photo.hc324d6"), ui::NasIcon::photoAlbum);
    _body->showState(next);
    emit stateChanged();
}

void PhotoAlbumDetailPage::load() { runDetached(_load()); }

QCoro::Task<void> PhotoAlbumDetailPage::_load() {
    QPointer<PhotoAlbumDetailPage> self(this);
    // Taken before the request, so that of two overlapping loads only the later ticket passes the
    // check below, whichever answer arrives first.
    const auto ticket = _loads.next();
    _loading = true;
    _error.reset();
    syncBody();
    // The local shared pointer keeps the client alive across the wait, even if the page goes away
    // meanwhile.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    std::exception_ptr failure;
    PhotoTimelineResponse answer;
    try {
        answer = co_await client->photoAlbumItems(_album.id, kLimit);
    } catch (...) {
        // The failure is just kept here; it may reach the page only after the check that the page
        // still exists and this load is the latest.
        failure = std::current_exception();
    }
    // A newer load (a retry, or the reload after a removal) has the last word.
    if (!self || !_loads.isLatest(ticket)) co_return;
    if (failure) _error = failure;
    else _model->replace(std::move(answer.items));
    _loading = false;
    syncBody();
}

bool PhotoAlbumDetailPage::_isFav(const PhotoItem& item) const { return _model->isFavorite(item); }

// Takes the photo by value: a reference into the model could dangle once the coroutine is
// suspended and the list is replaced. The override flips the heart before the request leaves; on
// success it simply stays.
QCoro::Task<void> PhotoAlbumDetailPage::_toggleFav(PhotoItem item) {
    QPointer<PhotoAlbumDetailPage> self(this);
    const bool next = !_isFav(item);
    _model->setFavoriteOverride(item.id, next);
    emit stateChanged();
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoFavoriteBody body;
    body.ids = {item.id};
    body.favorite = next;
    try {
        co_await client->photoFavoriteSet(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self) co_return;
        // Back to what this request changed it from.
        _model->setFavoriteOverride(item.id, !next);
        ui::NasSnack::show(this, LiveText(failure));
        emit stateChanged();
    }
}

// The cover id changes only after the server has accepted it, so a failure needs no undoing and
// just shows a message.
QCoro::Task<void> PhotoAlbumDetailPage::_setCover(PhotoItem item) {
    QPointer<PhotoAlbumDetailPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoAlbumUpdateBody body;
    body.albumId = _album.id;
    body.coverItemId = item.id;
    try {
        co_await client->photoAlbumUpdate(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.saveFailed"), failure));
        co_return;
    }
    if (!self) co_return;
    _coverItemId = item.id;
    _grid->viewport()->update();
    ui::NasSnack::show(this, ui::translated("photo.album.coverSet"));
    emit stateChanged();
}

QCoro::Task<void> PhotoAlbumDetailPage::_remove(PhotoItem item) {
    QPointer<PhotoAlbumDetailPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    PhotoAlbumMembersBody body;
    body.albumId = _album.id;
    body.itemIds = {item.id};
    try {
        co_await client->photoAlbumRemove(body);
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("photo.removeFailed"), failure));
        co_return;
    }
    // Reloads instead of dropping the row: in an album of more than `kLimit` photos the answer can
    // then bring in one that did not fit before. The ticket in _load settles the overlap of
    // several quick removals.
    if (self) load();
}

void PhotoAlbumDetailPage::_photoMenu(int index) {
    if (index < 0 || index >= _model->visibleCount()) return;
    ui::NasActionSheet::openOver(_photoEntries(_model->visibleAt(index)), this)->setObjectName(QStringLiteral("albumPhotoSheet"));
}

void PhotoAlbumDetailPage::_photoMenuAt(int index, QPoint globalPos) {
    if (index < 0 || index >= _model->visibleCount()) return;
    auto* menu = new ui::NasMenuPopup(_photoEntries(_model->visibleAt(index)), this);
    menu->setObjectName(QStringLiteral("albumPhotoMenu"));
    ui::nasPopupMenuAtPointer(menu, globalPos);
}

// Builds the choices shared by the sheet and the right-click menu, from the state at opening time.
// Each action holds its own copy of the photo and a QPointer, since the list may be reloaded or
// the page closed while the menu is open.
std::vector<ui::NasMenuEntry> PhotoAlbumDetailPage::_photoEntries(const PhotoItem& item) {
    const bool favorite = _isFav(item);
    QPointer<PhotoAlbumDetailPage> self(this);
    const auto run = [self, item](QCoro::Task<void> (PhotoAlbumDetailPage::*action)(PhotoItem)) {
        return [self, item, action] {
            if (self) runDetached((self.data()->*action)(item));
        };
    };
    // The photo that is already the cover gets an empty function, so no request is made for it;
    // the favourite entry's text and icon follow the current state.
    return {
        {t("photo.album.setCover"), ui::NasIcon::starBorder, _coverItemId == item.id ? std::function<void()>() : run(&PhotoAlbumDetailPage::_setCover)},
        {t(favorite ? "photo.longPress.unfavorite" : "photo.longPress.favorite"), favorite ? ui::NasIcon::favorite : ui::NasIcon::favoriteBorder,
         run(&PhotoAlbumDetailPage::_toggleFav)},
        {t("photo.album.removePhoto"), ui::NasIcon::removeCircleOutline, run(&PhotoAlbumDetailPage::_remove)},
    };
}

// The viewer gets its own converted list of the loaded photos, with `index` as the one to start
// at; a later reload of the page does not alter that list.
void PhotoAlbumDetailPage::_openViewer(int index) {
    const PhotoItemList& loaded = _model->items();
    if (loaded.empty() || index < 0 || index >= int(loaded.size())) return;
    std::vector<ViewerPhoto> photos;
    photos.reserve(loaded.size());
    for (const PhotoItem& item : loaded) photos.push_back(ViewerPhoto::of(item));
    openPhotoViewer(this, _context, index, std::move(photos));
}

bool PhotoAlbumDetailPage::eventFilter(QObject* watched, QEvent* event) {
    // The sheet and the heart need the tile and the point under the press.
    if (watched == _grid->viewport() && event->type() == QEvent::MouseButtonPress) {
        _pressPos = static_cast<QMouseEvent*>(event)->position().toPoint();
        _pressRow = _grid->rowAt(_pressPos);
    }
    // The press is only noted and then passed to the base class, so taps, scrolling and holds go
    // on working.
    return QWidget::eventFilter(watched, event);
}

}  // namespace nas

#include "moc_photo_album_detail_page.cpp"
