/*
 * Turns the answers of a home load into a scrolling list of rows and keeps it current after scans,
 * pulls, item changes and language changes. `_load` stores the answers and `rebuildBody` replaces
 * the list, whose rows `_rows` makes from the functions `buildContent` queues. While the first
 * screen of a new list is still coming, that list waits hidden in `_body` and the old one stays on
 * view in `_shownBody`, until `_laterShow` swaps them. `syncChips` runs after each build and picks
 * which page of `_stack` is on top. Taps on cards start coroutines that may outlast the page, so
 * their callbacks hold it through a QPointer.
 */
#include "features/video/shell/video_home_page.h"

#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/scan_listeners.h"
#include "features/video/cards/video_poster_card.h"
#include "features/video/detail/video_detail_page.h"
#include "features/video/folders/video_image_library_page.h"
#include "features/video/folders/video_media_viewer_page.h"
#include "features/video/jp/video_jp_actor_page.h"
#include "features/video/list/video_list_view.h"
#include "features/video/pages/video_item_menus.h"
#include "features/video/pages/video_page_body.h"
#include "features/video/shell/video_home_rows.h"
#include "features/video/video_item_actions/video_item_actions.h"
#include "nas_core/api/client.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/controls/pull_to_refresh.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/images/nas_image_loader.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/layout/nas_page_stack.h"
#include "nas_ui/layout/rows_over_turns.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "shell/full_window_route.h"
#include "shell/later_page_show.h"
#include "shell/mobile_frame.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <memory>
#include <utility>

