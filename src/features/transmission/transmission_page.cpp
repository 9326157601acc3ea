/*
 * Shows the torrent list and lets the user pause, resume or remove torrents singly or as a batch.
 * `load` fetches a listing, `apply` stores it and prunes the selection, and a deferred rebuild
 * then replaces the widgets from that stored state. Actions go through `runAction`, which sends
 * the request and reads the list again instead of altering it locally. Coroutines that touch the
 * page after a wait hold a QPointer and check it first, since the page may be gone by then. When
 * listings overlap, tickets let the latest one win.
 */
#include "core/display_labels.h"
#include "features/transmission/transmission_page.h"

#include "core/api_session.h"
#include "core/platform/native_dialogs.h"
#include "features/transmission/torrent_addresses.h"
#include "features/transmission/torrent_dialogs.h"
#include "features/transmission/torrent_row.h"
#include "nas_core/api/client.h"
#include "nas_core/api/errors.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/controls/pull_to_refresh.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/paint/text_label.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/mobile_frame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <qcoro/qcorotimer.h>

namespace nas {
namespace {

using namespace std::chrono_literals;

using nas::t;

// The strip in the primary container colour that holds the selection's count and actions.
class BatchStrip : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QColor fill = ui::nasTheme(this).colors.primary;
        fill.setAlphaF(0.16);
        QPainter(this).fillRect(rect(), fill);
    }
};

// Only a removal carries `deleteLocalData`; for pause and resume the argument is ignored.
Json actionBody(const QStringList& hashes, const QString& action, bool deleteLocalData) {
    Json list = Json::array();
    for (const QString& h : hashes) list.push_back(jsonOf(h));
    Json body = Json::object();
    body["hashes"] = list;
    body["action"] = jsonOf(action);
    if (action == QLatin1String("remove")) body["deleteLocalData"] = deleteLocalData;
    return body;
}

// Rethrowing is how the type behind an exception_ptr is found out. The pointer must not be null,
// as rethrowing a null one is undefined.
bool isTimeout(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const TransportError& e) {
        // A call cut off before its answer counts as one that ran out of time.
        return e.isTimeout() || e.kind() == TransportError::Kind::BrokenStream;
    } catch (...) {
        return false;
    }
}

// What the snack says after a failed action: time-outs and aborted calls get one plain text.
QString actionFailureText(const QString& failure, bool timedOut) {
    if (timedOut || failure.contains(QLatin1String("aborted")) || failure.contains(QLatin1String("timeout")))
        return t("transmission.actionTimeout");
    return failure;
}

ui::NasIconButton* barButton(ui::NasIcon icon, const char* tooltipKey, const QString& name, std::function<void()> onPressed) {
    auto* button = new ui::NasIconButton(icon, {.box = 34, .iconSize = 20, .radius = 10}, t(tooltipKey), std::move(onPressed));
    button->setObjectName(name);
    return button;
}

}  // namespace

