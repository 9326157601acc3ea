/*
 * Runs the episode part of AiNewsPage: it reads pages of episodes, draws them as tiles with a
 * pager, and follows one episode on the server while it is generated. An answer passes from
 * _fetchPage() into `_episodes` and `_total`; then either just the changed tiles are swapped or
 * the whole part is redrawn, with the grid filled a few tiles at a time. Late results are judged
 * against shared state: the page ticket, `_page`, `_pollingId` and `_fillingGrid` say whether they
 * still count. The page can be destroyed during a request, hence the QPointer copies taken before
 * waiting.
 */
#include "core/api_session.h"
#include "core/display_labels.h"
#include "core/live_text.h"
#include "features/blog/ai_news_page.h"
#include "features/blog/blog_format.h"
#include "features/blog/blog_player.h"
#include "features/blog/blog_player_views.h"
#include "features/blog/blog_script_dialog.h"
#include "nas_core/api/client.h"
#include "nas_core/api/errors.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_spinner.h"
#include "nas_ui/feedback/nas_confirm_dialog.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/format/format_helpers.h"
#include "nas_ui/menus/nas_context_menu.h"
#include "nas_ui/paint/font_preload.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "nas_ui/surfaces/nas_card.h"
#include "nas_ui/theme/style_scope.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

namespace nas::blog {
namespace {

// Tiles built in one turn: twenty cards with their buttons held the event loop for a frame and more, six with the
// layout and paint they bring about still most of one.
constexpr int kTilesPerTurn = 3;

// The tiles' titles.
constexpr int kTitleSize = 14;
constexpr QFont::Weight kTitleWeight = QFont::DemiBold;

// True while the server has not finished with an episode. Such an episode is not offered for
// another synthesis, and the progress card counts as busy.
bool following(const QString& status) { return status == QLatin1String("pending") || status == QLatin1String("running"); }

// The play button of a tile: follows the player (pause while this episode plays), nothing else.
class TilePlayButton : public ui::NasIconButton {
public:
    // Only the id is moved out of the by-value episode, so its status can still be read in the
    // body. The button is the context of the connection, which therefore ends when the tile is
    // replaced.
    TilePlayButton(BlogPlayer& player, BlogEpisodeItem episode, std::function<void()> onPressed)
        : ui::NasIconButton(ui::NasIcon::playArrow, {.box = 40, .iconSize = 22, .radius = 20}, {}, std::move(onPressed)),
          _player(player), _id(std::move(episode.id)) {
        setEnabled(episode.status == QLatin1String("done"));
        connect(&player, &BlogPlayer::changed, this, [this] { redraw(); });
        redraw();
    }

private:
    void redraw() {
        // Other episodes' tiles get the same signal, so both conditions are needed: this episode
        // is the current one, and it is not paused.
        const bool playing = _player.isCurrent(_id) && _player.playing();
        setIcon(playing ? ui::NasIcon::pause : ui::NasIcon::playArrow);
        setToolTip(nas::tr(playing ? "blog.player.pause" : "blog.player.play"));
    }
    BlogPlayer& _player;
    QString _id;
};

}  // namespace

int AiNewsPage::_totalItems() const {
    qint64 sum = 0;
    // The sum runs in 64 bits and is narrowed only once, at the end.
    for (const qint64 n : _counts) sum += n;
    return int(sum);
}

// Returns false only when the newest request failed. An answer overtaken by a later request, or
// arriving after the page is gone, is dropped and counts as true, so the caller does not undo
// anything on its account.
QCoro::Task<bool> AiNewsPage::_fetchPage(int page) {
    QPointer<AiNewsPage> self(this);
    const auto ticket = _pages.next();
    const auto client = _session.clientPtr();
    try {
        // The server is asked by episode offset, not by page number; the product is formed in 64
        // bits.
        const BlogEpisodeListResponse list = co_await client->blogEpisodes(qint64(page) * kEpisodesPerPage);
        // `self` is tested first, because the ticket check already reads a member of the page.
        if (!self || !_pages.isLatest(ticket)) co_return true;
        std::vector<BlogEpisodeItem> before = std::exchange(_episodes, list.items);
        // Stores the new total and compares it with the old one. The header and the pager show the
        // total, so a changed one needs the full redraw, and swapping tiles is then not even
        // tried.
        const bool sameTotal = std::exchange(_total, list.total) == list.total;
        if (!sameTotal || !_replaceChangedTiles(before)) redraw(episodesPart);
    } catch (...) {
        // The episodes shown stay; the snack says they could not be read again.
        const std::exception_ptr failure = std::current_exception();
        if (!self || !_pages.isLatest(ticket)) co_return true;
        ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("common.loadFailed"), failure), true);
        co_return false;
    }
    co_return true;
}