namespace nas {
namespace {

using nas::t;

// The bottom margin given to the stack while the chip bar is shown. `placeChips` sets the bar 8
// above the page's bottom edge, so a bar up to 48 high stays clear of the pages (56 - 8).
constexpr int kChipBarSpace = 56;

// Decides between the viewer and the detail page, item by item.
bool isPictureItem(const VideoItem& item) { return item.mediaType == QLatin1String("image"); }
// A "mixed" library counts as a picture library here, although single items in it may still fail
// `isPictureItem`.
bool isPictureLibrary(const QString& libType) { return libType == QLatin1String("image") || libType == QLatin1String("mixed"); }

}  // namespace

// `session` is kept by reference and must outlive the page. Without `images` the shared loader is
// used.
VideoHomePage::VideoHomePage(ApiSession& session, VideoNavigate onOpenLibrary, QWidget* parent, ui::NasImageLoader* images)
    : QWidget(parent),
      _session(session),
      _onOpenLibrary(std::move(onOpenLibrary)),
      _images(images ? *images : ui::NasImageLoader::shared()),
      _rows(new ui::RowsOverTurns(this)),
      _laterShow(new LaterPageShow(this, [this]() -> QWidget* {
          // With no old body waiting there is nothing to swap, and null says so.
          if (!_shownBody) return nullptr;
          showBuiltFirstScreen();
          // The list is on view by now, so listeners to `rowsBuilt` find it in place. The flag is
          // cleared before the signal goes out, so a listener that causes another build does not
          // meet the old value.
          if (std::exchange(_rowsBuiltOnShow, false)) emit rowsBuilt();
          return _body;
      })) {
    // The turn that builds the first screen's last row does not also show, lay out and paint the list.
    connect(_rows, &ui::RowsOverTurns::firstScreenDone, _laterShow, &LaterPageShow::start);
    connect(_rows, &ui::RowsOverTurns::finished, this, [this] {
        if (_shownBody) {
            // All rows are in, but the old list is still what the person sees. The signal is put
            // off until the swap above.
            _rowsBuiltOnShow = true;
        } else {
            emit rowsBuilt();
        }
    });
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    setObjectName(QStringLiteral("videoHomePage"));
    _state.quietReload = true;
    _outer = new QVBoxLayout(this);
    _outer->setContentsMargins(0, 0, 0, 0);
    _stack = new ui::NasPageStack;
    _outer->addWidget(_stack);
    _homeSlot = new QWidget;
    _column = new QVBoxLayout(_homeSlot);
    _column->setContentsMargins(0, 0, 0, 0);
    _stack->addWidget(_homeSlot);
    // The listener may be called after the page is gone, hence the QPointer; the destructor also
    // ends the subscription.
    _unsubscribeScan = listenScanDone(_session.events(), QStringLiteral("video"), [self = QPointer<VideoHomePage>(this)] {
        if (self) runDetached(self->_load());
    });
    // Must come after the stack and the column are made: the build fills `_column`, and
    // `syncChips` switches `_stack`. It gives the page a body before the first answer.
    rebuild();
    runDetached(_load());
}

// The scan subscription ends first, so no new load starts from it while pending ones are dropped.
VideoHomePage::~VideoHomePage() {
    if (_unsubscribeScan) _unsubscribeScan();
    _state.loads.dropPending();
}

// `isHidden` asks for the bar's own hidden flag, not whether it is on screen, so a bar that has
// been shown counts even while the page around it is not visible.
ui::NasFloatingChips* VideoHomePage::chipBar() const { return _chips && !_chips->isHidden() ? _chips : nullptr; }

namespace {

// What one load of the home gathers: the home itself (its failure fails the load), then the totals and the
// libraries, whose failures only leave them out.
struct VideoHomeAnswers {
    VideoHomeResponse home;
    std::optional<VideoStatsResponse> stats;
    std::optional<VideoLibraryListResponse> libraries;
};

// The three questions go out one after another, each once the one before has answered. If the home
// fails, the exception leaves at the first `co_await` and the other two are not asked. `client` is
// held by reference across the waits and must outlive the task.
QCoro::Task<VideoHomeAnswers> askVideoHome(const ApiClient& client) {
    VideoHomeAnswers answers;
    QCoro::Task<VideoHomeResponse> askingHome = client.videoHome();
    answers.home = co_await std::move(askingHome);
    QCoro::Task<std::optional<VideoStatsResponse>> askingStats = answerOrNone(client.videoStats());
    answers.stats = co_await std::move(askingStats);
    QCoro::Task<std::optional<VideoLibraryListResponse>> askingLibraries = answerOrNone(client.videoLibraryList());
    answers.libraries = co_await std::move(askingLibraries);
    co_return answers;
}

}  // namespace

// A plain function that hands on the task of `runVideoLoad`, not a coroutine itself. A rebuild it
// causes brings the first screen over turns, so the old list stays on view meanwhile.
QCoro::Task<void> VideoHomePage::_load() {
    return runVideoLoad<VideoHomeAnswers>(this, _session, _state, [this] { rebuildBody(true); }, askVideoHome, [this](VideoHomeAnswers answers) {
        // Without a library list the chips come from the sources.
        std::vector<VideoLibraryItem> libraries = answers.libraries ? std::move(answers.libraries->items) : std::vector<VideoLibraryItem>{};
        // A list that was answered but is empty falls back to the sources too. This has to read
        // `answers.home` before the next line moves it away.
        if (libraries.empty()) libraries = videoLibrariesFromSources(answers.home.sources);
        _home = std::move(answers.home);
        _stats = std::move(answers.stats);
        _libraries = std::move(libraries);
        // The chip choice and the kept pages are both matched against the new `_libraries`, so
        // they follow its assignment. A page dropped here may have been the one on view;
        // `syncChips` sets the current page again at the next build.
        _chip.follow(_libraries);
        dropVanishedChipPages();
    });
}

// Sizes follow the window's width, not the page's. The result is compared as a whole with
// `_builtFor`: a resize that changes none of the three values needs no new rows.
VideoHomePage::WidthClass VideoHomePage::widthClass() const {
    const double width = window()->width();
    return {videoHomePosterWidth(width), videoHomeHeroWidth(width), isCompactWidth(this)};
}

void VideoHomePage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rows laid out again for the new width keep the place the person had scrolled to.
    if (!_state.loading && !_state.error && widthClass() != _builtFor) ui::rebuildKeepingScroll(this, [this] { rebuild(); });
    else placeChips();
}

void VideoHomePage::rebuild() { rebuildBody(false); }

