/*
 * Shows the feeds with their switches above the ledger, and holds the dialog that adds a feed. The
 * tab keeps no copy of the data: it starts loads on the controller, and the controller's signals
 * make it rebuild the feed cards or show the empty-ledger note. User actions run as detached
 * coroutines, so the tab, the dialog or the controller may be gone when one resumes. For that
 * reason they keep a QPointer to themselves and test it after a wait before touching members.
 */
#include "features/discover/rss/rss_tab.h"

#include "features/discover/discover_view_parts.h"
#include "features/discover/core/compat/compat_tr.h"
#include "features/discover/discover_folder_choice.h"
#include "features/discover/rss/ledger_list.h"
#include "features/discover/list_load_failure.h"
#include "nas_core/detached_task.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/inputs/nas_switch.h"
#include "nas_ui/scope/kept_text.h"
#include "nas_ui/theme/scheme_follow.h"
#include "nas_ui/theme/style_scope.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <utility>

namespace nas::discover {

namespace {

// A switch with a title and a hint beside it.
QWidget* switchTile(const char* titleKey, const char* hintKey, bool on, bool enabled, std::function<void(bool)> changed, const char* name) {
    // Created without a parent; the layout the caller adds it to takes it over.
    auto* tile = new QWidget;
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    // Two switches share a card's width: their texts wrap in a narrow pane.
    for (auto [key, points] : {std::pair{titleKey, 10.0}, std::pair{hintKey, 8.5}}) {
        QLabel* label = keptDiscoverLabel(key, points);
        label->setWordWrap(true);
        texts->addWidget(label);
    }
    row->addLayout(texts, 1);
    auto* toggle = new ui::NasSwitch(on, std::move(changed));
    toggle->setObjectName(QString::fromLatin1(name));
    toggle->setEnabled(enabled);
    row->addWidget(toggle);
    return tile;
}

}  // namespace

// The ledger list fills the whole tab. The feed section and the ledger's header are built in one
// widget and handed to the list as its top edge widget, so that everything scrolls together.
RssTab::RssTab(DiscoverController& controller, QWidget* parent) : QWidget(parent), _controller(&controller) {
    setObjectName("rssTab");
    setAutoFillBackground(true);  // the grid's viewport paints only its cards
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    _ledger = new LedgerList(controller, this);
    column->addWidget(_ledger);

    auto* top = new QWidget;
    auto* topColumn = new QVBoxLayout(top);
    topColumn->setContentsMargins(12, 12, 12, 0);
    // Watches all three lists that reload() asks for, and gets reload() as its callback.
    topColumn->addWidget(new ListLoadFailure(controller, {&controller.feeds, &controller.ledger, &controller.filter}, [this] { reload(); }));
    auto* feedsHeader = new QHBoxLayout;
    feedsHeader->addWidget(discoverSectionTitle("discover_rss_feeds"), 1);
    feedsHeader->addWidget(new ui::NasButton(dtr("discover_add"), ui::NasButton::Variant::text, [this] { runDetached(openAddFeed()); }));
    feedsHeader->addWidget(new ui::NasButton(dtr("discover_refresh"), ui::NasButton::Variant::text, [this] {
        if (_controller) runDetached(_controller->loadFeeds());
    }));
    topColumn->addLayout(feedsHeader);
    _feeds = new QWidget;
    auto* feeds = new QVBoxLayout(_feeds);
    feeds->setContentsMargins(0, 0, 0, 0);
    topColumn->addWidget(_feeds);
    topColumn->addSpacing(16);
    auto* ledgerHeader = new QHBoxLayout;
    ledgerHeader->addWidget(discoverSectionTitle("discover_ledger_title"), 1);
    ledgerHeader->addWidget(new ui::NasButton(dtr("discover_refresh"), ui::NasButton::Variant::text, [this] {
        if (_controller) runDetached(_controller->loadLedger());
    }));
    auto* clear = new ui::NasButton(dtr("discover_ledger_clear"), ui::NasButton::Variant::text, [this] { runDetached(confirmClearLedger()); });
    clear->setObjectName("ledgerClear");
    ledgerHeader->addWidget(clear);
    topColumn->addLayout(ledgerHeader);
    _ledgerEmpty = discoverLabel(dtr("discover_ledger_empty"), 9);
    topColumn->addWidget(_ledgerEmpty);
    _ledger->setEdgeWidgets(top, nullptr);

    // The filter matters to the feed cards as well: a feed without its own folder shows the
    // filter's movie folder, so a new filter can change that line.
    for (ChangeSignal* s : {controller.feeds.signal(), controller.filter.signal()}) connect(s, &ChangeSignal::changed, this, &RssTab::rebuildFeeds);
    connect(controller.ledger.signal(), &ChangeSignal::changed, this, &RssTab::showLedgerState);
    // Shows what the controller already holds before the reload below brings newer data.
    rebuildFeeds();
    showLedgerState();
    reload();
}

// The three loads are started without waiting for one another. Their results arrive through the
// signals connected in the constructor, in whatever order they finish.
void RssTab::reload() {
    if (!_controller) return;
    runDetached(_controller->loadFeeds());
    runDetached(_controller->loadLedger());
    runDetached(_controller->loadFilter());
}

// Accepts a flag stored as true or as the number 1. A missing key, null, 0, 2 or the text "1" all
// count as off.
bool RssTab::feedFlag(const Json& feed, const char* key) {
    if (!feed.is_object() || !feed.contains(key)) return false;
    const Json& v = feed.at(key);
    return v == Json(true) || (v.is_number() && v.get<double>() == 1.0);
}

QString RssTab::feedStatusLine(const Json& feed) {
    return rowText(feed, "url_masked") + QStringLiteral(" · ") + rowText(feed, "last_fetch_status", QStringLiteral("-"));
}

// The feed's own folder wins, then the filter's movie folder, then a text saying there is none.
// With an empty save_path and a movie_save_path of "/media/movies", the line names
// "/media/movies".
QString RssTab::feedFolderLine(const Json& feed, const Json& filter) {
    QString dir = rowText(feed, "save_path");
    if (dir.isEmpty()) dir = rowText(filter, "movie_save_path");
    return dir.isEmpty() ? dtr("discover_rss_no_dir") : dtr("discover_rss_dir") + captionColon() + dir;
}

// No value means the save failed. Zero or less means it was saved with nothing to count, and a
// positive number is put into the text: 3 gives the "submitted" wording for the auto-download
// switch and the "applied" wording for the other.
QString RssTab::switchOutcome(std::optional<qint64> applied, bool autoDownload) {
    if (!applied) return dtr("discover_save_failed");
    if (*applied <= 0) return dtr("discover_saved");
    return countedDtr(QString::fromLatin1(autoDownload ? "discover_feed_submitted" : "discover_feed_applied"), *applied);
}

// Discards every card and builds them anew from the controller's feeds, so the switches show the
// stored flags again. A feed without a usable id still gets a card, but its switches are disabled
// and its two buttons do nothing.
void RssTab::rebuildFeeds() {
    if (!_controller) return;
    clearDiscoverLayout(_feeds);
    for (const Json& feed : _controller->feeds()) {
        const auto id = rowId(feed);
        auto* card = new QFrame;
        card->setObjectName("feedCard");
        card->setFrameShape(QFrame::StyledPanel);
        auto* cardColumn = new QVBoxLayout(card);
        auto* tile = new QHBoxLayout;
        auto* texts = new QVBoxLayout;
        texts->addWidget(discoverLineLabel(rowText(feed, "name")));
        texts->addWidget(discoverLineLabel(feedStatusLine(feed), 9));
        texts->addWidget(discoverLineLabel(feedFolderLine(feed, _controller->filter()), 8.5));
        tile->addLayout(texts, 1);
        // Captures the feed's id and not its position, so the button still means the same feed if
        // the list changes before the click.
        tile->addWidget(new ui::NasIconButton(ui::NasIcon::refresh, {}, dtr("discover_rss_refresh_one"), [this, id] {
            if (id && _controller) runDetached(_controller->refreshFeed(*id));
        }));
        tile->addWidget(new ui::NasIconButton(ui::NasIcon::deleteIcon, {}, QString(), [this, id] {
            if (id && _controller) runDetached(_controller->deleteFeed(*id));
        }));
        cardColumn->addLayout(tile);
        auto* switches = new QHBoxLayout;
        // The boolean passed to setSwitch names the setting: true for auto-download here, false
        // for immediate below.
        switches->addWidget(switchTile("discover_rss_auto_download", "discover_rss_auto_hint", feedFlag(feed, "auto_download"), bool(id),
                                       [this, id](bool on) { if (id) runDetached(setSwitch(*id, true, on)); }, "feedAutoDownload"), 1);
        switches->addWidget(switchTile("discover_rss_immediate_short", "discover_rss_immediate_short_hint", feedFlag(feed, "immediate"), bool(id),
                                       [this, id](bool on) { if (id) runDetached(setSwitch(*id, false, on)); }, "feedImmediate"), 1);
        cardColumn->addLayout(switches);
        _feeds->layout()->addWidget(card);
    }
}

// Changes one of a feed's two settings and reports the outcome in a snack.
QCoro::Task<void> RssTab::setSwitch(qint64 feedId, bool autoDownload, bool on) {
    QPointer<RssTab> self(this);
    if (!_controller) co_return;
    // Only the switched setting carries a value; the other goes out as nullopt, which keeps "not
    // touched" apart from "turned off". Turning auto-download off sends false and nullopt.
    const std::optional<bool> autoValue = autoDownload ? std::optional(on) : std::nullopt;
    const std::optional<bool> immediateValue = autoDownload ? std::nullopt : std::optional(on);
    const std::optional<qint64> applied = co_await _controller->setFeedSettings(feedId, autoValue, immediateValue);
    // The text is passed as a function with its values captured by copy, so it can still be made
    // after this coroutine has ended. The last argument is true when the save failed.
    if (self) ui::NasSnack::show(this, [applied, autoDownload] { return switchOutcome(applied, autoDownload); }, !applied);
}

void RssTab::showLedgerState() {
    if (_controller) _ledgerEmpty->setVisible(_controller->ledger().empty());
}

// Loads the feeds first and opens the dialog afterwards.
QCoro::Task<void> RssTab::openAddFeed() {
    QPointer<RssTab> self(this);
    if (!_controller) co_return;
    co_await _controller->loadFeeds();
    // During the load the tab may have been destroyed or hidden, for instance by a switch to
    // another tab. A dialog popping up then would be out of place.
    if (!self || !_controller || !isVisible()) co_return;
    auto* dialog = new AddFeedDialog(*_controller, window());
    co_await ui::awaitNasDialog(dialog);
}

// Asks before clearing; nothing is sent unless the dialog ends as accepted.
QCoro::Task<void> RssTab::confirmClearLedger() {
    QPointer<RssTab> self(this);
    auto* dialog = new ui::NasTitledDialog(discoverText(QStringLiteral("discover_ledger_clear")), window());
    dialog->setObjectName("ledgerClearDialog");
    // The dialog deletes itself when closed, so it must not be used after the wait below. The
    // capture of its pointer in the button handlers is sound because the buttons belong to it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto* text = keptDiscoverLabel("discover_ledger_clear_confirm");
    text->setWordWrap(true);
    dialog->setBody(text);
    dialog->actions()->addWidget(keptDiscoverButton("cancel", ui::NasButton::Variant::text, [dialog] { dialog->reject(); }));
    auto* ok = keptDiscoverButton("discover_ledger_clear_ok", ui::NasButton::Variant::filled, [dialog] { dialog->accept(); });
    ok->setObjectName("ledgerClearOk");
    ok->setTone(ui::NasButton::Tone::destructive);
    dialog->actions()->addWidget(ok);
    const std::optional<int> result = co_await ui::awaitNasDialog(dialog);
    // An empty result compares unequal to Accepted, so a dialog that ended without an answer
    // counts as a refusal.
    if (self && _controller && result == int(QDialog::Accepted)) co_await _controller->clearLedger();
}

// Collects the address, name, folder and immediate flag of a new feed. The texts are bound to
// their translation keys and not set once, so they can follow a language change while the dialog
// is open.
AddFeedDialog::AddFeedDialog(DiscoverController& controller, QWidget* parent)
    : NasTitledDialog(discoverText(QStringLiteral("discover_rss_add_feed")), parent), _controller(&controller) {
    setObjectName("addFeedDialog");
    setAttribute(Qt::WA_DeleteOnClose);
    auto* body = new QWidget;
    body->setMinimumWidth(bodyWidthFor(parent, 420));
    auto* column = new QVBoxLayout(body);
    auto* form = new QFormLayout;
    _url = new QLineEdit;
    _url->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    form->addRow(ui::kept(new QLabel, discoverText(QStringLiteral("discover_rss_url"))), _url);
    _name = new QLineEdit;
    form->addRow(ui::kept(new QLabel, discoverText(QStringLiteral("discover_site_name"))), _name);
    column->addLayout(form);
    column->addSpacing(10);
    column->addWidget(keptDiscoverLabel("discover_rss_save_path", 9));
    auto* pathRow = new QHBoxLayout;
    _pathLabel = discoverLabel(QString(), 10);
    // The default text is written only while no folder has been chosen; otherwise a language
    // change would overwrite the chosen path.
    ui::showTranslated(_pathLabel, discoverText(QStringLiteral("discover_rss_default_dir")), [this](const QString& text) {
        if (_savePath.isEmpty()) _pathLabel->setText(text);
    });
    _pathLabel->setObjectName("feedSavePath");
    ui::followTextColor(_pathLabel, ui::NasTextColor::secondary());
    pathRow->addWidget(_pathLabel, 1);
    pathRow->addWidget(keptDiscoverButton("discover_rss_pick_dir", ui::NasButton::Variant::text, [this] { runDetached(pickFolder()); }));
    column->addLayout(pathRow);
    // Read once, when the dialog opens; a filter that arrives later does not change the hint. The
    // caption around the folder is still translated anew.
    const QString defaultDir = rowText(controller.filter(), "movie_save_path");
    column->addWidget(ui::kept(discoverLabel(QString(), 8.5), [defaultDir] {
        return defaultDir.isEmpty() ? dtr("discover_rss_save_path_hint") : dtr("discover_rss_default_dir") + captionColon() + defaultDir;
    }));
    // The switch starts on, and _immediate is written only by its callback, so the member's
    // initial value has to match the `true` given here.
    column->addWidget(switchTile("discover_rss_immediate", "discover_rss_immediate_hint", true, true, [this](bool on) { _immediate = on; }, "feedAddImmediate"));
    setBody(body);
    actions()->addWidget(keptDiscoverButton("cancel", ui::NasButton::Variant::text, [this] { reject(); }));
    auto* save = keptDiscoverButton("discover_save", ui::NasButton::Variant::filled, [this] { runDetached(this->save()); });
    save->setObjectName("addFeedSave");
    actions()->addWidget(save);
}

// Opens the folder chooser and takes over its answer. Cancelling returns no value and leaves an
// earlier choice as it was.
QCoro::Task<void> AddFeedDialog::pickFolder() {
    QPointer<AddFeedDialog> self(this);
    const std::optional<QString> chosen = co_await chooseServerFolder(this);
    if (!self || !chosen || !isVisible()) co_return;
    _savePath = *chosen;
    ui::followTextColor(_pathLabel, ui::NasTextColor::onSurface());
    // The label gets a version shortened in the middle to 320 pixels, which keeps the start and
    // end of a long path readable. save() sends the full path from _savePath, never the label's
    // text.
    _pathLabel->setText(_pathLabel->fontMetrics().elidedText(_savePath, Qt::ElideMiddle, 320));
}

// Sends the fields without surrounding spaces, and an empty folder if none was picked. The dialog
// closes only when the feed was added, so after a failure the input is still there for another
// try.
QCoro::Task<void> AddFeedDialog::save() {
    QPointer<AddFeedDialog> self(this);
    if (!_controller) co_return;
    const bool added = co_await _controller->addFeed(_immediate, _name->text().trimmed(), _savePath, _url->text().trimmed());
    // The user may have cancelled during the request; a dialog that is already closed must not be
    // accepted as well.
    if (self && added && isVisible()) accept();
}

}  // namespace nas::discover

#include "moc_rss_tab.cpp"
