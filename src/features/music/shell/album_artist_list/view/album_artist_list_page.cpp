/*
 * Builds the page that browses albums or artists: two top bars of which one shows at a time, a
 * failure line, the cover grid with its footer, and the letter index floating over the grid. State
 * lives in the controller: the widgets call into it, its changed signal runs the page's sync, and
 * sync writes rows, flags and search text back to the widgets. The search fields and the letter
 * index share one search text, so a letter is just a one-character search. Teardown has a fixed
 * order: close the controller, cut the signal, delete the views, then leave the registry.
 */
#include "features/music/shell/album_artist_list/view/album_artist_list_page.h"

#include "features/music/shell/album_artist_list/controller/album_artist_list_controller.h"
#include "features/music/shell/album_artist_list/view/album_artist_list_grid.h"
#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/common/music_sort_button.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_letter_filter.h"
#include "features/music/shell/compat/ui/dialog_util.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/list/view/music_source_panel.h"
#include "features/music/shell/sub_list/view/music_sub_list_overlay.h"
#include "nas_core/detached_task.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/style_scope.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace nas::music {

namespace {

using AlbumSortButton = MusicSortButton<AlbumArtistListSortBy, bool>;

constexpr int kWideBarHeight = 50;
constexpr int kPhoneBarHeight = 60;
constexpr int kWideSearchWidth = 200;
constexpr int kSourcePanelWidth = 350;

using nas::music::text;

// The tag of one page's controller: kind, the sort the page was given and a key of this page alone.
QString registryTag(const QString& kind, AlbumArtistListSortBy sortBy, bool ascending) {
    // Counts up for the whole run, so two pages of the same kind and sort still get different
    // tags. The first page made with kind "x", count and descending gets
    // "music_key_list_x_count_desc_1", and the same request again ends in "_2".
    static quint64 pages = 0;
    const QString field = sortBy == AlbumArtistListSortBy::name ? QStringLiteral("name") : QStringLiteral("count");
    const QString order = ascending ? QStringLiteral("asc") : QStringLiteral("desc");
    return QStringLiteral("music_key_list_") + kind + u'_' + field + u'_' + order + u'_' + QString::number(++pages);
}

MusicSquareButton* makeSortButton(AlbumArtistListController& controller) {
    using Spec = AlbumSortButton::Spec;
    // The button's callbacks hold a guarded pointer, so they can still be called after the
    // controller is gone: the getters then answer count and not ascending, which is the default
    // sort, and a choice does nothing.
    QPointer<AlbumArtistListController> target(&controller);
    auto* button = new AlbumSortButton(
        {Spec{AlbumArtistListSortBy::count, false, "music_key_list_sort_count_desc", false, true, ui::NasIcon::formatListNumbered},
         Spec{AlbumArtistListSortBy::count, true, "music_key_list_sort_count_asc", false, true, ui::NasIcon::formatListNumbered},
         Spec{AlbumArtistListSortBy::name, true, "name_asc", true, true, ui::NasIcon::sortByAlpha},
         Spec{AlbumArtistListSortBy::name, false, "name_desc", false, true, ui::NasIcon::sortByAlpha}},
        {[target] { return target ? target->sortBy() : AlbumArtistListSortBy::count; }, [target] { return target && target->ascending(); },
         [target](AlbumArtistListSortBy field, bool ascending) {
             if (target) target->setSort(field, ascending);
         },
         &AlbumArtistListPage::albumSortIsDefault, {}});
    button->setObjectName(QStringLiteral("albumArtistSort"));
    return button;
}

}  // namespace

// Works on the trimmed text: " a " gives "A" and "#" gives "#", while "ab", "7" and an empty text
// give none. The limit of 128 keeps out letters beyond ASCII, so "é" (233) marks nothing although
// isLetter accepts it.
std::optional<QString> albumArtistLetterOf(const QString& search) {
    const QString trimmed = search.trimmed();
    if (trimmed.size() != 1) return std::nullopt;
    const QChar c = trimmed.front();
    if (c == u'#' || (c.isLetter() && c.unicode() < 128)) return trimmed.toUpper();
    return std::nullopt;
}