// Every path that replaces the body comes through here. On return either `_body` is on view and
// `_shownBody` is null, or `_body` is hidden and `_shownBody` holds what it will replace.
void VideoHomePage::rebuildBody(bool firstScreenOverTurns) {
    _builtFor = widthClass();
    // Measured before anything is discarded, because it reads the scroll position of the list on
    // view.
    const int firstHeight = firstScreenHeight();
    // Rows of the previous build still waiting would land in the list that goes now, and it is not shown later.
    _rows->stop();
    // A swap or a put-off signal that belonged to the previous build must not act on the new one.
    _laterShow->stop();
    _rowsBuiltOnShow = false;
    // A list whose first screen was still coming gives way to this build, and what was shown meanwhile goes now.
    if (_shownBody) {
        // The half-built list was never shown, so it goes, and the list still on view becomes the
        // previous body again. Without this step a second reload during the first would lose track
        // of the visible list.
        ui::discardWidget(_body);
        _body = std::exchange(_shownBody, nullptr);
    }
    // Taken out of `_body` first, so `replaceVideoBody` starts from null and the old widget's fate
    // is decided below, once it is known whether the new first screen is ready.
    QWidget* previous = std::exchange(_body, nullptr);
    const VideoBodyStates states{_state.loading, _state.error, [this] { runDetached(_load()); }, false, QString(), ui::NasIcon::movie};
    replaceVideoBody(_column, _body, states, [&] { return buildContent(firstHeight, firstScreenOverTurns); });
    if (!_rows->firstScreenBuilt()) _shownBody = previous;
    else ui::discardWidget(previous);
    syncChips();
    // With rows still waiting, the `finished` handler sends the signal instead. Loading and error
    // bodies have no rows and send none.
    if (!_state.loading && !_state.error && !_rows->filling()) emit rowsBuilt();
}

// Does nothing when no swap is pending. The old body leaves before the new one appears, so the
// column does not show both at once.
void VideoHomePage::showBuiltFirstScreen() {
    if (!_shownBody) return;
    ui::discardWidget(std::exchange(_shownBody, nullptr));
    _body->show();
}

// The list on view is the one measured, not a hidden successor. A page 800 high scrolled down by
// 1200 gives 2000, enough rows to put the scroll position back. A body that is no scroll area,
// such as the empty state, adds nothing.
int VideoHomePage::firstScreenHeight() const {
    // A page not laid out yet has no height of its own: the window's stands for it.
    int height = isVisible() ? this->height() : window()->height();
    // A list rebuilt in place (in another language) is put back where it was scrolled to.
    if (auto* list = qobject_cast<QScrollArea*>(_shownBody ? _shownBody : _body)) height += list->verticalScrollBar()->value();
    return height;
}

// Before the first answer `_home` is empty, and the empty state is returned just as for a home
// without content.
QWidget* VideoHomePage::buildContent(int firstHeight, bool firstScreenOverTurns) {
    if (!_home || !videoHomeHasContent(*_home, _libraries)) {
        auto* empty = new ui::NasEmptyState(t("video.home.empty"), t("video.home.emptyHint"), ui::NasIcon::movie);
        empty->setObjectName(QStringLiteral("videoHomeEmpty"));
        return empty;
    }
    QVBoxLayout* rows = nullptr;
    QScrollArea* scroll = videoScrollColumn(rows, {16, 12, 16, 16}, 16);
    scroll->setObjectName(QStringLiteral("videoHomeList"));
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Its rows come over several turns and only ever lengthen it at the bottom: what is painted stays, and a row
    // added out of sight repaints nothing on screen.
    scroll->widget()->setAttribute(Qt::WA_StaticContents);
    // Added straight to the column rather than queued, so it is there before the first row. It is
    // left out when the totals failed or count no items.
    if (_stats && _stats->items > 0) {
        auto* line = ui::makeLabel(countedText(QStringLiteral("video.stats"), _stats->items, {{QStringLiteral("duration"), ui::formatDurationMs(_stats->durationMs)}}),
                                   12, QFont::Normal, ui::NasTextColor::secondary());
        line->setObjectName(QStringLiteral("videoHomeStats"));
        rows->addWidget(line);
    }
    // Each row reads the answer held when it is built: every new answer (and every rebuild) stops the rows still
    // waiting before it replaces the list.
    std::vector<ui::RowsOverTurns::MakeRow> makeRows;
    if (!_home->sources.empty()) makeRows.emplace_back([this] { return sourcesRow(); });
    if (!_home->recommend.empty()) makeRows.emplace_back([this] { return recommendRow(); });
    if (!_home->recentPlay.empty()) {
        makeRows.emplace_back([this] {
            // The table lives only for this call; `posterRow` reads it while making the cards and
            // keeps no pointer to it.
            const QHash<QString, double> progress = videoHomeProgressOf(_home->progress);
            return posterRow(t("video.home.continue"), _home->recentPlay, &progress, QStringLiteral("videoHomeContinue"));
        });
    }
    // The index is captured, not the row, and looked up again when the row is built. With three
    // libraries of which the second added nothing, the rows for 0 and 2 are queued.
    for (size_t i = 0; i < _home->recentAdd.size(); ++i) {
        if (_home->recentAdd[i].items.empty()) continue;
        makeRows.emplace_back([this, i] {
            const VideoHomeLibraryRow& row = _home->recentAdd[i];
            return posterRow(t("video.home.recentAdd") + QStringLiteral(" · ") + row.libraryName, row.items, nullptr,
                             QStringLiteral("videoHomeRecent:") + row.libraryId);
        });
    }
    using FirstScreen = ui::RowsOverTurns::FirstScreen;
    _rows->fill(rows, std::move(makeRows), firstHeight, firstScreenOverTurns ? FirstScreen::overTurns : FirstScreen::atOnce);
    // Until its first screen is in, the list stays out of sight and what was shown stays.
    if (!_rows->firstScreenBuilt()) scroll->hide();
    rows->addStretch(1);
    ui::PullToRefresh::install(scroll, [self = QPointer<VideoHomePage>(this)] {
        if (self) runDetached(self->_load());
    });
    return scroll;
}

