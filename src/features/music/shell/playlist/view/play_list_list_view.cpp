/*
 * Shows the playlists as a paged card grid under a bar, either as a page or as a picker that hands
 * back one playlist. The bars send searches and sort choices to the controller; its changed signal
 * comes back to the bars and to the view's sync(), which sets the loading, failure and footer
 * states and rebuilds the cards when the listed ids or names differ. Further pages are asked for
 * by scrolling, by the footer, or by loadOnIfShort() while the grid is too short to scroll. The
 * view registers its controller under a fresh tag and removes it on destruction.
 */
#include "features/music/shell/playlist/view/play_list_list_view.h"

#include "features/music/shell/common/music_card_grid.h"
#include "features/music/shell/common/music_frame_pieces.h"
#include "features/music/shell/common/music_list_rules.h"
#include "features/music/shell/common/music_paged_list_footer.h"
#include "features/music/shell/common/music_search_field.h"
#include "features/music/shell/compat/music_registry.h"
#include "features/music/shell/compat/music_text_table.h"
#include "features/music/shell/compat/ui/custom_colors.h"
#include "features/music/shell/compat/ui/music_square_button.h"
#include "features/music/shell/detail/music_detail_router.h"
#include "features/music/shell/playlist/controller/play_list_controller.h"
#include "features/music/shell/playlist/controller/play_list_dialogs.h"
#include "features/music/shell/playlist/view/play_list_list_card.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/menus/nas_action_sheet.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/kept_text.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace nas::music {

namespace {

using nas::music::text;

constexpr int kLoadOnWithin = 200;  // pixels from the bottom at which the next page is asked

}  // namespace

PlayListTopBar::PlayListTopBar(PlayListController& controller, QWidget* parent) : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("playListTopBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(4);
    _create = new MusicSquareButton(ui::NasIcon::add, textOf("create"), [this] { runDetached(PlayListDialogs::showCreateDialog(_controller)); });
    _create->setObjectName(QStringLiteral("create"));
    _sort = new MusicSquareButton(ui::NasIcon::sortByAlpha, textOf("sort"), [this] { openSortMenu(); });
    _sort->setObjectName(QStringLiteral("sort"));
    row->addWidget(_create);
    row->addWidget(_sort);
    row->addStretch();
    _searchText = new ui::NasTextController(this);
    _search = new ui::NasSearchField(_searchText, QString(), {}, [this] { _controller.clearSearch(); });
    ui::keepPlaceholder(_search->editor(), textOf("music_playlist_search_hint"));
    _search->setMaximumWidth(200);
    // The bar syncs itself after passing the text on, so the sort button reacts to typing without
    // waiting for the controller's changed signal.
    connect(_searchText, &ui::NasTextController::textChanged, this, [this](const QString& typed) {
        _controller.onSearchChanged(typed);
        sync();
    });
    row->addWidget(_search);
    connect(&controller, &PlayListController::changed, this, &PlayListTopBar::sync);
    sync();
}

// Reads the field of this bar, not the controller's search text, so _searchText has to exist
// before the constructor's first sync().
bool PlayListTopBar::sortActive() const { return playListSortActive(_controller, _searchText->text()); }

void PlayListTopBar::sync() { _sort->setActive(sortActive()); }

// The entries are built at each opening, so the check mark follows the sort in force at that
// moment.
ui::NasMenuPopup* PlayListTopBar::openSortMenu() {
    return showMusicMenuBelow(_sort, playListSortEntries(_controller, true), QStringLiteral("playListSortMenu"));
}

// The resting state is an empty search with create_time and desc: that gives false, while name
// with asc, or one typed letter under the resting order, gives true.
bool playListSortActive(const PlayListController& controller, const QString& typed) {
    return !typed.isEmpty() || controller.sortField() != QLatin1String("create_time") || controller.sortOrder() != QLatin1String("desc");
}