// Swaps only the tiles whose episode differs and returns false when the caller has to redraw
// instead. If three episodes come back with the same ids in the same order and only the second has
// changed its status, one tile is built and the other two stay.
bool AiNewsPage::_replaceChangedTiles(const std::vector<BlogEpisodeItem>& before) {
    QWidget* grid = _episodeGridView;
    // While the grid is being filled, its later tiles still come from the older list, so swapping
    // now would leave them outdated.
    if (!grid || _fillingGrid || before.size() != _episodes.size() || _episodes.empty()) return false;
    const auto sameId = [](const BlogEpisodeItem& a, const BlogEpisodeItem& b) { return a.id == b.id; };
    if (!std::equal(before.begin(), before.end(), _episodes.begin(), sameId)) return false;
    auto* layout = static_cast<QGridLayout*>(grid->layout());
    for (std::size_t i = 0; i < _episodes.size(); ++i) {
        if (before[i] == _episodes[i]) continue;
        // Tiles are found by the object name that _episodeTile() gives the card, so the two names
        // have to stay alike.
        QWidget* old = grid->findChild<QWidget*>(QStringLiteral("blogTile_") + _episodes[i].id, Qt::FindDirectChildrenOnly);
        // Some tiles may have been swapped by now; that does no harm, as false leads to a redraw
        // of the whole part.
        if (!old) return false;
        QWidget* tile = _episodeTile(_episodes[i]);
        // replaceWidget() hands back the layout item of the old tile, which the caller has to
        // delete. The old widget is not deleted with it and is discarded separately.
        delete layout->replaceWidget(old, tile);
        ui::discardWidget(old);
        tile->show();
    }
    return true;
}

// Turns to a page, counted from 0. There is no upper check here: the pager disables its next
// button on the last page.
QCoro::Task<void> AiNewsPage::_goPage(int page) {
    if (page < 0 || page == _page) co_return;
    QPointer<AiNewsPage> self(this);
    // The new number is set and drawn before the request, so the pager reacts at once; the
    // previous number is kept in case the read fails.
    const int before = std::exchange(_page, page);
    redraw(episodesPart);
    const bool loaded = co_await _fetchPage(page);
    // Comparing `_page` again catches a further page turn made during the wait. If page 1 was
    // asked for and then page 2, the end of the first request neither scrolls nor turns back.
    if (self && loaded && _page == page) _scrollToEpisodes();
    // A page that could not be read: the pager goes back to the page whose episodes are still shown.
    if (!self || loaded || _page != page) co_return;
    _page = before;
    redraw(episodesPart);
}

void AiNewsPage::_scrollToEpisodes() {
    // A page turned at the list's foot is read from its first episode: the list's heading comes into view when it
    // was scrolled past.
    if (!_scroll || !_scroll->widget()) return;
    // The episodes may just have been redrawn; without running the layout now, the header's
    // position below could be out of date.
    if (QLayout* layout = _scroll->widget()->layout()) layout->activate();
    QWidget* header = nullptr;
    // More than one header can be found, so hidden ones are skipped and the last of the others is
    // taken.
    for (QWidget* candidate : _scroll->widget()->findChildren<QWidget*>(QStringLiteral("blogEpisodesHeader")))
        if (!candidate->isHidden() && candidate->parentWidget()) header = candidate;
    if (!header) return;
    QScrollBar* bar = _scroll->verticalScrollBar();
    const int top = header->mapTo(_scroll->widget(), QPoint()).y();
    // Moves up only: with the header at 400, a position of 900 becomes 400, while a position of
    // 100 stays.
    if (bar->value() > top) bar->setValue(top);
}