// `progress` may be null, for rows that show none. For a poster width of 120 the section gets a
// strip 226 high (120 * 1.5 + 46).
QWidget* VideoHomePage::posterRow(const QString& title, const std::vector<VideoItem>& items, const QHash<QString, double>* progress,
                                  const QString& name) {
    const int width = _builtFor.poster;
    const int cardHeight = int(width * 1.5 + kVideoPosterCaption);
    QHBoxLayout* strip = nullptr;
    QWidget* section = makeVideoHomeSection(title, int(width * 1.5 + 46), strip);
    section->setObjectName(name);
    // One copy of the row for all its cards, each card's actions holding its item inside that copy: a copy of every
    // item per card (and of each item per action) held the home's first build up.
    const auto row = std::make_shared<const std::vector<VideoItem>>(items);
    for (size_t i = 0; i < items.size(); ++i) {
        const VideoItem& item = (*row)[i];
        VideoPosterCardInputs inputs;
        inputs.hasMore = true;
        // An item missing from the table keeps the default progress of its card.
        if (progress) {
            const auto found = progress->constFind(item.id);
            if (found != progress->constEnd()) inputs.progress = *found;
        }
        QPointer<VideoHomePage> self(this);
        const int index = int(i);
        // Points at one item but shares ownership of the whole row, so the item lives as long as
        // any card or action still holds it. The vector is const and does not move its items.
        const std::shared_ptr<const VideoItem> shared(row, &item);
        auto* card = new VideoPosterCard(
            _session, item, width, inputs, [self, row, index] { if (self) runDetached(self->_openAt(*row, index)); },
            [self, shared] { if (self) runDetached(self->_showItemActions(*shared)); }, &_images);
        card->setFixedSize(width, cardHeight);
        wireItem(card, shared);
        strip->addWidget(card);
    }
    return section;
}

// Heights are cut to whole pixels at 16:9, so a width of 300 gives 168 (from 168.75).
QWidget* VideoHomePage::recommendRow() {
    const int width = _builtFor.hero;
    const int height = int(width / (16.0 / 9.0));
    QHBoxLayout* strip = nullptr;
    QWidget* section = makeVideoHomeSection(t("video.home.recommend"), height, strip);
    section->setObjectName(QStringLiteral("videoHomeRecommend"));
    for (const VideoItem& item : _home->recommend) {
        QPointer<VideoHomePage> self(this);
        const auto shared = std::make_shared<const VideoItem>(item);
        // A recommended picture opens alone: the row is no album.
        auto* card = new VideoHeroCard(
            _session, item, width, [self, shared] { if (self) runDetached(self->_openAt({*shared}, 0)); },
            [self, shared] { if (self) runDetached(self->_showItemActions(*shared)); }, &_images);
        card->setFixedSize(width, height);
        wireItem(card, shared);
        strip->addWidget(card);
    }
    return section;
}