std::vector<ui::NasMenuEntry> playListSortEntries(PlayListController& controller, bool withIcons) {
    struct Choice {
        const char* value;
        const char* field;
        const char* order;
        ui::NasIcon icon;
    };
    // Each value serves both as the key of the entry's text and as the sort passed on.
    // "create_time_desc" has its last "_" at index 11, giving "create_time" and "desc"; cutting at
    // the first one would give "create" and "time_desc". A new choice must keep this form, with no
    // "_" in its order.
    static const Choice choices[] = {{"name_asc", "name", "asc", ui::NasIcon::sortByAlpha},
                                     {"name_desc", "name", "desc", ui::NasIcon::sortByAlpha},
                                     {"create_time_asc", "create_time", "asc", ui::NasIcon::schedule},
                                     {"create_time_desc", "create_time", "desc", ui::NasIcon::schedule}};
    std::vector<ui::NasMenuEntry> entries;
    // An entry may still be pressed after the controller is gone; the guarded pointer turns that
    // into nothing.
    QPointer<PlayListController> target(&controller);
    for (const Choice& choice : choices) {
        const bool current = controller.sortField() == QLatin1String(choice.field) && controller.sortOrder() == QLatin1String(choice.order);
        const QString value = QString::fromLatin1(choice.value);
        // The check replaces the entry's own icon, so the current choice is marked with or without
        // icons; in the sheet the other three carry none.
        entries.push_back({text(choice.value), current ? ui::NasIcon::check : withIcons ? choice.icon : ui::NasIcon::none, [target, value] {
                               // The value splits at its last "_": the field before it, the order after it.
                               const qsizetype cut = value.lastIndexOf(u'_');
                               if (target) target->setSort(value.left(cut), value.mid(cut + 1));
                           }});
    }
    return entries;
}

AppPlayListTopBar::AppPlayListTopBar(PlayListController& controller, QWidget* parent) : QWidget(parent), _controller(controller) {
    setObjectName(QStringLiteral("appPlayListTopBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    row->setSpacing(10);
    // Guards the controller, not this bar, since the callbacks below touch nothing else.
    QPointer<PlayListController> self(&controller);
    // Text the controller already holds is dropped. sync() writes the controller's text into the
    // field, and without this test a change reported from there could start the same search again.
    CustomExpandableSearchBar::Callbacks callbacks{[self](const QString& typed) {
                                                       if (self && typed != self->searchText()) self->onSearchChanged(typed);
                                                   },
                                                   [self] {
                                                       if (self) self->clearSearch();
                                                   },
                                                   {}};
    _search = new MusicSearchField(textOf("music_playlist_search_hint"), std::move(callbacks), 32, true);
    _search->setFieldWidth(std::nullopt);
    row->addWidget(_search, 1);
    _sort = new MusicSquareButton(ui::NasIcon::sortByAlpha, textOf("sort"), [this] { openSortSheet(); });
    _sort->setObjectName(QStringLiteral("sort"));
    row->addWidget(_sort);
    _create = new MusicSquareButton(ui::NasIcon::add, textOf("create"), [this] { runDetached(PlayListDialogs::showCreateDialog(_controller)); });
    _create->setObjectName(QStringLiteral("create"));
    row->addWidget(_create);
    connect(&controller, &PlayListController::changed, this, &AppPlayListTopBar::sync);
    sync();
}

// Unlike the desktop bar, this one takes its search text from the controller for both the field
// and the sort mark, so it also shows a search that was entered elsewhere.
void AppPlayListTopBar::sync() {
    _search->showText(_controller.searchText());
    _sort->setActive(playListSortActive(_controller, _controller.searchText()));
}

void AppPlayListTopBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), CustomColors::of(this).containerLow);
}

ui::NasActionSheet* AppPlayListTopBar::openSortSheet() {
    auto* sheet = ui::NasActionSheet::openOver(playListSortEntries(_controller, false), window(), text("sort"));
    sheet->setObjectName(QStringLiteral("playListSortSheet"));
    return sheet;
}

// onClose is moved into the button, so the bar keeps no copy and knows nothing of what closing
// means.
PlayListSelectBar::PlayListSelectBar(std::function<void()> onClose, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("playListSelectBar"));
    setFixedHeight(kHeight);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 12, 0);
    row->setSpacing(4);
    _close = ui::keptToolTip(new ui::NasIconButton(ui::NasIcon::close, {.box = 36, .iconSize = 20, .radius = 18}, QString(), std::move(onClose)), textOf("back"));
    _close->setObjectName(QStringLiteral("playListPickerClose"));
    _close->setFocusPolicy(Qt::NoFocus);  // Escape closes the picker from the keyboard; no ring on the first look
    row->addWidget(_close);
    row->addWidget(ui::kept(ui::makeLabel(QString(), 16, QFont::DemiBold, ui::NasTextColor::onSurface()), textOf("music_playlist_select")), 1);
}

void PlayListSelectBar::setCompact(bool compact) { setFixedHeight(compact ? kCompactHeight : kHeight); }

namespace {

// "music_play_list_" and the time in microseconds; a tag still taken (two views in one microsecond) moves on.
QString freshControllerTag() {
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch());
    for (qint64 micros = now.count();; ++micros) {
        QString tag = QStringLiteral("music_play_list_") + QString::number(micros);
        if (!MusicRegistry::instance().isRegistered<PlayListController>(tag)) return tag;
    }
}

}  // namespace

