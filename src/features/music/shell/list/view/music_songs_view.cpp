/*
 * Builds the page's widgets and keeps them in step with the list controller. Input from the search
 * field, the sort button and the source panel goes to the controller, whose changed signal runs
 * sync, and sync copies the state back into the widgets. To avoid needless repaints, sync compares
 * the row revision, the selection and the bar state with those last shown. The player's dock lies
 * outside the page and is reached through the shell's main controller.
 */
#include "features/music/shell/list/view/music_songs_view.h"

#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/common/music_sort_button.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/music_square_button.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_footer.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_list_multi_select_bar.h"
#include "features/music/shell/list/view/music_source_panel.h"
#include "features/music/shell/music_main_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/theme/style_scope.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace nas::music {

namespace {

QString text(const char* key) { return MusicCompatTr::tr(QString::fromLatin1(key)); }

using SongsSortButton = MusicSortButton<MusicListSortBy, MusicListSortOrder>;

std::vector<SongsSortButton::Spec> sortSpecs(bool favorite) {
    using By = MusicListSortBy;
    using Order = MusicListSortOrder;
    std::vector<SongsSortButton::Spec> specs = {{By::title, Order::asc, "music_list_sort_title_asc"},
                                                {By::title, Order::desc, "music_list_sort_title_desc"},
                                                {By::duration, Order::asc, "music_list_sort_duration_asc"},
                                                {By::duration, Order::desc, "music_list_sort_duration_desc"},
                                                {By::year, Order::asc, "music_list_sort_year_asc"},
                                                {By::year, Order::desc, "music_list_sort_year_desc"}};
    // Only favourites can be sorted by the time they were added, and those two choices go to the
    // front, which makes eight instead of six.
    if (favorite) {
        specs.insert(specs.begin(), {{By::favoriteTime, Order::desc, "music_list_sort_favorite_time_desc"},
                                     {By::favoriteTime, Order::asc, "music_list_sort_favorite_time_asc"}});
    }
    return specs;
}

}  // namespace