QWidget* VideoHomePage::sourcesRow() {
    QHBoxLayout* strip = nullptr;
    QWidget* section = makeVideoHomeSection(t("video.home.sources"), VideoHomeSourceTile::kHeight, strip);
    section->setObjectName(QStringLiteral("videoHomeSources"));
    for (const VideoHomeSource& source : _home->sources) {
        QPointer<VideoHomePage> self(this);
        // Copied out because `source` refers into `_home`, which the next answer replaces while
        // the tile may still be clicked.
        const QString id = source.id, name = source.name, type = source.libType;
        strip->addWidget(new VideoHomeSourceTile(_session, source, [self, id, name, type] {
            if (self) self->openLibrary(id, name, type);
        }, &_images));
    }
    return section;
}

// A menu choice goes straight to `_runItemAction`; the sheet gets there through
// `_showItemActions`.
void VideoHomePage::wireItem(QWidget* card, const std::shared_ptr<const VideoItem>& item) {
    QPointer<VideoHomePage> self(this);
    attachVideoItemMenus(
        card, this, *item, !isPictureItem(*item), QStringLiteral("videoHomeItemMenu"),
        [self, item] { if (self) runDetached(self->_showItemActions(*item)); },
        [self, item](const QString& action) { if (self) runDetached(self->_runItemAction(*item, action)); });
}

// `items` is taken by value, since the list and its cards may be replaced while the viewer is
// open. An index outside it is ignored. For a picture the whole row goes along, other items
// included, so `index` still points at the one tapped.
QCoro::Task<void> VideoHomePage::_openAt(std::vector<VideoItem> items, int index) {
    if (index < 0 || size_t(index) >= items.size()) co_return;
    QPointer<VideoHomePage> self(this);
    if (!isPictureItem(items[size_t(index)])) {
        const VideoItem item = items[size_t(index)];
        QCoro::Task<void> opening = openVideoDetail(this, detailEnvironment(_session), item);
        co_await std::move(opening);
        co_return;
    }
    QCoro::Task<QStringList> viewing = openMediaViewer(this, _session, index, std::move(items));
    const QStringList deleted = co_await std::move(viewing);
    // The page may have gone while the viewer was open. Only a viewer that reports deletions
    // causes a reload.
    if (!self || deleted.isEmpty()) co_return;
    QCoro::Task<void> reloading = _load();
    co_await std::move(reloading);
}

// The item is held by value across the wait for the sheet. Closing it without a choice, or losing
// the page meanwhile, ends here.
QCoro::Task<void> VideoHomePage::_showItemActions(VideoItem item) {
    QPointer<VideoHomePage> self(this);
    QCoro::Task<std::optional<QString>> asking = showVideoItemActionSheet(this, item, !isPictureItem(item));
    const std::optional<QString> action = co_await std::move(asking);
    if (!self || !action) co_return;
    QCoro::Task<void> running = _runItemAction(std::move(item), *action);
    co_await std::move(running);
}

// No coroutine of its own: it returns the task of whichever path it chooses. "detail" passes the
// item as a row of one, so a picture opens alone in the viewer.
QCoro::Task<void> VideoHomePage::_runItemAction(VideoItem item, QString action) {
    if (action == QLatin1String("detail")) return _openAt({std::move(item)}, 0);
    return runVideoItemActionAndReload(this, _session, std::move(action), std::move(item), [this] { return _load(); });
}

// With a callback only the id matters; name and type are used for a page of its own. The default
// empty type ends at the poster grid.
void VideoHomePage::openLibrary(const QString& id, const QString& name, const QString& libType) {
    if (_onOpenLibrary) {
        _onOpenLibrary(QStringLiteral("lib:") + id);
        return;
    }
    QWidget* page = nullptr;
    if (libType == QLatin1String("jp_movie"))
        page = new VideoJpActorPage(_session, SettingsStore::instance(), false, id);
    else if (isPictureLibrary(libType))
        page = new VideoImageLibraryPage(_session, SettingsStore::instance(), id, name, false);
    else
        page = new VideoListView(_session, {.scope = {.libraryId = id}, .title = name});
    runDetached(pushFullWindowPage(this, page));
}

