/*
 * Assembles a song list page and keeps its widgets in step with one controller, which it owns.
 * User input goes from the search field, buttons and grid to the controller; the controller's
 * changed signal comes back to sync(), which compares the new state with what was last shown and
 * updates the parts that differ. The page also switches its top bar between a phone and a wide
 * arrangement, creates the batch bar when multi-select first starts, and hides the shell's player
 * bar while that mode lasts.
 */
#include "features/music/shell/list/view/music_list_page.h"

#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/common/music_sort_button.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/music_square_button.h"
#include "features/music/shell/list/controller/music_list_controller.h"
#include "features/music/shell/list/view/music_list_footer.h"
#include "features/music/shell/list/view/music_list_grid.h"
#include "features/music/shell/list/view/music_list_multi_select_bar.h"
#include "features/music/shell/list/view/music_source_panel.h"
#include "features/music/shell/music_main_controller.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_dialog_frame.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QBoxLayout>
#include <QResizeEvent>
#include <QTimer>

namespace nas::music {

namespace {

using nas::music::text;

using SongsSortButton = MusicSortButton<MusicListSortBy, MusicListSortOrder>;

// The sort choices of both top bars; the favourite-time ones only on the favourites page.
std::vector<SongsSortButton::Spec> sortSpecs(bool favorite) {
    using By = MusicListSortBy;
    using Order = MusicListSortOrder;
    // Latest change first, the order musicSortIsDefault() tests for, is not among these choices,
    // so picking any entry leaves the button marked.
    return {{By::title, Order::asc, "music_list_sort_title_asc", false, true, ui::NasIcon::sortByAlpha},
            {By::title, Order::desc, "music_list_sort_title_desc", false, true, ui::NasIcon::sortByAlpha},
            {By::year, Order::desc, "music_list_sort_year_desc", true, true, ui::NasIcon::event},
            {By::year, Order::asc, "music_list_sort_year_asc", false, true, ui::NasIcon::event},
            {By::duration, Order::desc, "music_list_sort_duration_desc", true, true, ui::NasIcon::timelapse},
            {By::duration, Order::asc, "music_list_sort_duration_asc", false, true, ui::NasIcon::timelapse},
            {By::ctime, Order::desc, "create_time_desc", true, true, ui::NasIcon::schedule},
            {By::ctime, Order::asc, "create_time_asc", false, true, ui::NasIcon::schedule},
            {By::favoriteTime, Order::desc, "music_list_sort_favorite_time_desc", true, favorite, ui::NasIcon::favoriteBorder},
            {By::favoriteTime, Order::asc, "music_list_sort_favorite_time_asc", false, favorite, ui::NasIcon::favoriteBorder}};
}

// Only the server's own default (latest change first) leaves the sort button unmarked.
bool musicSortIsDefault(MusicListSortBy field, MusicListSortOrder order) {
    // Neither starting order of the page passes this test (title ascending for songs, favourite
    // time descending for favourites), so the sort button is marked from the beginning.
    return field == MusicListSortBy::mtime && order == MusicListSortOrder::desc;
}

}  // namespace

MusicListPage::MusicListPage(bool favorite, std::unique_ptr<OneShotTimer> searchTimer, QWidget* parent)
    : QWidget(parent),
      _controller(std::make_unique<MusicListController>(favorite ? MusicListSortBy::favoriteTime : MusicListSortBy::title,
                                                        favorite ? MusicListSortOrder::desc : MusicListSortOrder::asc, favorite,
                                                        std::move(searchTimer))) {
    setObjectName(favorite ? QStringLiteral("musicFavoritesView") : QStringLiteral("musicSongsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    _topBar = new QWidget;
    _topBar->setObjectName(QStringLiteral("musicListTopBar"));
    _topRow = new QHBoxLayout(_topBar);
    // The controller is a member and is destroyed before the child widgets, which the QWidget base
    // deletes later. The callbacks kept by those widgets therefore hold a guarded pointer and
    // check it before use.
    QPointer<MusicListController> controller(_controller.get());
    _search = new MusicSearchField(textOf("music_list_search_hint"),
                                   {[controller](const QString& typed) {
                                        // Text equal to the controller's own is ignored, so an
                                        // echo of what sync() put into the field does not count as
                                        // a new search.
                                        if (controller && typed != controller->searchText()) controller->onSearchChanged(typed);
                                    },
                                    [controller] {
                                        if (controller) controller->clearSearch();
                                    },
                                    [controller](const QString& typed) {
                                        if (controller) controller->setSearchImmediate(typed);
                                    }},
                                   36, true);
    _search->setFieldWidth(std::nullopt);
    _search->setObjectName(QStringLiteral("musicListSearch"));
    _sourceButton = new MusicSquareButton(ui::NasIcon::source, textOf("source"), [this] { openSourcePanel(); });
    _sourceButton->setObjectName(QStringLiteral("musicSourceButton"));
    _sortButton = new SongsSortButton(sortSpecs(favorite), {[controller] { return controller ? controller->sortBy() : MusicListSortBy::title; },
                                                            [controller] { return controller ? controller->sortOrder() : MusicListSortOrder::asc; },
                                                            [controller](MusicListSortBy field, MusicListSortOrder order) {
                                                                if (controller) controller->setSort(field, order);
                                                            },
                                                            musicSortIsDefault,
                                                            {}});
    _sortButton->setObjectName(QStringLiteral("musicSortButton"));
    // Needs the search field and both buttons to exist already. The wide arrangement is a starting
    // guess; resizeEvent replaces it once the real width turns out to be below kPhoneWidth.
    layOutTopBar(false);
    column->addWidget(_topBar);

    _failureLine = makeMusicFailureLine([this] { runDetached(_controller->retryLoad()); });
    column->addWidget(_failureLine);

    // The grid and footer share one widget so that the body can treat them as a unit when it
    // chooses what to show.
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    contentColumn->setSpacing(0);
    _grid = new MusicListGrid(*_controller);
    contentColumn->addWidget(_grid, 1);
    _footer = new MusicListFooter(*_controller);
    contentColumn->addWidget(_footer);
    _body = new MusicListBody(content, [this] { runDetached(_controller->refreshList()); });
    column->addWidget(_body, 1);

    // Connected before onInit(), so that changes announced while the controller starts up already
    // reach sync(). The direct sync() call first gives the widgets a consistent state without
    // waiting for a signal.
    connect(_controller.get(), &MusicListController::changed, this, &MusicListPage::sync);
    sync();
    _controller->onInit();
}

// Restores the player bar if the page goes away during multi-select; otherwise it would stay
// hidden in the shell. The call is direct because a deferred one, tied to this page as in sync(),
// would be dropped with it.
MusicListPage::~MusicListPage() {
    _controller->onClose();
    if (_barShown) syncPlayerBar(false);
}

QWidget* MusicListPage::currentBody() const { return _body->current(); }

// Rebuilds the row from the same three widgets. Deleting the layout items removes the spacings and
// stretch but not the widgets, which belong to the top bar and are simply added again in the new
// order.
void MusicListPage::layOutTopBar(bool phone) {
    _phone = phone;
    while (_topRow->count() > 0) delete _topRow->takeAt(0);
    _topRow->setContentsMargins(12, 0, 16, 0);
    _topBar->setFixedHeight(phone ? 60 : 50);
    if (phone) {
        // Lifts the cap of 620 set by the wide arrangement, which would otherwise stay in force
        // after a switch to phone width.
        _search->setMaximumWidth(QWIDGETSIZE_MAX);
        _search->setFixedHeight(38);
        _topRow->addWidget(_search, 1);
        _topRow->addSpacing(8);
        _topRow->addWidget(_sortButton);
        _topRow->addSpacing(8);
        _topRow->addWidget(_sourceButton);
    } else {
        _search->setMaximumWidth(620);
        _search->setFixedHeight(36);
        _topRow->addWidget(_sourceButton);
        _topRow->addSpacing(4);
        _topRow->addWidget(_sortButton);
        _topRow->addSpacing(10);
        _topRow->addStretch(1);
        _topRow->addWidget(_search, 1, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void MusicListPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A width of exactly kPhoneWidth counts as wide. The row is rebuilt only when the width
    // crosses this limit, not on every resize.
    const bool phone = event->size().width() < kPhoneWidth;
    if (phone != _phone) layOutTopBar(phone);
}

// Runs on every change the controller reports, so the costlier steps are guarded by the last shown
// revision, selection and mode. It can be called repeatedly with no change in between.
void MusicListPage::sync() {
    const auto& c = *_controller;
    const bool empty = c.rows().empty();
    _body->sync(empty, c.loading(), c.loadFailed());
    // The line appears when a load failed but older rows are still there to look at. With no rows,
    // the body receives the failure instead.
    _failureLine->setVisible(c.loadFailed() && !empty);

    // The model takes rows again only if they are other rows, so the viewport is repainted as
    // well: the same songs may carry changed data.
    if (_shownRevision != c.rowsRevision()) {
        _shownRevision = c.rowsRevision();
        _grid->rowsModel().sync();
        _grid->viewport()->update();
    }
    // A toggle repaints the tiles whose mark changed, not the grid.
    const QSet<qint64>& selected = c.selection().selectedIds();
    // Repaints the difference in both directions. With {1, 2} shown and {2, 3} now selected, the
    // first loop repaints 3, the second repaints 1, and 2 is left alone. The shown set is replaced
    // after both loops, since each compares against the old one.
    if (selected != _shownSelection) {
        for (qint64 id : selected)
            if (!_shownSelection.contains(id)) _grid->repaintTileOf(id);
        for (qint64 id : std::as_const(_shownSelection))
            if (!selected.contains(id)) _grid->repaintTileOf(id);
        _shownSelection = selected;
    }
    // The rubber band can lie across several tiles and the gaps between them, so a drag repaints
    // the whole viewport.
    if (c.dragSelecting() || c.dragRect()) _grid->viewport()->update();

    _search->showText(c.searchText());
    static_cast<SongsSortButton*>(_sortButton)->sync();
    _sourceButton->setActive(!c.selectedPaths().isEmpty());
    const bool multi = c.selection().multiSelect();
    // Made on first use and then kept: leaving the mode merely hides it. It joins the end of the
    // page's column, below the body.
    if (multi && !_bar) {
        _bar = new MusicListMultiSelectBottomBar(*_controller);
        layout()->addWidget(_bar);
    }
    if (_bar) _bar->setVisible(multi);
    // A hidden bar is not refreshed; it catches up here when the mode starts again.
    if (multi) _bar->sync();
    // Passes once per change of mode, not for each selection made within it. The space of 86 is
    // the usual 30 plus the bar's height of 56.
    if (multi != _barShown) {
        _barShown = multi;
        _grid->setBottomSpace(multi ? 86 : 30);
        _grid->viewport()->update();
        // After this change has been drawn, so that the dock does not flicker while the bar comes in.
        QPointer<MusicListPage> self(this);
        QTimer::singleShot(0, this, [self, multi] {
            if (self) self->syncPlayerBar(multi);
        });
    }
}

// The player bar belongs to the shell, not to this page, so each hiding has to be matched by a
// later call with false, from sync() or the destructor.
void MusicListPage::syncPlayerBar(bool multiSelect) { MusicMainController::hidePlayerBarOfShell(multiSelect); }

ui::NasMenuPopup* MusicListPage::openSortMenu() { return static_cast<SongsSortButton*>(_sortButton)->open(); }

QWidget* MusicListPage::openSourcePanel() {
    // Closes the panel opened earlier, so that a second press replaces it rather than stacking
    // another on top.
    if (_sourcePopup) _sourcePopup->close();
    _sourcePopup = _phone ? openSourceSheet() : showMusicSourcePopupFor(_sourceButton, *_controller);
    return _sourcePopup;
}

QWidget* MusicListPage::openSourceSheet() {
    QWidget* host = window();
    auto* sheet = new ui::NasDialogFrame(host, text("source"));
    sheet->setObjectName(QStringLiteral("musicSourceSheet"));
    // The sheet is positioned by hand further down, so the frame must not apply a placement of its
    // own.
    sheet->keepOwnPlacement();
    // A new sheet is built for each opening, so a closed one deletes itself instead of piling up
    // under the window.
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->setWindowModality(Qt::WindowModal);
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(12, 8, 12, 12);
    // With no anchor button, the panel is used as the sheet's content. It has to be added before
    // the height is read, or the size hint would not include it.
    layout->addWidget(showMusicSourcePopupFor(nullptr, *_controller));
    // A panel across the window at its bottom edge.
    const int height = sheet->sizeHint().height();
    sheet->setFixedWidth(host->width());
    sheet->resize(host->width(), height);
    // Placed by its own area: a move places the frame, which then stands past the window's.
    sheet->setGeometry(QRect(host->mapToGlobal(QPoint(0, host->height() - height)), QSize(host->width(), height)));
    sheet->open();
    return sheet;
}

}  // namespace nas::music