AlbumArtistListTopBar::AlbumArtistListTopBar(AlbumArtistListController& controller, bool phone, QWidget* parent)
    : QWidget(parent), _controller(controller), _phone(phone) {
    setObjectName(phone ? QStringLiteral("appAlbumArtistListTopBar") : QStringLiteral("albumArtistListTopBar"));
    setFixedHeight(phone ? kPhoneBarHeight : kWideBarHeight);
    QPointer<AlbumArtistListController> target(&controller);
    CustomExpandableSearchBar::Callbacks callbacks{[target](const QString& typed) {
                                                       // The comparison breaks a loop: sync puts the
                                                       // controller's text into the field, and if the field
                                                       // reports that text back it must not start another
                                                       // search. It also keeps the two bars from answering
                                                       // each other, since both show the same text.
                                                       if (target && typed != target->searchText()) target->onSearchChanged(typed);
                                                   },
                                                   [target] {
                                                       if (target) target->clearSearch();
                                                   },
                                                   {}};
    _search = new MusicSearchField(textOf(controller.isArtist() ? "music_artist_list_search_hint" : "music_album_list_search_hint"),
                                   std::move(callbacks), 32, phone);
    _sort = makeSortButton(controller);
    _source = new MusicSquareButton(ui::NasIcon::source, textOf("source"), [this] { openSourcePanel(); });
    _source->setObjectName(QStringLiteral("albumArtistSource"));

    auto* row = new QHBoxLayout(this);
    if (phone) {
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(10);
        _search->setFieldWidth(std::nullopt);
        row->addWidget(_search, 1);
        row->addWidget(_sort);
        row->addWidget(_source);
    } else {
        row->setContentsMargins(12, 0, 12, 0);
        row->setSpacing(4);
        row->addWidget(_source);
        row->addWidget(_sort);
        row->addStretch(1);
        _search->setMaximumWidth(kWideSearchWidth);
        row->addWidget(_search);
    }
    // Has to come last, because sync uses the search field and both buttons. It gives the bar its
    // first state without waiting for a change of the controller.
    sync();
}

void AlbumArtistListTopBar::sync() {
    // The member is typed as the plain square button, but makeSortButton creates an
    // AlbumSortButton, which is what makes this cast valid. Another kind of button here would
    // break both this line and openSortMenu.
    static_cast<AlbumSortButton*>(_sort)->sync();
    _source->setActive(!_controller.selectedPaths().isEmpty());
    _search->showText(_controller.searchText());
}

ui::NasMenuPopup* AlbumArtistListTopBar::openSortMenu() { return static_cast<AlbumSortButton*>(_sort)->open(); }

QWidget* AlbumArtistListTopBar::openSourcePanel() {
    // Closes the panel of an earlier click before a new one opens. The member is a QPointer, so it
    // reads as null once that popup has been deleted, and a second click does not touch a dead
    // widget.
    if (_sourcePopup) _sourcePopup->close();
    _sourcePopup = showMusicSourcePopupFor(_source, _controller);
    // 350 wide, below the button and opening towards the page (the wide bar has it at its left end).
    _sourcePopup->resize(kSourcePanelWidth, _sourcePopup->height());
    // Moved only after the resize, so that the popup is placed at its final width.
    moveMusicPopupUnder(_sourcePopup, _source);
    return _sourcePopup;
}

void AlbumArtistListTopBar::paintEvent(QPaintEvent*) {
    // The wide bar paints nothing itself, so what lies behind it shows through.
    if (!_phone) return;
    QPainter painter(this);
    painter.fillRect(rect(), ui::nasTheme(this).colors.surface);
}

bool AlbumArtistListPage::albumSortIsDefault(AlbumArtistListSortBy sortBy, bool ascending) {
    return sortBy == AlbumArtistListSortBy::count && !ascending;
}

