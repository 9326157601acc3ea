/*
 * Fills a page with a header and one replaceable body, and keeps the poster grid, its model and
 * the cover id in step with the server. load() puts the answer into the model, and redraw() swaps
 * the body for whatever content() builds from it. The context menu and the long press both end in
 * runItemAction(), which sends the change and then reloads or repaints. The page can be destroyed
 * during any wait, so code that resumes checks a QPointer, or the answer of
 * sendCollectionChange(), before it touches members.
 */
#include "features/video/collections/video_collection_detail_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "features/video/collections/video_collection_change.h"
#include "features/video/collections/video_collection_grid.h"
#include "features/video/detail/video_detail_page.h"
#include "nas_core/api/client.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_long_press.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/grid/nas_tile_grid.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "shell/full_window_route.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

}  // namespace

// The cover id is read from the member _collection, not from the parameter, which has been moved
// from by then. This works because the header declares _collection before _coverItemId; keep that
// order.
VideoCollectionDetailPage::VideoCollectionDetailPage(ApiSession& session, VideoCollection collection, std::function<void()> onChanged,
                                                     bool embedded, QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent),
      _session(session),
      _images(images ? *images : ui::NasImageLoader::shared()),
      _collection(std::move(collection)),
      _onChanged(std::move(onChanged)),
      _coverItemId(_collection.coverItemId),
      _model(new VideoCollectionItemsModel(session.baseUrl(), this)) {
    // The empty state takes its texts from t() when it is built, so a language change has to build
    // the body again.
    ui::refillOnLanguageChange(this, [this] { redraw(); });
    setObjectName(QStringLiteral("videoCollectionDetail"));
    setAutoFillBackground(!embedded);
    _column = new QVBoxLayout(this);
    _column->setContentsMargins(0, 0, 0, 0);
    _column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(embedded ? 16 : 8, 12, 16, 4);
    header->setSpacing(8);
    if (!embedded) {
        header->addWidget(ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::arrowBack, {}, QString(), [this] { FullWindowRoute::closeRouteOf(this); }), ui::translated("common.back")));
    }
    // Stretch 1 gives the title all spare width, which keeps the refresh button at the right edge.
    header->addWidget(titleBlock(), 1);
    auto* refresh = new ui::NasRefreshButton([this] { runDetached(load()); });
    refresh->setObjectName(QStringLiteral("collectionRefresh"));
    header->addWidget(refresh);
    _column->addLayout(header);
    // Needs _column with its header already in place, since the body goes into that layout.
    // Drawing before load() gives the page a body from the start.
    redraw();
    runDetached(load());
}

const std::vector<VideoItem>& VideoCollectionDetailPage::items() const { return _model->items(); }