TransmissionPage::TransmissionPage(ApiSession& session, std::chrono::milliseconds refreshInterval, ui::NasImageLoader* posters,
                                   QWidget* parent)
    : QWidget(parent), _session(session), _posters(posters) {
    setObjectName(QStringLiteral("transmissionPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The first build gives the page its widgets before any answer is there; the refresh then runs
    // detached and rebuilds when it has news.
    rebuild();
    refresh();
    // Every text in the new language; the selection and the list's place stay.
    ui::onLanguageChange(this, [this] {
        // The label is stored already translated, so it has to be derived again from the server's
        // message before the rebuild.
        _modeLabel = torrentModeLabel(_listing.message);
        rebuild();
    });
    // Quiet listings only while the page is shown, and one at once whenever it is shown again.
    auto* poll = new ui::NasPollTimer(this, refreshInterval, [this] { return tick(); });
    poll->setPollWhenShownAgain(true);
}

void TransmissionPage::refresh() { runDetached(load(false)); }

QCoro::Task<void> TransmissionPage::tick() {
    // A tick while a listing is under way waits for the next one: on a slow server, listings that overtake each
    // other would drop every answer.
    if (_listingsInFlight > 0) co_return;
    co_await load(true);
}

// Fetches one listing and stores the result if no later one has started. A silent load leaves the
// loading flag and the last error alone while it runs, so polling does not make the page flicker;
// a loud one sets them at once.
QCoro::Task<void> TransmissionPage::load(bool silent) {
    QPointer<TransmissionPage> self(this);
    const ui::LatestAnswerGuard::Ticket listing = _listings.next();
    ++_listingsInFlight;
    if (!silent) {
        _loading = true;
        _error.reset();
        scheduleRebuild();
    }
    // The shared pointer lives in the coroutine's frame and keeps this client alive during the
    // wait, even if the session is given another.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    std::optional<TorrentListing> listed;
    std::exception_ptr failure;
    try {
        listed = TorrentListing::fromAnswer(co_await client->ptTorrents());
    } catch (...) {
        failure = std::current_exception();
    }
    // From here on members are touched, so a destroyed page has to end the coroutine first.
    if (!self) co_return;
    // Counted down before the check for the latest listing: an overtaken one that returned without
    // this would leave the count above 0, and `tick` would never load again.
    --_listingsInFlight;
    // A listing started after this one (a refresh, an action's re-read) has the last word.
    if (!_listings.isLatest(listing)) co_return;
    if (listed) co_return apply(std::move(*listed));
    // The previous listing is kept, and `buildContent` shows the error only when that listing has
    // no torrents. A failed poll therefore leaves a filled list on screen.
    _error = failure;
    _loading = false;
    scheduleRebuild();
}

// Takes over a fresh listing. The selection is pruned before the rebuild is scheduled, so the
// batch bar's count matches the rows; if the last selected torrent has vanished, the bar goes too.
void TransmissionPage::apply(TorrentListing listing) {
    _listing = std::move(listing);
    // Only torrents the user can see stay selected, so that a batch action never reaches a hidden one.
    QSet<QString> shown;
    for (const TorrentItem& item : _listing.torrents)
        if (torrentSectionOf(item.status)) shown.insert(item.hash);
    _selection.removeIf([&](const QString& h) { return !shown.contains(h); });
    _modeLabel = torrentModeLabel(_listing.message);
    _error.reset();
    _loading = false;
    scheduleRebuild();
    syncCompleted();
}

// Tells the server once when torrents have newly finished. With `_completed` at {a} and a listing
// that gives {a, b}, b is new and the call goes out; the next listing with {a, b} sends nothing.
void TransmissionPage::syncCompleted() {
    const QSet<QString> done = completedTorrentHashes(_listing.torrents);
    const bool newlyDone = !(done - _completed).isEmpty();
    // Replaced, not merged: a torrent that leaves the finished set and comes back later counts as
    // new again.
    _completed = done;
    if (!newlyDone) return;
    // The answer and any failure are of no interest here.
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    // The client is passed as a parameter, not captured: parameters are moved into the coroutine's
    // frame, while captures would die with this temporary lambda at its first suspension.
    runDetached([](std::shared_ptr<const ApiClient> c) -> QCoro::Task<void> { co_await c->ptDownloadSyncStatus(); }(client));
}

void TransmissionPage::toggleSelected(const QString& hash) {
    // `removeOne` reports whether the hash was there, so one call both looks it up and deselects
    // it.
    if (!_selection.removeOne(hash)) _selection.push_back(hash);
    scheduleRebuild();
}

void TransmissionPage::selectAll() {
    _selection.clear();
    // Follows the same section rule as the list, so torrents without a row are not selected. The
    // selection ends up in the server's order, with a repeated hash taken once.
    for (const TorrentItem& item : _listing.torrents)
        if (!item.hash.isEmpty() && torrentSectionOf(item.status) && !_selection.contains(item.hash)) _selection.push_back(item.hash);
    scheduleRebuild();
}

void TransmissionPage::clearSelection() {
    _selection.clear();
    scheduleRebuild();
}

// Sends one action for the given hashes and reads the list again, whatever came of it. The
// arguments are taken by value because the coroutine outlives the caller's expression, and because
// `_selection` may change while the request is under way.
QCoro::Task<void> TransmissionPage::runAction(QStringList hashes, QString action, bool deleteLocalData) {
    if (hashes.isEmpty()) co_return;
    QPointer<TransmissionPage> self(this);
    std::shared_ptr<const ApiClient> client = _session.clientPtr();
    const Json body = actionBody(hashes, action, deleteLocalData);
    QPointer<TorrentRemovalProgress> progress;
    if (action == QLatin1String("remove")) {
        progress = TorrentRemovalProgress::open(this);
        co_await QCoro::sleepFor(60ms);  // so that it is on screen before it can be closed
    }
    // An empty text stands for success from here on, so each way of failing has to fill it.
    QString failure;
    bool timedOut = false;
    try {
        const Json answer = co_await client->ptTorrentAction(body);
        // A refusal without words is a failure too; the server's words are told as its.
        if (!lenient::isTrue(answer, "ok")) {
            const QString message = lenient::textOr(answer, "message", QString()).trimmed();
            failure = message.isEmpty() ? nas::tr(QStringLiteral("error.serverDeclined")) : serverSaid(message);
        }
    } catch (...) {
        failure = errorMessageOf(std::current_exception());
        timedOut = isTimeout(std::current_exception());
    }
    // Done before the check on the page, because the progress lies over the window and would stay
    // there if the page had gone in the meantime.
    TorrentRemovalProgress::dismiss(progress);
    if (!self) co_return;
    if (failure.isEmpty()) {
        // Clears the whole selection, also after an action started from a single row's button.
        // After a failure it stays, so the user can try again.
        clearSelection();
    } else {
        ui::NasSnack::show(this, [failure, timedOut] { return t("transmission.actionFailed") + QStringLiteral(": ") + actionFailureText(failure, timedOut); }, true);
    }
    // Started even while another listing is under way: that one may predate the action, and the
    // newer ticket makes its answer be dropped.
    co_await load(true);
}

// Asks first and then hands over to `runAction`. Titles follow the order of the listing, not that
// of the selection, and a torrent without a title is named by its hash.
QCoro::Task<void> TransmissionPage::confirmRemove(QStringList hashes) {
    if (hashes.isEmpty()) co_return;
    QPointer<TransmissionPage> self(this);
    QStringList titles;
    for (const TorrentItem& torrent : torrents())
        if (hashes.contains(torrent.hash)) titles << (torrent.title.isEmpty() ? torrent.hash : torrent.title);
    const std::optional<bool> deleteData = co_await askTorrentRemoval(this, titles);
    // The test is for a missing answer, not for false: false means remove the torrents but keep
    // their data, and goes on.
    if (!self || !deleteData) co_return;
    co_await runAction(hashes, QStringLiteral("remove"), *deleteData);
}

std::optional<QUrl> TransmissionPage::webUiUrl() const {
    return torrentWebUiUrl(_session.baseUrl(), _listing.webPath, _listing.webTicket);
}

// Three things can stop the opening, each with its own message: the server reports no web
// interface as ready, no address comes out of the listing, or the system does not open it. The
// last is told only while the page is visible.
void TransmissionPage::openWebUi() {
    if (!_listing.webReady) {
        ui::NasSnack::show(this, ui::translated("transmission.webUiMissing"));
        return;
    }
    const std::optional<QUrl> url = webUiUrl();
    if (!url) {
        ui::NasSnack::show(this, ui::translated("transmission.webUiRefused"));
        return;
    }
    if (!nativeDialogs().openUrl(*url) && isVisible()) ui::NasSnack::show(this, ui::translated("transmission.openFailed"));
}

// Several calls before the event loop runs again lead to one rebuild, as when `runAction` clears
// the selection and `load` stores an answer soon after.
void TransmissionPage::scheduleRebuild() {
    if (_rebuildPending) return;
    _rebuildPending = true;
    // Deferred: a button press may come from a widget that the rebuild replaces.
    QTimer::singleShot(0, this, [this] {
        // Reset before the rebuild, so that a request made during it schedules another instead of
        // being swallowed.
        _rebuildPending = false;
        rebuild();
    });
}

void TransmissionPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Rebuilds when the width crosses between compact and wide, not on every resize step.
    if (isCompactWidth(this) != _builtCompact) scheduleRebuild();
}

// Swaps the widget of one slot in the page's column. `slot` has to be the member itself, not a
// copy: it is assigned here, and its address tells whether it is the content, which alone gets the
// stretch. A null `next` leaves the slot empty.
void TransmissionPage::replaceSlot(QWidget*& slot, QWidget* next, int index) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (slot) {
        column->removeWidget(slot);
        // Out of the page at once (the kept scroll place goes to the new list, not to this one), deleted later.
        ui::discardWidget(slot);
    }
    slot = next;
    if (next) column->insertWidget(index, next, &slot == &_content ? 1 : 0);
}