// `_pollingId` has to be set before the first tick, because _pollOnce() ends the polling when
// there is none.
void AiNewsPage::_startPolling() {
    restartPoll(_pollTimer, _timing.statusPoll, [this]() -> QCoro::Task<void> { return _pollOnce(); });
}

// One tick of the polling: asks for the status of the followed episode and redraws the progress
// card. The id is copied before the wait so that the answer can be matched to what is followed
// afterwards.
QCoro::Task<void> AiNewsPage::_pollOnce() {
    if (!_pollingId) {
        delete _pollTimer.data();
        co_return;
    }
    QPointer<AiNewsPage> self(this);
    const QString id = *_pollingId;
    const auto client = _session.clientPtr();
    BlogStatusResponse status;
    try {
        status = co_await client->blogStatus(id);
    } catch (...) {
        co_return;  // the next tick asks again
    }
    // Another episode may have been followed since the question was sent; its progress must not be
    // overwritten with this answer.
    if (!self || _pollingId != id) co_return;
    _pollStatus = status;
    // The timer and the id are cleared before the reload is awaited, so that no tick falls into
    // that wait. The status itself is kept, because _progressCard() takes the text of a failure
    // from it.
    if (status.status == QLatin1String("done") || status.status == QLatin1String("failed")) {
        _pollTimer->deleteLater();
        _pollTimer = nullptr;
        _pollingId.reset();
        redraw(progress);
        co_await _reloadEpisodes();
        co_return;
    }
    redraw(progress);
}

// `page` counts from 0 and is shown from 1: page 0 of 3 reads "1 / 3". Without episodes there is
// no subtitle line, and a total of 0 is left out of it.
QWidget* AiNewsPage::_episodesHeader(int page, int pages) {
    std::optional<QString> subtitle;
    if (!_episodes.empty()) {
        QStringList parts;
        if (_total > 0) parts << countedText(QStringLiteral("blog.episodes.total"), _total);
        parts << nas::tr("blog.episodes.newest") << nas::tr("blog.episodes.perPage", {{"count", kEpisodesPerPage}});
        if (pages > 1) parts << QStringLiteral("%1 / %2").arg(page + 1).arg(pages);
        subtitle = parts.join(QStringLiteral(" · "));
    }
    // The kit's section header is drawn for dark panels; this one follows the theme.
    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("blogEpisodesHeader"));
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(ui::makeLabel(nas::tr("blog.episodes.title"), 16, QFont::DemiBold, ui::NasTextColor::onSurface()));
    if (subtitle) {
        ui::NasElidedLabel* line = ui::makeLabel(*subtitle, 12, QFont::Normal, ui::NasTextColor::secondary());
        line->setWrapping(true);
        column->addWidget(line);
    }
    return header;
}

QWidget* AiNewsPage::_episodeGrid(const std::vector<BlogEpisodeItem>& episodes, int columns) {
    auto* grid = new QWidget;
    grid->setObjectName(QStringLiteral("blogEpisodeGrid"));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setHorizontalSpacing(16);
    layout->setVerticalSpacing(8);
    for (int c = 0; c < columns; ++c) layout->setColumnStretch(c, 1);
    // Naming this grid as the one being filled also stops an earlier grid, whose next batch finds
    // itself no longer named.
    _fillingGrid = grid;
    _episodeGridView = grid;
    // The batches share their own copy of the list, so `_episodes` may be replaced between two of
    // them. The first batch is added before this method returns.
    _addEpisodeTiles(grid, std::make_shared<const std::vector<BlogEpisodeItem>>(episodes), columns, 0);
    return grid;
}

// Adds one batch of tiles from index `from` and schedules the next. With three per turn, eight
// episodes are added as 0 to 2, 3 to 5, and 6 to 7. `columns` has to be at least 1 once there are
// episodes, as it is a divisor.
void AiNewsPage::_addEpisodeTiles(QPointer<QWidget> grid, std::shared_ptr<const std::vector<BlogEpisodeItem>> episodes, int columns, int from) {
    // Ends the chain when the grid was deleted or another one has taken its place.
    if (!grid || grid != _fillingGrid) return;
    auto* layout = static_cast<QGridLayout*>(grid->layout());
    const int count = int(episodes->size());
    const int end = std::min(count, from + kTilesPerTurn);
    for (int i = from; i < end; ++i) {
        QWidget* tile = _episodeTile((*episodes)[std::size_t(i)]);
        // Row by row from the left: with three columns, episode 4 goes to row 1, column 1.
        layout->addWidget(tile, i / columns, i % columns);
        tile->show();  // in this frame, not on the next turn
    }
    if (end < count) {
        _afterPaint([this, grid, episodes, columns, end] { _addEpisodeTiles(grid, episodes, columns, end); });
        return;
    }
    // Reached after the last batch, and at once for an empty list. From here on tiles may be
    // swapped singly, and a step waiting for the tiles can go ahead.
    _fillingGrid = nullptr;
    _runAfterTilesIfDone();
}