AlbumArtistListPage::AlbumArtistListPage(const QString& kind, AlbumArtistListSortBy sortBy, bool ascending,
                                         std::unique_ptr<OneShotTimer> searchTimer, QWidget* parent)
    : QWidget(parent), _tag(registryTag(kind, sortBy, ascending)) {
    auto& registry = MusicRegistry::instance();
    // The tag carries a fresh number, so normally nothing is found and a new controller is put in
    // under it. The search timer is handed over only in that case; a controller that was found
    // keeps the one it has.
    _controller = registry.find<AlbumArtistListController>(_tag);
    if (!_controller) _controller = registry.put(std::make_shared<AlbumArtistListController>(kind, std::move(searchTimer)), _tag);
    const bool artists = _controller->isArtist();
    setObjectName(artists ? QStringLiteral("musicArtistsView") : QStringLiteral("musicAlbumsView"));

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Both bars are built at once and kept in step by sync, so a switch of layout only changes
    // which one is visible and loses no search text or button mark.
    _wideBar = new AlbumArtistListTopBar(*_controller, false);
    _phoneBar = new AlbumArtistListTopBar(*_controller, true);
    column->addWidget(_wideBar);
    column->addWidget(_phoneBar);
    _failureLine = makeMusicFailureLine([this] { runDetached(_controller->refreshList()); });
    column->addWidget(_failureLine);

    _grid = new AlbumArtistListGrid(*_controller, [this](const QString& name) { openSubList(name); });
    // Below the tiles: room, the footer (16 at its sides and below), then 20 more.
    auto* footerBox = new QWidget;
    auto* footerColumn = new QVBoxLayout(footerBox);
    footerColumn->setContentsMargins(0, 66, 0, 20);
    _footer = MusicPagedListFooter::padded(textOf("music_list_no_more"), textOf("music_list_load_more"),
                                           [this] { runDetached(_controller->loadMore(false)); });
    footerColumn->addWidget(_footer);
    _grid->setEdgeWidgets(nullptr, footerBox);

    _bodyArea = new QWidget;
    auto* bodyColumn = new QVBoxLayout(_bodyArea);
    // Room at the left only: at the right the grid runs to the edge, since it keeps its own lane
    // free there for the letters.
    bodyColumn->setContentsMargins(12, 0, 0, 0);
    _body = new MusicListBody(_grid, [this] { runDetached(_controller->refreshList()); });
    bodyColumn->addWidget(_body);
    QPointer<AlbumArtistListController> target(_controller.get());
    _letters = new CustomLetterFilter(
        std::nullopt,
        [target](std::optional<QString> letter) {
            // No letter becomes an empty search, which lifts the filter. The index does not mark
            // itself here: the mark follows from the search text in sync.
            if (target) target->setSearchImmediate(letter.value_or(QString()));
        },
        true, _bodyArea);
    // The letters are a child of the body area but in no layout, so their place has to be worked
    // out by hand whenever the area changes. The filter goes in after the letters exist, because
    // placeLetters uses them.
    _bodyArea->installEventFilter(this);
    column->addWidget(_bodyArea, 1);

    _host = new MusicOverlayHost(content);
    attachMusicSubListOverlay(*_host);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(_host);

    // Connected before onInit, so that a change reported while it runs is not missed. By now all
    // widgets that sync touches exist; the sync below covers the case that nothing was reported.
    connect(_controller.get(), &AlbumArtistListController::changed, this, &AlbumArtistListPage::sync);
    applyLayout();
    _controller->onInit();
    sync();
}

AlbumArtistListPage::~AlbumArtistListPage() {
    _controller->onClose();
    // The controller is shared and can outlive the page's widgets. Without this, a change reported
    // while the host is being deleted would run sync on widgets that are already gone.
    disconnect(_controller.get(), nullptr, this, nullptr);
    delete _host;  // the views read the controller: they go first
    auto& registry = MusicRegistry::instance();
    // Removes the entry only while it is still this page's controller, so one put under the same
    // tag later stays. The page's own shared pointer keeps the controller alive until the members
    // are destroyed.
    if (registry.find<AlbumArtistListController>(_tag) == _controller) registry.remove<AlbumArtistListController>(_tag);
}