void TransmissionPage::rebuild() {
    // A refresh or a new language keeps the reader's place in the list.
    ui::rebuildKeepingScroll(this, [this] { build(); });
}

// Replaces header, batch bar and content in that order, because the indexes count the widgets
// already in place: the content goes to 2 with a bar and to 1 without.
void TransmissionPage::build() {
    _builtCompact = isCompactWidth(this);
    auto* web = new ui::NasIconButton(ui::NasIcon::openInNew, {.box = 40, .iconSize = 22, .radius = 20}, t("transmission.fullUi"),
                                      [this] { openWebUi(); });
    web->setObjectName(QStringLiteral("torrentWebUi"));
    auto* reload = new ui::NasRefreshButton([this] { refresh(); }, std::nullopt, t("common.refresh"));
    reload->setObjectName(QStringLiteral("torrentRefresh"));
    replaceSlot(_header, nasPageAppBar(this, t("app.transmission"), {web, reload}), 0);
    replaceSlot(_bar, _selection.isEmpty() ? nullptr : buildBatchBar(), 1);
    replaceSlot(_content, buildContent(), _bar ? 2 : 1);
}

QWidget* TransmissionPage::buildBatchBar() {
    auto* bar = new BatchStrip;
    bar->setObjectName(QStringLiteral("torrentBatchBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(16, 4, 12, 4);
    auto* count = ui::makeLabel(t("transmission.selectedCount") + QLatin1Char(' ') + QString::number(_selection.size()), 14, QFont::Medium,
                                ui::NasTextColor::onSurface());
    count->setObjectName(QStringLiteral("torrentSelectedCount"));
    row->addWidget(count, 1);
    row->addWidget(barButton(ui::NasIcon::selectAll, "transmission.selectAll", QStringLiteral("batchSelectAll"), [this] { selectAll(); }));
    row->addWidget(barButton(ui::NasIcon::close, "transmission.cancelSelect", QStringLiteral("batchCancel"), [this] { clearSelection(); }));
    row->addWidget(barButton(ui::NasIcon::pause, "transmission.batchPause", QStringLiteral("batchPause"),
                             [this] { runDetached(runAction(_selection, QStringLiteral("pause"))); }));
    row->addWidget(barButton(ui::NasIcon::playArrow, "transmission.batchStart", QStringLiteral("batchStart"),
                             [this] { runDetached(runAction(_selection, QStringLiteral("resume"))); }));
    row->addWidget(barButton(ui::NasIcon::deleteIcon, "transmission.batchRemove", QStringLiteral("batchRemove"),
                             [this] { runDetached(confirmRemove(_selection)); }));
    return bar;
}

// Loading and error views replace the list only when there are no torrents to show. With torrents
// at hand, a refresh keeps the old rows until the answer comes.
QWidget* TransmissionPage::buildContent() {
    if (_loading && _listing.torrents.empty()) {
        auto* loading = new ui::NasLoading;
        loading->setObjectName(QStringLiteral("torrentLoading"));
        return loading;
    }
    if (_error && _listing.torrents.empty()) {
        auto* failed = new ui::NasErrorState(*_error, [this] { refresh(); }, t("common.retry"));
        failed->setObjectName(QStringLiteral("torrentError"));
        return failed;
    }
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("torrentScroll"));
    ui::makeTransparentScroll(scroll, buildList());
    ui::PullToRefresh::install(scroll, [this] { refresh(); });
    return scroll;
}

// The pointers lead into `_listing.torrents` and hold until the next `apply` replaces it, so they
// are for use during a build and not for keeping. A status without a section matches none of them.
QList<const TorrentItem*> TransmissionPage::torrentsIn(TorrentSection section) const {
    QList<const TorrentItem*> out;
    for (const TorrentItem& item : _listing.torrents)
        if (torrentSectionOf(item.status) == section) out.push_back(&item);
    return out;
}

QWidget* TransmissionPage::buildList() {
    auto* list = new QWidget;
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(16, 8, 16, 16);
    column->setSpacing(14);
    if (!_modeLabel.isEmpty()) {
        auto* line = new QWidget;
        line->setObjectName(QStringLiteral("torrentMode"));
        auto* row = new QHBoxLayout(line);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        row->addWidget(new ui::NasIconView(ui::NasIcon::checkCircle, 16, ui::NasTextColor::primary()));
        row->addWidget(ui::makeLabel(_modeLabel, 12, QFont::Normal, ui::NasTextColor::secondary()), 1);
        column->addWidget(line);
    }
    // Decided by section, not by the size of the listing: if every torrent has an unknown status,
    // the empty state shows as well.
    const bool none = torrentsIn(TorrentSection::downloading).isEmpty() && torrentsIn(TorrentSection::paused).isEmpty() &&
                      torrentsIn(TorrentSection::uploading).isEmpty();
    if (none) {
        // A listing marked as failed shows the server's own message, or the general hint when that
        // is blank.
        const bool ok = _listing.ok;
        auto* empty = new ui::NasEmptyState(t(ok ? "transmission.empty" : "transmission.noDaemon"),
                                            ok || _listing.message.trimmed().isEmpty() ? t("transmission.emptyHint") : serverSaid(_listing.message.trimmed()),
                                            ok ? ui::NasIcon::download : ui::NasIcon::errorOutline);
        empty->setObjectName(QStringLiteral("torrentEmpty"));
        column->addWidget(empty);
    }
    if (!torrentsIn(TorrentSection::downloading).isEmpty())
        column->addWidget(buildSection(TorrentSection::downloading, t("transmission.downloading"), {}));
    if (!torrentsIn(TorrentSection::paused).isEmpty()) column->addWidget(buildSection(TorrentSection::paused, t("transmission.paused"), {}));
    // Added even when it has no rows, unlike the two above, so its hint stays visible beneath the
    // empty state too.
    column->addWidget(buildSection(TorrentSection::uploading, t("transmission.uploading"), t("transmission.autoUploadHint")));
    column->addStretch(1);
    return list;
}

QWidget* TransmissionPage::buildSection(TorrentSection section, const QString& title, const QString& hint) {
    // Indexed by the enum's value, so the order must match the declaration of TorrentSection:
    // `paused` is 1 and gives "section:paused". A new section needs an entry here.
    static const char* const names[] = {"downloading", "paused", "uploading"};
    const QList<const TorrentItem*> items = torrentsIn(section);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("section:") + QLatin1String(names[int(section)]));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(8);
    header->addWidget(ui::makeLabel(title, 15, QFont::Bold, ui::NasTextColor::onSurface()));
    auto* count = ui::makeLabel(QString::number(items.size()), 12, QFont::Normal, ui::NasTextColor::secondary());
    count->setObjectName(QStringLiteral("sectionCount"));
    header->addWidget(count);
    header->addStretch(1);
    column->addLayout(header);
    if (!hint.isEmpty()) {
        ui::NasElidedLabel* line = ui::makeLabel(hint, 12, QFont::Normal, ui::NasTextColor::secondary());
        line->setWrapping(true);
        column->addWidget(line);
    }
    const TorrentRow::Context context{_session.baseUrl(), _posters};
    for (const TorrentItem* item : items) {
        // Copied for the callbacks, which run long after this build, when `item` may point into a
        // listing already replaced.
        const QString hash = item->hash;
        // Fixed when the row is built, with the same test the row uses for its icon, so a click
        // does what the icon showed even if the daemon has moved on since.
        const bool paused = item->status == 0;
        TorrentRow::Actions actions{
            .toggleSelected = [this, hash] { toggleSelected(hash); },
            .playOrPause = [this, hash, paused] { runDetached(runAction({hash}, paused ? QStringLiteral("resume") : QStringLiteral("pause"))); },
            .remove = [this, hash] { runDetached(confirmRemove({hash})); },
        };
        column->addWidget(new TorrentRow(*item, section, _selection.contains(hash), context, std::move(actions)));
    }
    return box;
}

}  // namespace nas

#include "moc_transmission_page.cpp"