// Runs `step` once after a short delay, giving the event loop a turn to paint. The timer belongs
// to the page and is destroyed with it, so a pending step never runs on a page that is gone.
void AiNewsPage::_afterPaint(std::function<void()> step) {
    auto* timer = new QTimer(this);
    timer->setSingleShot(true);
    connect(timer, &QTimer::timeout, this, [timer, step = std::move(step)] {
        // The timer is still emitting and its connection owns `step`, so it is only marked for
        // deletion; it goes once control is back in the event loop.
        timer->deleteLater();
        step();
    });
    timer->start(kAfterPaint);
}

// Runs `next` when the grid is complete, or soon if none is being filled. There is one place for a
// waiting step, so a second call before then replaces the first.
void AiNewsPage::_afterEpisodeTiles(std::function<void()> next) {
    _afterTiles = std::move(next);
    _runAfterTilesIfDone();
}

void AiNewsPage::_runAfterTilesIfDone() {
    // The step is taken out of its place before it is scheduled, so it runs once although this is
    // called both when the tiles finish and when a step is registered.
    if (!_fillingGrid && _afterTiles) _afterPaint(std::exchange(_afterTiles, {}));
}

void AiNewsPage::_preloadTileFonts() {
    QStringList titles;
    for (const BlogEpisodeItem& e : _episodes) titles << e.title;
    // Size and weight are the constants _episodeTile() uses for its titles; a different font here
    // would prepare the wrong one.
    ui::preloadFont(ui::fontIn(this, kTitleSize, kTitleWeight), titles);
}