// Asks for visibility relative to the page, so the answer is right even before the page itself is
// shown, when isVisible would be false for both bars.
AlbumArtistListTopBar* AlbumArtistListPage::topBar() const { return _phoneBar->isVisibleTo(this) ? _phoneBar : _wideBar; }

QWidget* AlbumArtistListPage::currentBody() const { return _body->current(); }

void AlbumArtistListPage::openSubList(const QString& name) {
    MusicDetailRouter::instance()->open({_controller->isArtist() ? MusicDetailKind::artist : MusicDetailKind::album, name, QString(), 0});
}

void AlbumArtistListPage::sync() {
    const auto& c = *_controller;
    const bool empty = c.rows().empty();
    _grid->rowsModel().sync();
    _grid->viewport()->update();
    _body->sync(empty, c.loading(), c.refreshFailed());
    // The line is for a failed refresh that still has earlier rows to show. With no rows the body
    // is told of the failure instead, so the two do not appear together.
    _failureLine->setVisible(c.refreshFailed() && !empty);
    _footer->setFlags(c.loadingMore(), c.hasMore(), c.loadMoreFailed());
    _wideBar->sync();
    _phoneBar->sync();
    _letters->setCurrent(albumArtistLetterOf(c.searchText()));
    // Hidden only while loading with no rows. A letter that matches nothing leaves the index in
    // place once loading ends, so another letter can be picked.
    _letters->setVisible(!(empty && c.loading()));
    _letters->raise();
    // A page that does not fill the view asks for the next one once it is laid out.
    QPointer<AlbumArtistListGrid> grid(_grid);
    // Queued, so it runs after the current event instead of inside this update. With the page as
    // context the call is dropped if the page goes first, and the guarded pointer covers a grid
    // deleted before it.
    QMetaObject::invokeMethod(
        this,
        [grid] {
            if (grid) grid->loadWhileUnfilled();
        },
        Qt::QueuedConnection);
}

void AlbumArtistListPage::applyLayout() {
    const bool phone = DeviceUtils::isPhone(this);
    _wideBar->setVisible(!phone);
    _phoneBar->setVisible(phone);
}

void AlbumArtistListPage::placeLetters() {
    // The letters stand in the lane the grid keeps free at the right of its tiles, measured where the grid's view
    // ends (inside its scroll bar), wherever the grid stands in the body.
    int laneRight = _bodyArea->width() - 2;
    // While the grid is hidden its geometry says nothing useful, so the lane then ends 2 inside
    // the area's right edge.
    if (_grid->isVisibleTo(_bodyArea)) {
        const QWidget* view = _grid->viewport();
        laneRight = _bodyArea->mapFromGlobal(view->mapToGlobal(QPoint(view->width(), 0))).x();
    }
    // Centres the letters in the lane. With a cell 20 wide, for instance, the inset is (28 - 20) /
    // 2 = 4 and the letters start 24 left of the lane's end.
    const int inset = (AlbumArtistListGrid::kLetterLane - CustomLetterFilter::kCellWidth) / 2;
    _letters->setGeometry(laneRight - CustomLetterFilter::kCellWidth - inset, 0, CustomLetterFilter::kCellWidth, _bodyArea->height());
    _letters->raise();
}

void AlbumArtistListPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Checked on every resize, since the window can change between the phone and the wide layout
    // while the page is open.
    applyLayout();
}

bool AlbumArtistListPage::eventFilter(QObject* watched, QEvent* event) {
    // A layout request counts as well as a resize: the grid can appear, vanish or move inside the
    // area while the area keeps its size. The event is only observed and still reaches the area.
    if (watched == _bodyArea && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) placeLetters();
    return QWidget::eventFilter(watched, event);
}

}  // namespace nas::music
