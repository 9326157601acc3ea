/*
 * Keeps one tab's memories as a list that grows page by page and shows it, a loading view, an
 * error or a chapter book. Each load passes through startLoad to _load, which stores the answer,
 * lets takeNew drop dates already shown, and then either rebuilds the content or appends cards.
 * Scrolling near the end leads through checkPaging back to _load for the next page. Card actions
 * send their request and then load afresh from the first page. Tickets from _loads decide whether
 * an answer still belongs to the list on screen.
 */
#include "features/photo/memories/photo_memory_page.h"

#include "core/api_session.h"
#include "core/live_text.h"
#include "core/display_labels.h"
#include "features/photo/memories/photo_chapter_tab.h"
#include "features/photo/memories/photo_memory_widgets.h"
#include "features/photo/shared/photo_widgets.h"
#include "nas_core/api/client.h"
#include "nas_core/api/models/photo_ai.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/pull_to_refresh.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/layout/nas_flow_layout.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/further_page_failure.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/controls/transparent_scroll.h"

#include <QDate>
#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

}  // namespace

PhotoMemoryPage::PhotoMemoryPage(PhotoContext context, bool /*embedded*/, std::function<QDate()> today, QWidget* parent)
    : QWidget(parent), _context(context), _today(today ? std::move(today) : [] { return QDate::currentDate(); }) {
    setObjectName(QStringLiteral("photoMemoryPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ui::refillOnLanguageChange(this, [this] { rebuild(); });
    _furtherFailure = new ui::FurtherPageFailure(this, [this] { checkPaging(); });
    // Comes last because a fresh load clears _furtherFailure and rebuilds the content before it
    // first waits for the server.
    startLoad(true);
}

qint64 PhotoMemoryPage::countOf(Tab tab) const {
    if (!_last) return 0;
    switch (tab) {
    case mine: return _last->totalMemories.value_or(qint64(_last->memories.size()));
    case pending: return _last->totalCandidates.value_or(qint64(_last->candidates.size()));
    case ignored: return _last->totalIgnored.value_or(qint64(_last->ignored.size()));
    }
    return 0;
}

// Picking the tab already shown reloads it too. Until startLoad clears them, _shown still holds
// the former tab's memories, so the reload must follow in the same call.
void PhotoMemoryPage::selectTab(Tab tab) {
    _tab = tab;
    rebuild();
    startLoad(true);
}

void PhotoMemoryPage::startLoad(bool reset) { runDetached(_load(reset)); }

// A memory is known by its date. If 3 of a page's 10 dates are already shown, 7 are appended and 7
// is returned. _shown and _shownDates must grow and be cleared together, or a reload would skip
// its own memories.
int PhotoMemoryPage::takeNew(const std::vector<PhotoMemoryItem>& page) {
    int added = 0;
    for (const PhotoMemoryItem& item : page) {
        if (_shownDates.contains(item.date)) continue;
        _shownDates.insert(item.date);
        _shown.push_back(item);
        ++added;
    }
    return added;
}

// With reset it empties the list and asks for the first page; without, it asks for the page at
// _pageCounter and keeps what is shown. Just one further page is under way at a time, which
// _loadingMore marks.
QCoro::Task<void> PhotoMemoryPage::_load(bool reset) {
    QPointer<PhotoMemoryPage> self(this);
    if (_loadingMore) {
        // The page on its way belongs to the list this load replaces: drop it and load afresh once it is in.
        if (reset) {
            _freshPending = true;
            // Makes the ticket of the page under way outdated, so its answer is not added below.
            // The loading view appears at once although the new request still waits for that page
            // to return.
            _loads.dropPending();
            _loading = true;
            _error.reset();
            rebuild();
        }
        co_return;
    }
    ui::LatestAnswerGuard::Ticket ticket = 0;
    if (reset) {
        // A fresh load takes a new ticket while a further page shares the current one, so any
        // later reset outdates both.
        ticket = _loads.next();
        _pageCounter = 0;
        _shown.clear();
        _shownDates.clear();
        _more = true;
        _loading = true;
        _error.reset();
        _furtherFailure->clear();
        rebuild();
    } else {
        if (!_more || _loading || _error || _furtherFailure->holding()) co_return;
        ticket = _loads.current();
        _loadingMore = true;
        // The spinner exists only while the list itself is built; a chapter or loading view leaves
        // this pointer null.
        if (_moreSpinner) _moreSpinner->show();
    }
    // Works on members of the page, so after a wait it may be called only once `self` has been
    // checked. It runs for outdated answers too, otherwise _loadingMore would stay set and block
    // every later load.
    const auto finishMore = [&] {
        if (reset) return;
        _loadingMore = false;
        if (_moreSpinner) _moreSpinner->hide();
    };
    // This shared pointer keeps the client alive during the request, even if the page is destroyed
    // meanwhile.
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        // The offset counts memories, not pages: with _pageCounter at 2 the request starts at 2 *
        // 10 = 20.
        PhotoMemoryList answer = co_await client->photoMemories(qint64(_pageCounter) * kPageSize);
        if (!self) co_return;
        finishMore();
        if (_loads.isLatest(ticket)) {
            // A first page with no memories but with candidates moves to the pending tab. This has
            // to come before `page` and `total` are chosen, since both depend on _tab.
            if (reset && _tab == mine && answer.memories.empty() && !answer.candidates.empty()) _tab = pending;
            const std::vector<PhotoMemoryItem>& page = _tab == mine ? answer.memories : _tab == pending ? answer.candidates : answer.ignored;
            // An answer without a total counts as 0, which makes _more false below: paging ends
            // after that page.
            const qint64 total =
                (_tab == mine ? answer.totalMemories : _tab == pending ? answer.totalCandidates : answer.totalIgnored).value_or(0);
            const int from = int(_shown.size());
            // A page that adds nothing new ends paging, so a server that ignores the offset cannot grow the list.
            const int added = takeNew(page);
            // `page` refers into `answer`, so takeNew must have copied its memories before this
            // move.
            _last = std::move(answer);
            ++_pageCounter;
            // With a total of 23, paging goes on at 10 and 20 shown and stops at 23.
            _more = added > 0 && qint64(_shown.size()) < total;
            if (reset || !_scroll) {
                _loading = false;
                rebuild();
            } else {
                // Adding just the new cards, from index `from` on, leaves the scroll area and the
                // existing cards in place.
                appendCards(from);
            }
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (!self) co_return;
        finishMore();
        if (_loads.isLatest(ticket)) {
            // The memories shown stay: only a first page that fails takes their place.
            if (!reset && !_shown.empty()) {
                // While this failure is holding, both checkPaging and _load refuse a further page,
                // so scrolling does not repeat the request.
                _furtherFailure->fail(failure);
            } else {
                _error = failure;
                _loading = false;
                rebuild();
            }
        }
    }
    // Reached after success and failure alike. finishMore has cleared _loadingMore by now, so this
    // load takes the reset path; the exchange clears the flag first, so it runs once per request.
    if (std::exchange(_freshPending, false)) startLoad(true);
}

QCoro::Task<void> PhotoMemoryPage::_save(PhotoMemoryItem item) { return act(Action::save, std::move(item)); }
QCoro::Task<void> PhotoMemoryPage::_ignore(PhotoMemoryItem item) { return act(Action::ignore, std::move(item)); }
QCoro::Task<void> PhotoMemoryPage::_remove(PhotoMemoryItem item) { return act(Action::remove, std::move(item)); }
QCoro::Task<void> PhotoMemoryPage::_restore(PhotoMemoryItem item) { return act(Action::restore, std::move(item)); }

// Takes the memory by value because the card it came from can be replaced while the request runs.
// On failure the list stays as it is and a message appears.
QCoro::Task<void> PhotoMemoryPage::act(Action action, PhotoMemoryItem item) {
    QPointer<PhotoMemoryPage> self(this);
    std::shared_ptr<const ApiClient> client = _context.session->clientPtr();
    try {
        const PhotoMemoryTargetBody target{item.date};
        switch (action) {
        case Action::save: {
            // Saving sends the note along with the date; the other actions send the date alone.
            const PhotoMemorySaveBody body{item.date, item.note};
            co_await client->photoMemorySave(body);
            break;
        }
        case Action::ignore: co_await client->photoMemoryIgnore(target); break;
        case Action::remove: co_await client->photoMemoryRemove(target); break;
        case Action::restore: co_await client->photoMemoryRestore(target); break;
        }
    } catch (...) {
        const std::exception_ptr failure = std::current_exception();
        if (self) ui::NasSnack::show(this, LiveText(failure));
        co_return;
    }
    if (!self) co_return;
    // If a further page is loading, this returns at once and the fresh load follows when that page
    // is in.
    co_await _load(true);
}

// "2023-07-14" opens 2023; a date under four characters, or one whose first four are no number,
// opens the current year. The date is passed on in either case.
void PhotoMemoryPage::openMemory(const PhotoMemoryItem& item) {
    bool ok = false;
    const int year = item.date.size() >= 4 ? item.date.left(4).toInt(&ok) : 0;
    _openChapter(ok ? year : _today().year(), item.date);
}

void PhotoMemoryPage::_openChapter(int year, std::optional<QString> date) {
    _chapterYear = year;
    _chapterDate = std::move(date);
    rebuild();
}

// Starts no request: the list is built again from the memories and answer still held.
void PhotoMemoryPage::_closeChapter() {
    _chapterYear.reset();
    _chapterDate.reset();
    rebuild();
}

// An open chapter comes before the loading view, that before an error, and the list last. The
// three pointers lead into the content about to be replaced, so they are cleared first; _body sets
// them again.
void PhotoMemoryPage::rebuild() {
    _scroll = nullptr;
    _cards = nullptr;
    _moreSpinner = nullptr;
    QWidget* next = nullptr;
    if (_chapterYear) {
        next = new _ChapterTab(_context, _chapterYear, _chapterDate, [this] { _closeChapter(); }, _today);
    } else if (_loading) {
        next = new ui::NasLoading;
    } else if (_error) {
        next = new ui::NasErrorState(*_error, [this] { startLoad(true); }, nas::tr(QStringLiteral("common.retry")));
    } else {
        next = _body();
    }
    ui::replaceChild(this, _content, next);
}

// The tab decides which callbacks are set, and so which buttons the card has. Each callback holds
// its own copy of the memory, since _shown may be cleared while the card still exists.
QWidget* PhotoMemoryPage::cardOf(const PhotoMemoryItem& item) {
    MemoryCardActions actions;
    actions.open = [this, item] { openMemory(item); };
    switch (_tab) {
    case mine: actions.remove = [this, item] { runDetached(_remove(item)); }; break;
    case pending:
        actions.save = [this, item] { runDetached(_save(item)); };
        actions.ignore = [this, item] { runDetached(_ignore(item)); };
        break;
    case ignored: actions.restore = [this, item] { runDetached(_restore(item)); }; break;
    }
    return new _MemoryCard(_context, item, std::move(actions));
}

QWidget* PhotoMemoryPage::_body() {
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 12, 16, 16);
    column->setSpacing(12);

    if (_last && !_last->chapters.empty()) {
        column->addWidget(_sectionTitle(t("photo.memory.chapters"), t("photo.memory.chaptersHint")));
        auto* strip = new QWidget;
        auto* row = new QHBoxLayout(strip);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(14);
        for (const PhotoMemoryChapter& chapter : _last->chapters)
            row->addWidget(new _ChapterCard(_context, chapter, [this, year = int(chapter.year)] { _openChapter(year); }));
        row->addStretch(1);
        auto* stripScroll = new QScrollArea;
        stripScroll->setObjectName(QStringLiteral("chapterStrip"));
        ui::makeTransparentScroll(stripScroll, strip);
        stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The strip is 150 px plus the height of a horizontal scroll bar, so the bar does not cut
        // into the cards.
        stripScroll->setFixedHeight(_ChapterCard::kHeight + stripScroll->horizontalScrollBar()->sizeHint().height());
        column->addWidget(stripScroll);
    }

    auto* tabs = new QHBoxLayout;
    tabs->setSpacing(4);
    const std::pair<Tab, const char*> kTabs[] = {{mine, "photo.memory.tab.mine"}, {pending, "photo.memory.tab.pending"}, {ignored, "photo.memory.tab.ignored"}};
    for (const auto& [tab, key] : kTabs) {
        // The callback copies `tab`, because kTabs ends with this call.
        auto* button = _MemoryTab(t(key), countOf(tab), tab == _tab, [this, tab = tab] { selectTab(tab); });
        button->setObjectName(QStringLiteral("memoryTab%1").arg(int(tab)));
        tabs->addWidget(button);
    }
    tabs->addStretch(1);
    column->addLayout(tabs);

    if (_shown.empty()) {
        column->addWidget(new ui::NasEmptyState(t("photo.memory.empty"), t("photo.memory.emptyHint"), ui::NasIcon::photoLibrary));
    } else {
        auto* flowBox = new QWidget;
        flowBox->setObjectName(QStringLiteral("memoryCards"));
        _cards = new ui::NasFlowLayout(14, flowBox, 14);
        _cards->setContentsMargins(0, 0, 0, 0);
        column->addWidget(flowBox);
        // _cards must be set before this call: with a null _cards, appendCards would call rebuild
        // and come back here without end.
        appendCards(0);
    }
    _moreSpinner = photoCentred(new ui::NasSpinner);
    _moreSpinner->setObjectName(QStringLiteral("memoryMoreSpinner"));
    // A list rebuilt while a further page loads, as on a language change, shows its spinner again.
    _moreSpinner->setVisible(_loadingMore);
    column->addWidget(_moreSpinner);
    column->addStretch(1);

    _scroll = photoScroll(body);
    _scroll->setObjectName(QStringLiteral("memoryList"));
    ui::PullToRefresh::install(_scroll, [this] { startLoad(true); });
    QScrollBar* bar = _scroll->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { checkPaging(); });
    // New cards or a resize can bring the end within reach without any scrolling, so a changed
    // range is checked as well.
    connect(bar, &QScrollBar::rangeChanged, this, [this] { checkPaging(); });
    return _scroll;
}

// Without _cards the list was built empty, or is not on screen; then the whole content is rebuilt
// instead.
void PhotoMemoryPage::appendCards(int from) {
    if (!_cards) {
        rebuild();
        return;
    }
    for (int i = from; i < int(_shown.size()); ++i) _cards->addWidget(cardOf(_shown[size_t(i)]));
}

// With a maximum of 1000 the next page is asked for from 800 on. Where nothing can scroll, the
// maximum is 0 and the position always counts as near the end.
void PhotoMemoryPage::checkPaging() {
    if (!_scroll || !_more || _loadingMore || _loading || _furtherFailure->holding()) return;
    const QScrollBar* bar = _scroll->verticalScrollBar();
    if (bar->value() >= bar->maximum() - kPagingMargin) startLoad(false);
}

}  // namespace nas

#include "moc_photo_memory_page.cpp"