// The empty callback is what makes this the page, as selectionMode() tests nothing else.
PlayListListView::PlayListListView(std::unique_ptr<OneShotTimer> searchTimer, QWidget* parent)
    : PlayListListView(ClosePicker{}, std::move(searchTimer), parent) {}

// _closePicker is initialised before the body runs, so selectionMode() can already decide here
// which bar, empty view and card actions are built.
PlayListListView::PlayListListView(ClosePicker closePicker, std::unique_ptr<OneShotTimer> searchTimer, QWidget* parent)
    : QWidget(parent), _closePicker(std::move(closePicker)), _tag(freshControllerTag()) {
    setObjectName(selectionMode() ? QStringLiteral("playListPicker") : QStringLiteral("playListsView"));
    _controller = MusicRegistry::instance().put(std::make_shared<PlayListController>(std::move(searchTimer)), _tag);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (selectionMode()) {
        _selectBar = new PlayListSelectBar([this] { _closePicker(std::nullopt); });
        column->addWidget(_selectBar);
    } else {
        _topBar = new PlayListTopBar(*_controller);
        column->addWidget(_topBar);
        // Both page bars exist from the start and share one controller. The compact one stays
        // hidden until a resize tells placeBars() the width.
        _compactBar = new AppPlayListTopBar(*_controller);
        _compactBar->hide();
        column->addWidget(_compactBar);
    }

    _failureLine = makeMusicFailureLine([this] { runDetached(_controller->refreshLists()); });
    column->addWidget(_failureLine);

    // The footer's own request passes true, which the automatic ones leave out. It also remains a
    // way on after a failed page, when loadOnIfShort() has stopped asking.
    _footer = new MusicPagedListFooter(textOf("music_playlist_no_more"), textOf("music_playlist_load_more"),
                                       [this] { runDetached(_controller->loadMore(true)); });
    _footer->setPadded(true);
    _scroll = new MusicCardGrid(_footer);
    _scroll->setOnPlaced([this] {
        // Once this placing is over: a page asked for now must not rebuild the cards under it.
        QPointer<PlayListListView> self(this);
        QTimer::singleShot(0, this, [self] {
            if (self) self->loadOnIfShort();
        });
    });
    // With a maximum of 1000 the next page is asked from 800 on; with a maximum of 200 or less
    // every movement asks.
    connect(_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (value >= _scroll->verticalScrollBar()->maximum() - kLoadOnWithin) runDetached(_controller->loadMore());
    });
    _body = new MusicListBody(_scroll, [this] { runDetached(_controller->refreshLists()); });
    if (selectionMode()) {
        // An empty picker offers to create the playlist to choose.
        auto* empty = new QWidget;
        auto* centre = new QVBoxLayout(empty);
        _createForSelection = ui::kept(new ui::NasButton(QString(), ui::NasButton::Variant::outlined, [this] { runDetached(createForSelection()); }), textOf("create"));
        _createForSelection->setObjectName(QStringLiteral("playListPickerCreate"));
        _createForSelection->setLeadingIcon(ui::NasIcon::add);
        centre->addStretch();
        centre->addWidget(_createForSelection, 0, Qt::AlignHCenter);
        centre->addStretch();
        _body->setEmptyView(empty);
    }
    column->addWidget(_body, 1);

    // Connected before init(), so changes reported from there already reach sync().
    connect(_controller.get(), &PlayListController::changed, this, &PlayListListView::sync);
    const auto router = MusicDetailRouter::instance();
    // The handler holds the router weakly: a shared pointer stored in the router's own connection
    // would keep it alive for as long as that connection lasts. Stack changes that leave a detail
    // page active are ignored.
    connect(router.get(), &MusicDetailRouter::stackChanged, this, [this, weak = std::weak_ptr<MusicDetailRouter>(router)] {
        if (auto live = weak.lock(); live && !live->active()) reloadWhenDetailsClosed();
    });
    _controller->init();
    // Brings the view in line with the controller's present state even if init() has reported no
    // change.
    sync();
}

// Closes the controller before giving up its tag. The view's own shared pointer keeps the object
// alive through both calls.
PlayListListView::~PlayListListView() {
    _controller->close();
    MusicRegistry::instance().remove<PlayListController>(_tag);
}

QWidget* PlayListListView::currentBody() const { return _body->current(); }

void PlayListListView::reloadWhenDetailsClosed() {
    // A playlist renamed or changed in its detail page shows afresh once the last detail page over this closes;
    // a page not shown (another music page is current) waits for its next opening.
    if (!isVisible()) return;
    // A tag that is no longer registered finds nothing, and then nothing is reloaded.
    if (const auto registered = MusicRegistry::instance().find<PlayListController>(_tag)) runDetached(registered->refreshLists());
}