QWidget* VideoCollectionDetailPage::titleBlock() const {
    auto* block = new QWidget;
    auto* column = new QVBoxLayout(block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    auto* name = ui::makeLabel(_collection.name, 18, QFont::DemiBold, ui::NasTextColor::onSurface());
    name->setObjectName(QStringLiteral("collectionTitle"));
    column->addWidget(name);
    // A missing description and an empty one are treated alike: neither adds a second line to the
    // header.
    if (const QString description = _collection.description.value_or(QString()); !description.isEmpty())
        column->addWidget(ui::makeLabel(description, 12, QFont::Normal, ui::NasTextColor::secondary()));
    return block;
}

QCoro::Task<void> VideoCollectionDetailPage::load() {
    // The request lambda holds its own copy of the id, so sending reads nothing from the page; the
    // redraw and answer callbacks do use the page.
    const QString id = _collection.id;
    return runVideoLoad<VideoCollectionItemsResponse>(
        this, _session, _state, [this] { redraw(); }, [id](const ApiClient& client) { return client.videoCollectionItems(id); },
        [this](VideoCollectionItemsResponse answer) { _model->setItems(std::move(answer.items)); });
}

std::vector<VideoItemActionSpec> VideoCollectionDetailPage::collectionExtras(const VideoItem& item) const {
    std::vector<VideoItemActionSpec> extras;
    // An empty optional differs from every id, so while the collection has no cover each item is
    // offered "set as cover".
    if (_coverItemId != item.id) extras.push_back({kCoverAction, t("video.collection.setCover"), ui::NasIcon::starBorder});
    extras.push_back({kRemoveAction, t("video.collection.removeItem"), ui::NasIcon::removeCircleOutline});
    return extras;
}

// The item comes by value because the sheet may stay open while a reload replaces the model's
// rows; the action then still applies to the item that was pressed.
QCoro::Task<void> VideoCollectionDetailPage::itemMenu(VideoItem item) {
    QPointer<VideoCollectionDetailPage> self(this);
    QCoro::Task<std::optional<QString>> asking = showVideoItemActionSheet(this, item, true, collectionExtras(item));
    const std::optional<QString> action = co_await std::move(asking);
    // Two separate ends: the page was destroyed while the sheet was open, or the sheet closed
    // without a choice.
    if (!self || !action) co_return;
    QCoro::Task<void> running = runItemAction(*action, std::move(item));
    co_await std::move(running);
}

// Handles the two collection keys here and passes every other key to runVideoItemAction(). The
// collection branches touch no member after their wait, so only the last branch needs a guard.
QCoro::Task<void> VideoCollectionDetailPage::runItemAction(QString action, VideoItem item) {
    if (action == kCoverAction) {
        QCoro::Task<void> covering = setCover(std::move(item));
        co_await std::move(covering);
        co_return;
    }
    if (action == kRemoveAction) {
        QCoro::Task<void> removing = removeItem(std::move(item));
        co_await std::move(removing);
        co_return;
    }
    QPointer<VideoCollectionDetailPage> self(this);
    QCoro::Task<bool> running = runVideoItemAction(this, _session, std::move(action), std::move(item));
    const bool changed = co_await std::move(running);
    // load() is a member call, so a page that is gone must stop here even when the item did
    // change.
    if (!changed || !self) co_return;
    QCoro::Task<void> reloading = load();
    co_await std::move(reloading);
}

QCoro::Task<void> VideoCollectionDetailPage::removeItem(VideoItem item) {
    VideoCollectionItemsBody body;
    body.id = _collection.id;
    body.itemIds = {item.id};
    body.action = QStringLiteral("remove");
    // The std::function type is spelled out because sendCollectionChange() deduces Answer from it,
    // which a bare lambda would not allow. The captured body lives on inside `send` while the
    // request runs.
    std::function<QCoro::Task<VideoCollectionItemsResponse>(const ApiClient&)> send = [body](const ApiClient& client) {
        return client.videoCollectionItemsSet(body);
    };
    QCoro::Task<std::optional<VideoCollectionItemsResponse>> removing = sendCollectionChange(this, _session, std::move(send));
    // A value means both that the server answered and that the page still exists, so the members
    // below can be used without another check. On failure the list stays as it is and _onChanged
    // is not called.
    if (!co_await std::move(removing)) co_return;
    // The collections page refreshes its counts meanwhile.
    if (_onChanged) _onChanged();
    QCoro::Task<void> reloading = load();
    co_await std::move(reloading);
}

QCoro::Task<void> VideoCollectionDetailPage::setCover(VideoItem item) {
    VideoCollectionUpsertBody body;
    body.id = _collection.id;
    body.name = _collection.name;
    body.kind = _collection.kind;
    body.coverItemId = item.id;
    std::function<QCoro::Task<VideoCollection>(const ApiClient&)> send = [body](const ApiClient& client) { return client.videoCollectionUpsert(body); };
    QCoro::Task<std::optional<VideoCollection>> saving = sendCollectionChange(this, _session, std::move(send));
    if (!co_await std::move(saving)) co_return;
    // Set only after the server answered, so a failed change leaves the old badge.
    // collectionExtras() reads the same field, so the next menu for this item no longer offers the
    // cover action.
    _coverItemId = item.id;
    // The grid asks for the cover id through the callback given in content(), so a repaint is
    // enough. _grid is null while the body shows something other than the grid.
    if (_grid) _grid->viewport()->update();
    if (_onChanged) _onChanged();
    ui::NasSnack::show(this, ui::translated("video.collection.coverSet"));
}

void VideoCollectionDetailPage::redraw() {
    // Cleared before the old body is replaced, so _grid never points to a grid that has been
    // swapped out; content() sets it again only when there are rows.
    _grid = nullptr;
    const VideoBodyStates states{_state.loading, _state.error, [this] { runDetached(load()); }, false, QString(), ui::NasIcon::movie};
    replaceVideoBody(_column, _body, states, [this] { return content(); });
}

QWidget* VideoCollectionDetailPage::content() {
    if (_model->rowCount() == 0) {
        auto* empty = new ui::NasEmptyState(t("video.collection.emptyItems"), t("video.collection.emptyItemsHint"), ui::NasIcon::movie);
        empty->setObjectName(QStringLiteral("collectionEmpty"));
        return empty;
    }
    QPointer<VideoCollectionDetailPage> self(this);
    // The callback reads the current _coverItemId at each call instead of a copy, which is what
    // lets setCover() move the badge. Once the page is gone it reports no cover.
    _grid = makeCollectionPosterGrid(_model, _images, _session.token(), [self]() -> std::optional<QString> {
        return self ? self->_coverItemId : std::nullopt;
    });
    _grid->setObjectName(QStringLiteral("collectionGrid"));
    connect(_grid, &ui::NasTileGrid::tapped, this, [this](int row) {
        if (row >= 0 && row < _model->rowCount()) runDetached(openVideoDetail(this, detailEnvironment(_session), _model->itemAt(row)));
    });
    connect(_grid, &ui::NasTileGrid::contextRequested, this, &VideoCollectionDetailPage::openContextMenu);
    // The long press keeps its own pointer because redraw() resets _grid.
    ui::NasTileGrid* grid = _grid;
    new ui::NasLongPress(grid->viewport(), [self, grid] {
        // The handler gets no position, so the row comes from the cursor, turned from screen into
        // viewport coordinates. With 3 items only rows 0 to 2 pass the check below; a press beside
        // the posters does nothing.
        const int row = grid->rowAt(grid->viewport()->mapFromGlobal(QCursor::pos()));
        if (self && row >= 0 && row < self->_model->rowCount()) runDetached(self->itemMenu(self->_model->itemAt(row)));
    });
    return _grid;
}

void VideoCollectionDetailPage::openContextMenu(int row, QPoint globalPos) {
    if (row < 0 || row >= _model->rowCount()) return;
    // Copied before the menu opens: a reload may shift the rows while it is up, and the row number
    // could then mean another item.
    const VideoItem item = _model->itemAt(row);
    QPointer<VideoCollectionDetailPage> self(this);
    auto onSelected = [self, item](const QString& action) {
        if (self) runDetached(self->runItemAction(action, item));
    };
    // Offers the same extras as the long-press sheet, but the choice arrives through a callback
    // instead of an awaited answer.
    auto* menu = new ui::NasMenuPopup(videoItemMenuEntries(item, std::move(onSelected), true, collectionExtras(item)), this);
    menu->setObjectName(QStringLiteral("collectionItemMenu"));
    menu->popupAt(globalPos);
}

}  // namespace nas

#include "moc_video_collection_detail_page.cpp"
