/*
 * Shows albums or artists in a single column: a bar with title, search, source and sort, a failure
 * line, and a body holding the cover grid with its footer. The view owns its controller outright
 * and needs no registry. User actions go to the controller, whose changed signal runs sync, and
 * sync copies its state back into the widgets. Search text travels both ways, so each direction
 * compares before it writes. Opening a tile leaves the view's state alone and goes through the
 * detail router.
 */
#include "features/music/shell/album_artist_list/view/album_artists_view.h"

#include "features/music/shell/album_artist_list/controller/album_artist_list_controller.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_grid.h"
#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/common/music_sort_button.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/music_square_button.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/list/view/music_source_panel.h"
#include "nas_core/detached_task.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/text_label.h"

#include <QHBoxLayout>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace nas::music {

using AlbumSortButton = MusicSortButton<AlbumArtistListSortBy, bool>;

namespace {

// Reads the key as Latin-1, so keys must stay within that character set to be found in the text
// table.
QString text(const char* key) { return MusicCompatTr::tr(QString::fromLatin1(key)); }

}  // namespace

AlbumArtistsView::AlbumArtistsView(const QString& kind, std::unique_ptr<OneShotTimer> searchTimer, QWidget* parent)
    : QWidget(parent), _controller(std::make_unique<AlbumArtistListController>(kind, std::move(searchTimer))) {
    const bool artists = _controller->isArtist();
    setObjectName(artists ? QStringLiteral("musicArtistsView") : QStringLiteral("musicAlbumsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 12, 6);
    bar->setSpacing(8);
    bar->addWidget(ui::makeLabel(_controller->badgeLabel(), 18, QFont::DemiBold, ui::NasTextColor::onSurface()));
    bar->addStretch();
    _searchText = new ui::NasTextController(this);
    _search = new ui::NasSearchField(_searchText, text(artists ? "music_artist_list_search_hint" : "music_album_list_search_hint"), {},
                                     [this] { _controller->clearSearch(); });
    _search->setFixedWidth(200);
    connect(_searchText, &ui::NasTextController::textChanged, this, [this](const QString& typed) {
        // Only text that differs from the controller's counts as typing. When sync writes the
        // controller's text into the field, textChanged fires too, and without this test that echo
        // would start a search of its own.
        if (typed != _controller->searchText()) _controller->onSearchChanged(typed);
    });
    bar->addWidget(_search);
    _sourceButton = new MusicSquareButton(ui::NasIcon::filterList, text("source"), [this] { openSourcePanel(); });
    // The sort callbacks watch the controller without owning it. Should they be called once it is
    // gone, they answer count and not ascending, the default sort, and ignore a choice.
    QPointer<AlbumArtistListController> controller(_controller.get());
    _sortButton = new AlbumSortButton(
        {{AlbumArtistListSortBy::count, false, "music_key_list_sort_count_desc"},
         {AlbumArtistListSortBy::count, true, "music_key_list_sort_count_asc"},
         {AlbumArtistListSortBy::name, true, "name_asc"},
         {AlbumArtistListSortBy::name, false, "name_desc"}},
        {[controller] { return controller ? controller->sortBy() : AlbumArtistListSortBy::count; },
         [controller] { return controller && controller->ascending(); },
         [controller](AlbumArtistListSortBy field, bool ascending) {
             // Only passes the choice on. The button's own mark is refreshed by sync, from the
             // controller's sort and not from the click.
             if (controller) controller->setSort(field, ascending);
         },
         [](AlbumArtistListSortBy field, bool ascending) { return field == AlbumArtistListSortBy::count && !ascending; },
         {}});
    bar->addWidget(_sourceButton);
    bar->addWidget(_sortButton);
    column->addLayout(bar);

    _failureLine = makeMusicFailureLine([this] { runDetached(_controller->refreshList()); });
    column->addWidget(_failureLine);

    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(12, 0, 12, 0);
    contentColumn->setSpacing(0);
    // Fixed once, since the kind does not change during the view's life. The tile callback copies
    // it and so needs neither the view nor the controller.
    const MusicDetailKind detailKind = artists ? MusicDetailKind::artist : MusicDetailKind::album;
    _grid = new AlbumArtistListGrid(*_controller, [detailKind](const QString& name) {
        MusicDetailRouter::instance()->open({detailKind, name, QString(), 0});
    });
    contentColumn->addWidget(_grid, 1);
    _footer = new MusicPagedListFooter(text("music_list_no_more"), text("music_list_load_more"),
                                       [this] { runDetached(_controller->loadMore(false)); });
    // The footer stands below the grid in the same column, not among the tiles, so it stays in
    // place while they scroll. The grid's stretch of 1 gives it the height the footer leaves.
    contentColumn->addWidget(_footer);
    _body = new MusicListBody(content, [this] { runDetached(_controller->refreshList()); });
    column->addWidget(_body, 1);

    // Connected before onInit, so that a change reported while it runs reaches sync. The call
    // after it fills the widgets even if nothing was reported, and it must stay behind the
    // creation of every widget it touches.
    connect(_controller.get(), &AlbumArtistListController::changed, this, &AlbumArtistsView::sync);
    _controller->onInit();
    sync();
}

AlbumArtistsView::~AlbumArtistsView() { _controller->onClose(); }

QWidget* AlbumArtistsView::currentBody() const { return _body->current(); }

void AlbumArtistsView::sync() {
    const auto& c = *_controller;
    const bool empty = c.rows().empty();
    _body->sync(empty, c.loading(), c.refreshFailed());
    // Shown only when a refresh failed but earlier rows remain. With no rows the failure goes to
    // the body through the call above, so it is not told twice.
    _failureLine->setVisible(c.refreshFailed() && !empty);
    _footer->setFlags(c.loadingMore(), c.hasMore(), c.loadMoreFailed());
    _grid->rowsModel().sync();
    _grid->viewport()->update();
    static_cast<AlbumSortButton*>(_sortButton)->sync();
    _sourceButton->setActive(!c.selectedPaths().isEmpty());
    // Written only when it differs, because setting equal text again could disturb the cursor
    // while someone types. After clearSearch, for example, the field is set to the controller's
    // text, textChanged fires, the test in the constructor finds both equal, and the round ends
    // there.
    if (_searchText->text() != c.searchText()) _searchText->setText(c.searchText());
    // A page that does not fill the view asks for the next one once it is laid out.
    QPointer<AlbumArtistListGrid> grid(_grid);
    QTimer::singleShot(0, this, [grid] {
        if (grid) grid->loadOnIfNeeded();
    });
}

// The cast relies on the constructor having made this button as an AlbumSortButton; the member
// itself only promises a square button.
ui::NasMenuPopup* AlbumArtistsView::openSortMenu() { return static_cast<AlbumSortButton*>(_sortButton)->open(); }

QWidget* AlbumArtistsView::openSourcePanel() {
    // At most one source panel stays open: the last one is closed before the next is made.
    if (_sourcePopup) _sourcePopup->close();
    _sourcePopup = showMusicSourcePopupFor(_sourceButton, *_controller);
    return _sourcePopup;
}

}  // namespace nas::music