MusicSongsView::MusicSongsView(bool favorite, std::unique_ptr<OneShotTimer> searchTimer, QWidget* parent)
    : QWidget(parent),
      _controller(std::make_unique<MusicListController>(favorite ? MusicListSortBy::favoriteTime : MusicListSortBy::title,
                                                        favorite ? MusicListSortOrder::desc : MusicListSortOrder::asc, favorite,
                                                        std::move(searchTimer))) {
    setObjectName(favorite ? QStringLiteral("musicFavoritesView") : QStringLiteral("musicSongsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 12, 6);
    bar->setSpacing(8);
    bar->addWidget(ui::makeLabel(text(favorite ? "favorites" : "music_menu_library_songs"), 18, QFont::DemiBold, ui::NasTextColor::onSurface()));
    bar->addStretch();
    _searchText = new ui::NasTextController(this);
    _search = new ui::NasSearchField(
        _searchText, text("music_list_search_hint"), [this](const QString& typed) { _controller->setSearchImmediate(typed); },
        [this] { _controller->clearSearch(); });
    _search->setFixedWidth(220);
    // textChanged also fires when sync writes the controller's text into the field. The comparison
    // stops that echo from coming back as a new search, so only text the controller does not have
    // yet reaches onSearchChanged.
    connect(_searchText, &ui::NasTextController::textChanged, this, [this](const QString& typed) {
        if (typed != _controller->searchText()) _controller->onSearchChanged(typed);
    });
    bar->addWidget(_search);
    _sourceButton = new MusicSquareButton(ui::NasIcon::filterList, text("source"), [this] { openSourcePanel(); });
    _sourceButton->setObjectName(QStringLiteral("musicSourceButton"));
    bar->addWidget(_sourceButton);
    // The sort button is a child widget, deleted by the QWidget base after the _controller member
    // is gone. Its callbacks therefore hold a QPointer and fall back to title ascending once the
    // controller no longer exists.
    QPointer<MusicListController> controller(_controller.get());
    _sortButton = new SongsSortButton(
        sortSpecs(favorite), {[controller] { return controller ? controller->sortBy() : MusicListSortBy::title; },
                              [controller] { return controller ? controller->sortOrder() : MusicListSortOrder::asc; },
                              [controller](MusicListSortBy field, MusicListSortOrder order) {
                                  if (controller) controller->setSort(field, order);
                              },
                              [favorite](MusicListSortBy field, MusicListSortOrder order) {
                                  // True for the order the page starts with: latest favourite
                                  // first on the favourites page, title ascending on the songs
                                  // page. It must agree with the sort passed to the controller in
                                  // the constructor's initializer list.
                                  return favorite ? field == MusicListSortBy::favoriteTime && order == MusicListSortOrder::desc
                                                  : field == MusicListSortBy::title && order == MusicListSortOrder::asc;
                              },
                              {}});
    _sortButton->setObjectName(QStringLiteral("musicSortButton"));
    bar->addWidget(_sortButton);
    column->addLayout(bar);

    // The retry reloads through the same call as the one given to _body below. The reload is a
    // coroutine that nobody awaits here, so it is run detached.
    _failureLine = makeMusicFailureLine([this] { runDetached(_controller->refreshList()); });
    column->addWidget(_failureLine);

    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(12, 0, 12, 0);
    contentColumn->setSpacing(0);
    _grid = new MusicListGrid(*_controller);
    contentColumn->addWidget(_grid, 1);
    _footer = new MusicListFooter(*_controller);
    contentColumn->addWidget(_footer);
    _body = new MusicListBody(content, [this] { runDetached(_controller->refreshList()); });
    column->addWidget(_body, 1);

    _bar = new MusicListMultiSelectBottomBar(*_controller);
    column->addWidget(_bar);

    // sync touches the failure line, body, grid, search text, both buttons and the bar, so all of
    // them must exist before this point. The first sync shows the initial state, and onInit comes
    // last so that changes it causes find the connection in place.
    connect(_controller.get(), &MusicListController::changed, this, &MusicSongsView::sync);
    sync();
    _controller->onInit();
}

MusicSongsView::~MusicSongsView() {
    _controller->onClose();
    // The dock is shared with the rest of the shell, so a page that goes away in multi-select mode
    // has to give it back. This is done directly, because the deferred call in sync does nothing
    // once the page is gone.
    if (_barShown) syncPlayerBar(false);
}

QWidget* MusicSongsView::currentBody() const { return _body->current(); }

// Runs on every change of the controller, whatever caused it, so each part works out for itself
// whether it has something to do.
void MusicSongsView::sync() {
    const auto& c = *_controller;
    const bool empty = c.rows().empty();
    _body->sync(empty, c.loading(), c.loadFailed());
    // The line is for a failed load with songs still on show. Without rows, _body is told of the
    // failure instead, so the two never report it together.
    _failureLine->setVisible(c.loadFailed() && !empty);

    // The model is synced again only when the row revision has moved, so a change of the selection
    // or the loading state alone leaves the rows as they are.
    if (_shownRevision != c.rowsRevision()) {
        _shownRevision = c.rowsRevision();
        _grid->rowsModel().sync();
        _grid->viewport()->update();
    }
    // A toggle repaints the tiles whose mark changed, not the grid.
    const QSet<qint64>& selected = c.selection().selectedIds();
    // Both differences are needed: going from {1, 2} to {2, 3}, the first loop repaints 3, the
    // second repaints 1, and 2 is left alone.
    if (selected != _shownSelection) {
        for (qint64 id : selected)
            if (!_shownSelection.contains(id)) _grid->repaintTileOf(id);
        for (qint64 id : std::as_const(_shownSelection))
            if (!selected.contains(id)) _grid->repaintTileOf(id);
        _shownSelection = selected;
    }

    if (_searchText->text() != c.searchText()) _searchText->setText(c.searchText());
    static_cast<SongsSortButton*>(_sortButton)->sync();
    _sourceButton->setActive(!c.selectedPaths().isEmpty());
    const bool multi = c.selection().multiSelect();
    _bar->setVisible(multi);
    // The bar is brought up to date only while it shows; entering the mode passes here too, so it
    // never appears with old contents.
    if (multi) _bar->sync();
    // _barShown changes at once, though the dock follows later, so further syncs in the same mode
    // do not queue the call again.
    if (multi != _barShown) {
        _barShown = multi;
        _grid->viewport()->update();
        // After this change has been drawn, so that the dock does not flicker while the bar comes in.
        QPointer<MusicSongsView> self(this);
        // The call carries the mode as it was when queued. Entering and leaving in quick
        // succession queues two calls that run in order, and the dock ends in the last state. The
        // page may be deleted before they run, hence the QPointer.
        QTimer::singleShot(0, this, [self, multi] {
            if (self) self->syncPlayerBar(multi);
        });
    }
}

void MusicSongsView::syncPlayerBar(bool multiSelect) {
    MusicMainController::hidePlayerBarOfShell(multiSelect);
}

// The header knows the button by its base type, as the template alias is local to this file. The
// cast holds because the constructor creates exactly this type.
ui::NasMenuPopup* MusicSongsView::openSortMenu() { return static_cast<SongsSortButton*>(_sortButton)->open(); }

QWidget* MusicSongsView::openSourcePanel() {
    // At most one source pop-up stays open per page. The pop-up deletes itself on closing, which
    // resets the QPointer, so a pop-up that has already gone is not closed twice.
    if (_sourcePopup) _sourcePopup->close();
    _sourcePopup = showMusicSourcePopupFor(_sourceButton, *_controller);
    return _sourcePopup;
}

}  // namespace nas::music