// The view may be destroyed while the dialog is open, so after the co_await it is reached only
// through the guarded pointer. Without a created playlist, or with the picker hidden meanwhile, no
// answer is given.
QCoro::Task<void> PlayListListView::createForSelection() {
    QPointer<PlayListListView> self(this);
    QCoro::Task<std::optional<PlayListItem>> asking = PlayListDialogs::showCreateForSelection(*_controller);
    const std::optional<PlayListItem> created = co_await std::move(asking);
    if (created && self && self->isVisible()) self->_closePicker(*created);
}

// An empty list leaves loading and failure to the body. Once there are cards they stay, and the
// failure line and the footer report instead, so a failed refresh does not take away what is
// already listed.
void PlayListListView::sync() {
    const auto& c = *_controller;
    const bool empty = c.lists().empty();
    _body->sync(empty, c.loading(), c.refreshFailed());
    _failureLine->setVisible(c.refreshFailed() && !empty);
    _footer->setFlags(c.loading() && !empty, c.hasMore());
    std::vector<std::pair<qint64, QString>> shown;
    shown.reserve(c.lists().size());
    for (const auto& item : c.lists()) shown.emplace_back(item.id, item.name);
    // Rebuilding replaces the card widgets, so a change signal that only flips loading must not
    // cause it. The comparison covers ids, names and their order: renaming an entry, adding a page
    // or sorting anew rebuilds.
    if (shown != _shown) {
        _shown = std::move(shown);
        rebuildCards();
    }
    QPointer<PlayListListView> self(this);
    // Waits for the next turn of the event loop, so no page is requested from inside the
    // controller's own changed signal, which is what calls sync().
    QTimer::singleShot(0, this, [self] {
        if (self) self->loadOnIfShort();
    });
}

// _cards holds plain pointers to widgets the grid is about to replace, so it is emptied first and
// refilled in the order the grid asks for the cards.
void PlayListListView::rebuildCards() {
    _cards.clear();
    QPointer<PlayListListView> self(this);
    const std::vector<PlayListItem> lists = _controller->lists();
    _scroll->setItems(int(lists.size()), [&](int index, QWidget* parent) {
        const PlayListItem& item = lists[std::size_t(index)];
        PlayListListCard::Actions actions;
        if (selectionMode()) {
            // The actions copy the item, as they run long after the local list is gone, and reach
            // the view through the guarded pointer.
            actions.onTap = [self, item] {
                if (self) self->_closePicker(item);
            };
        } else {
            actions.onTap = [item] { MusicDetailRouter::instance()->open({MusicDetailKind::playlist, item.name, QString(), item.id}); };
            actions.onRename = [self, item] {
                if (self) runDetached(PlayListDialogs::showRenameDialog(*self->_controller, item));
            };
            actions.onDelete = [self, item] {
                if (self) runDetached(PlayListDialogs::confirmDelete(*self->_controller, item));
            };
        }
        // In the picker onRename and onDelete stay empty; the card's select mode keeps its menu,
        // the one place that offers them, from opening.
        auto* card = new PlayListListCard(item, selectionMode(), std::move(actions), parent);
        _cards.push_back(card);
        return card;
    });
}

void PlayListListView::loadOnIfShort() {
    // A first page that does not fill a tall window would never be scrolled: ask the next one now.
    const auto& c = *_controller;
    // Each page that arrives leads through sync() back here, so this repeats until the grid is
    // taller than the view, the pages run out or one fails. Without the failure test a failing
    // request would be repeated again and again. An empty list is left to the refresh.
    if (c.loading() || !c.hasMore() || c.loadMoreFailed() || c.lists().empty()) return;
    // The grid's own height, not the scroll range: that follows the layout only a turn later.
    if (_scroll->gridHeight() <= _scroll->viewport()->height()) runDetached(_controller->loadMore());
}

// Width 599 is compact, 600 is not. The page swaps its two bars, while the picker keeps its single
// bar and changes only the height. Bars of the other mode are null.
void PlayListListView::placeBars(int width) {
    const bool compact = width < kCompactBelow;
    if (_selectBar) _selectBar->setCompact(compact);
    if (_topBar) _topBar->setVisible(!compact);
    if (_compactBar) _compactBar->setVisible(compact);
}

void PlayListListView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeBars(event->size().width());
    // The grid has its own limit, separate from the one placeBars() uses for the bars, so the two
    // can change independently.
    _scroll->setCompact(event->size().width() < MusicCardGridLayout::kCompactBelow);
    // A taller window can uncover space below the last card without any scrolling, so the check is
    // made here as well.
    loadOnIfShort();
}

}  // namespace nas::music