// The same choice by type as in `openLibrary`, but for a page that sits in `_stack` under the
// chips, hence the flag the other way round.
QWidget* VideoHomePage::libraryPage(const VideoLibraryItem& library) {
    if (library.libType == QLatin1String("jp_movie")) return new VideoJpActorPage(_session, SettingsStore::instance(), true, library.id);
    if (isPictureLibrary(library.libType))
        return new VideoImageLibraryPage(_session, SettingsStore::instance(), library.id, library.name, true);
    return new VideoListView(_session, {.scope = {.libraryId = library.id}, .title = library.name, .embedded = true});
}

// Index 0 is the home, and index n is `_libraries[n - 1]`. Choosing the current chip again does
// nothing.
void VideoHomePage::_selectLib(int index) {
    if (index == _chip.index) return;
    _chip.select(index, _libraries);
    syncChips();
}

// Must run after `_libraries` is replaced. `erase` returns the next entry, so the iterator moves
// on by itself only for pages that are kept.
void VideoHomePage::dropVanishedChipPages() {
    for (auto it = _chipPages.begin(); it != _chipPages.end();) {
        const QString id = it.key();
        const bool kept = std::any_of(_libraries.begin(), _libraries.end(), [&id](const VideoLibraryItem& l) { return l.id == id; });
        if (kept) {
            ++it;
            continue;
        }
        _stack->removeWidget(it.value());
        ui::discardWidget(it.value());
        it = _chipPages.erase(it);
    }
}

// Brings the stack, the bottom margin and the bar in line with the state. Without chips the home
// is put on top, but `_chip` and the kept pages stay, so a window made narrow again returns to the
// chosen library.
void VideoHomePage::syncChips() {
    const bool withChips = !_state.loading && !_state.error && _builtFor.compact && !_libraries.empty();
    if (!withChips) {
        _stack->setCurrentWidget(_homeSlot);
        _outer->setContentsMargins(0, 0, 0, 0);
        if (_chips) _chips->hide();
        return;
    }
    // Matches the choice to the libraries before `_chip.index` is used below as a subscript
    // without a check.
    _chip.follow(_libraries);
    QWidget* shown = _homeSlot;
    if (_chip.index > 0) {
        const VideoLibraryItem& library = _libraries[size_t(_chip.index - 1)];
        shown = _chipPages.value(library.id);
        if (!shown) {
            // A library's page is made when its chip is first chosen, then reused with whatever
            // state it has.
            shown = libraryPage(library);
            _chipPages.insert(library.id, shown);
            _stack->addWidget(shown);
        }
    }
    _stack->setCurrentWidget(shown);
    _outer->setContentsMargins(0, 0, 0, kChipBarSpace);
    QStringList labels{t("video.home.main")};
    for (const VideoLibraryItem& library : _libraries) labels << library.name;
    // The bar is made anew only when the names change. Choosing a chip leaves them alone, so the
    // bar whose callback is running is kept and just its selection moves.
    if (!_chips || labels != _chipLabels) {
        if (_chips) ui::discardWidget(_chips);
        QPointer<VideoHomePage> self(this);
        _chips = new ui::NasFloatingChips(labels, _chip.index, [self](int index) { if (self) self->_selectLib(index); }, true, this);
        _chips->setObjectName(QStringLiteral("videoHomeChips"));
        _chipLabels = labels;
    }
    _chips->setSelectedIndex(_chip.index);
    _chips->show();
    placeChips();
}

// The bar is in no layout, so it has to be placed by hand after a resize and whenever it is shown.
void VideoHomePage::placeChips() {
    if (!_chips || _chips->isHidden()) return;
    // The bar's height is fixed; its layout's hint (the scrolling row) is taller and would lift it over the cards.
    const int height = std::min(_chips->sizeHint().height(), _chips->maximumHeight());
    // On a page 400 wide and 800 high, a bar 48 high lands at x 16, y 744 and is 368 wide. It is
    // raised because it overlaps the area of its sibling, the stack.
    _chips->setGeometry(16, this->height() - 8 - height, width() - 32, height);
    _chips->raise();
}

}  // namespace nas

#include "moc_video_home_page.cpp"