// Builds the card of one episode without a parent; the caller puts it into the grid. Its buttons
// hold their own copy of the episode and so outlive a replaced `_episodes`, but they also keep the
// status of the time they were built. That is why a changed episode needs a new tile.
QWidget* AiNewsPage::_episodeTile(const BlogEpisodeItem& e) {
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* play = new TilePlayButton(_player, e, [this, e] {
        // The episode the player already holds is paused or resumed. Another one is started
        // together with the list as it is at the moment of the press.
        if (_player.isCurrent(e.id)) runDetached(_player.toggle());
        else runDetached(_player.play(e, _episodes));
    });
    play->setObjectName(QStringLiteral("blogTilePlay"));
    row->addWidget(play, 0, Qt::AlignVCenter);
    row->addSpacing(16);
    auto* text = new QVBoxLayout;
    text->setSpacing(2);
    auto* title = ui::makeLabel(e.title, kTitleSize, kTitleWeight, ui::NasTextColor::onSurface());
    title->setObjectName(QStringLiteral("blogTileTitle"));
    text->addWidget(title);
    QStringList facts{ui::formatDateTimeSec(e.createdAt)};
    if (e.status == QLatin1String("done")) {
        // The length arrives in seconds and is rounded to whole milliseconds: 12.5 becomes 12500.
        facts << ui::formatDurationMs(std::llround(e.durationSec * 1000)) << ui::formatBytes(e.sizeBytes);
    } else {
        facts << nas::tr(statusLabelKey(e.status));
    }
    facts << countedText(QStringLiteral("blog.episodes.items"), e.itemCount);
    auto* factLine = ui::makeLabel(facts.join(QStringLiteral(" · ")), 12, QFont::Normal, ui::NasTextColor::secondary());
    factLine->setObjectName(QStringLiteral("blogTileFacts"));
    factLine->setWrapping(true);  // a narrow window shows the facts on two lines rather than cut
    text->addWidget(factLine);
    if (e.status == QLatin1String("failed") && e.error && !e.error->isEmpty()) {
        // The server's reason for the failure, marked as its words.
        auto* error = ui::makeLabel(serverSaid(*e.error), 12, QFont::Normal, ui::NasTextColor::danger());
        error->setWrapping(true);
        // Room for two lines and 2 pixels more, for example 32 with a line spacing of 15, so that
        // a long reason cannot stretch the tile.
        error->setMaximumHeight(error->fontMetrics().lineSpacing() * 2 + 2);
        text->addWidget(error);
    }
    row->addLayout(text, 1);
    auto* script = new ui::NasIconButton(ui::NasIcon::document, {}, nas::tr("blog.episodes.script"), [this, e] { runDetached(_openScript(e)); });
    script->setObjectName(QStringLiteral("blogTileScript"));
    row->addWidget(script);
    // A narrow page puts the actions into one menu, a wide one shows buttons. Queueing is offered
    // only in the menu; synthesizing again is left out of both while the server is still at work
    // on the episode.
    if (_narrow) {
        auto* more = new ui::NasIconButton(ui::NasIcon::moreVert, {}, nas::tr("common.more"), {});
        more->setObjectName(QStringLiteral("blogTileMore"));
        // The handler is set afterwards because it needs the button itself, as the menu's owner
        // and for its position.
        more->setOnPressed([this, e, more] {
            std::vector<ui::NasMenuEntry> entries;
            if (e.status == QLatin1String("done")) {
                entries.push_back({nas::tr("blog.queue.enqueue"), ui::NasIcon::playlistAdd, [this, e] { runDetached(_enqueue(e, false)); }});
                entries.push_back({nas::tr("blog.queue.playNext"), ui::NasIcon::playArrow, [this, e] { runDetached(_enqueue(e, true)); }});
            }
            if (!following(e.status))
                entries.push_back({nas::tr("blog.episodes.resynth"), ui::NasIcon::refresh, [this, e] { runDetached(_resynthEpisode(e)); }});
            entries.push_back({nas::tr("blog.episodes.delete"), ui::NasIcon::deleteIcon, [this, e] { runDetached(_removeEpisode(e)); }, true});
            // Anchored under its button (a sheet in the window's middle stood far from the tile it acts on).
            auto* menu = new ui::NasMenuPopup(entries, more);
            menu->setObjectName(QStringLiteral("blogTileMenu"));
            menu->popupAt(more->mapToGlobal(QPoint(0, more->height())));
        });
        row->addWidget(more);
    } else {
        if (!following(e.status)) {
            auto* resynth = new ui::NasIconButton(ui::NasIcon::refresh, {}, nas::tr("blog.episodes.resynth"), [this, e] { runDetached(_resynthEpisode(e)); });
            resynth->setObjectName(QStringLiteral("blogTileResynth"));
            row->addWidget(resynth);
        }
        auto* remove = new ui::NasIconButton(ui::NasIcon::deleteIcon, {}, nas::tr("blog.episodes.delete"), [this, e] { runDetached(_removeEpisode(e)); });
        remove->setObjectName(QStringLiteral("blogTileDelete"));
        row->addWidget(remove);
    }
    auto* card = new ui::NasCard(inner, {}, {16, 8, 16, 8});
    // _replaceChangedTiles() looks the card up by this name.
    card->setObjectName(QStringLiteral("blogTile_") + e.id);
    return card;
}

// Builds the row for turning pages; `page` counts from 0. The compact form has just the two
// arrows' buttons around "page / pages", the full one adds numbered pages and the range of
// episodes shown.
QWidget* AiNewsPage::_pager(bool compact, int page, int pages) {
    auto* pager = new QWidget;
    pager->setObjectName(QStringLiteral("blogPager"));
    auto* row = new QHBoxLayout(pager);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto small = [](ui::NasButton* b) {
        QFont f = b->font();
        f.setPixelSize(12);
        b->setFont(f);
        return b;
    };
    auto* prev = small(new ui::NasButton(nas::tr("blog.episodes.prev"), ui::NasButton::Variant::outlined, [this, page] { runDetached(_goPage(page - 1)); }));
    prev->setObjectName(QStringLiteral("blogPagerPrev"));
    prev->setEnabled(page > 0);
    auto* next = small(new ui::NasButton(nas::tr("blog.episodes.next"), ui::NasButton::Variant::outlined, [this, page] { runDetached(_goPage(page + 1)); }));
    next->setObjectName(QStringLiteral("blogPagerNext"));
    next->setEnabled(page < pages - 1);
    row->addWidget(prev);
    if (compact) {
        row->addStretch(1);
        auto* where = ui::makeLabel(QStringLiteral("%1 / %2").arg(page + 1).arg(pages), 12, QFont::Normal, ui::NasTextColor::secondary());
        where->setObjectName(QStringLiteral("blogPagerWhere"));
        row->addWidget(where);
        row->addStretch(1);
        row->addWidget(next);
        return pager;
    }
    row->addSpacing(4);
    // The window mixes page indexes with kPageGap, which stands for left-out pages and has to be
    // tested before the entry is used as a number.
    for (const int entry : pageWindow(pages, page)) {
        if (entry == kPageGap) {
            auto* gap = ui::makeLabel(QStringLiteral("…"), 12, QFont::Normal, ui::NasTextColor::onSurface());
            gap->setContentsMargins(4, 0, 4, 0);
            row->addWidget(gap);
        } else if (entry == page) {
            // The page on show: a filled page button (the scheme's own colours, drawn by the kit) that goes nowhere.
            auto* current = small(new ui::NasButton(QString::number(entry + 1), ui::NasButton::Variant::filled));
            current->setObjectName(QStringLiteral("blogPagerCurrent"));
            current->setFocusPolicy(Qt::NoFocus);
            row->addWidget(current);
        } else {
            auto* button = small(new ui::NasButton(QString::number(entry + 1), ui::NasButton::Variant::outlined,
                                                   [this, entry] { runDetached(_goPage(entry)); }));
            button->setObjectName(QStringLiteral("blogPagerPage%1").arg(entry));
            row->addWidget(button);
        }
        row->addSpacing(4);
    }
    row->addSpacing(4);
    row->addWidget(next);
    row->addStretch(1);
    // The range counts from 1 and its end is capped by the total. If a page held 10 episodes, page
    // 2 of 25 episodes would read from 21 to 25, not to 30.
    auto* range = ui::makeLabel(nas::tr("blog.episodes.range", {{"from", qint64(page) * kEpisodesPerPage + 1},
                                                          {"to", std::min<qint64>(_total, qint64(page) * kEpisodesPerPage + kEpisodesPerPage)},
                                                          {"total", _total}}),
                                12, QFont::Normal, ui::NasTextColor::secondary());
    range->setObjectName(QStringLiteral("blogPagerRange"));
    row->addWidget(range);
    return pager;
}

QWidget* AiNewsPage::_progressCard() {
    auto* inner = new QWidget;
    auto* column = new QVBoxLayout(inner);
    column->setContentsMargins(0, 0, 0, 0);
    // No status yet means that following has just begun and the first answer is still due, so it
    // counts as busy.
    const bool busy = !_pollStatus || following(_pollStatus->status);
    auto* row = new QHBoxLayout;
    if (busy) {
        row->addWidget(new ui::NasSpinner(16, 2));
        row->addSpacing(8);
    }
    QString message;
    bool failed = false;
    // The order of the cases matters: a failure is reported even if no parts were counted.
    // Otherwise, a missing status or zero parts means the server is still preparing.
    if (_pollStatus && _pollStatus->status == QLatin1String("failed")) {
        message = nas::tr("blog.generate.failed", {{"error", _pollStatus->error.value_or(QString())}});
        failed = true;
    } else if (!_pollStatus || _pollStatus->parts <= 0) {
        message = nas::tr("blog.generate.preparing");
    } else {
        message = nas::tr("blog.generate.running", {{"done", _pollStatus->doneParts}, {"total", _pollStatus->parts}});
    }
    auto* text = ui::makeLabel(message, 14, QFont::Normal, failed ? ui::NasTextColor::danger() : ui::NasTextColor::onSurface());
    text->setObjectName(QStringLiteral("blogProgressText"));
    row->addWidget(text, 1);
    column->addLayout(row);
    // The test for parts also guards the division below; 3 of 12 parts fill the bar to 0.25.
    if (busy && _pollStatus && _pollStatus->parts > 0) {
        column->addSpacing(8);
        auto* bar = new BlogThinBar(double(_pollStatus->doneParts) / double(_pollStatus->parts), 4);
        bar->setObjectName(QStringLiteral("blogProgressBar"));
        column->addWidget(bar);
    }
    auto* card = new ui::NasCard(inner);
    card->setObjectName(QStringLiteral("blogProgressCard"));
    return card;
}

QWidget* AiNewsPage::_banner(const QString& text) {
    auto* inner = new QWidget;
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(0, 0, 0, 0);
    // Serves as a picture only: it gets neither a tooltip nor an action.
    auto* icon = new ui::NasIconButton(ui::NasIcon::warning, {.box = 24, .iconSize = 20, .iconColor = QColor(0xF5, 0x9E, 0x0B)}, {}, {});
    row->addWidget(icon);
    row->addSpacing(8);
    auto* label = ui::makeLabel(text, 14, QFont::Normal, ui::NasTextColor::onSurface());
    label->setWrapping(true);
    row->addWidget(label, 1);
    auto* card = new ui::NasCard(inner);
    card->setObjectName(QStringLiteral("blogBanner"));
    return card;
}

// The episode is taken by value, as in the coroutines below: the tile that started the action may
// be replaced while it is still waiting.
QCoro::Task<void> AiNewsPage::_enqueue(BlogEpisodeItem e, bool next) {
    QPointer<AiNewsPage> self(this);
    if (next) co_await _player.enqueueNext(e);
    else co_await _player.enqueue(e);
    if (self) ui::NasSnack::show(this, ui::translated("blog.queue.added"));
}

// Asks the server to synthesize the episode again, then follows it like a fresh one. Client and id
// are held locally, so the request does not depend on the page surviving the wait for the player
// to stop.
QCoro::Task<void> AiNewsPage::_resynthEpisode(BlogEpisodeItem e) {
    QPointer<AiNewsPage> self(this);
    const auto client = _session.clientPtr();
    try {
        if (_player.isCurrent(e.id)) co_await _player.stop();
        const BlogResynthBody body{.id = e.id};
        co_await client->blogResynth(body);
        if (!self) co_return;
        _pollingId = e.id;
        // The status of an earlier run is cleared before drawing; otherwise the card would show
        // its result until the first poll answers.
        _pollStatus.reset();
        redraw(progress);
        // Polling starts before the reload is awaited, so a slow list does not delay the progress.
        _startPolling();
        co_await _reloadEpisodes();
        if (self) ui::NasSnack::show(this, ui::translated("blog.generate.started"));
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("blog.loadFailed"), std::current_exception()), true);
    }
}

QCoro::Task<void> AiNewsPage::_removeEpisode(BlogEpisodeItem e) {
    QPointer<AiNewsPage> self(this);
    ui::NasConfirmDialog::Texts texts{nas::tr("blog.episodes.delete"), nas::tr("blog.episodes.deleteConfirm"), nas::tr("blog.episodes.delete"),
                                      nas::tr("common.cancel")};
    const bool confirmed = co_await ui::NasConfirmDialog::show(this, std::move(texts));
    // Ends here when the user declines, and also when the page went away while the question was
    // open.
    if (!confirmed || !self) co_return;
    const auto client = _session.clientPtr();
    // If the removal throws, neither the queue nor the list is touched, though playback of this
    // episode may already have been stopped.
    try {
        if (_player.isCurrent(e.id)) co_await _player.stop();
        const BlogRemoveBody body{.id = e.id};
        co_await client->blogRemove(body);
        // A deleted episode never plays from the queue again.
        _player.forget(e.id);
        if (!self) co_return;
        co_await _reloadEpisodes();
    } catch (...) {
        if (self) ui::NasSnack::show(this, LiveText::withFailure(QStringLiteral("blog.loadFailed"), std::current_exception()), true);
    }
}

// The parameter is the coroutine's own copy, so the episode stays available until the dialog's
// task has ended, even if the list is reloaded meanwhile.
QCoro::Task<void> AiNewsPage::_openScript(BlogEpisodeItem e) { co_await showBlogScriptDialog(this, _session, e); }

}  // namespace nas::blog
