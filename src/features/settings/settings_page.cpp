/*
 * Builds the settings page's frame and cards, and replaces parts of them as the page's state
 * changes. A rebuild has three sizes: buildFrame makes a new frame around the current tab,
 * rebuildSection makes that tab's cards, and refreshCard exchanges a single card. The tab, the
 * switches and the loaded answers live in the page object, so widgets can be thrown away and built
 * again from them. Card refreshes queued by refreshCardSoon go through _staleCards and a
 * zero-interval timer, which starts working once the page has been painted.
 */
#include "features/settings/settings_page.h"

#include "core/api_session.h"
#include "features/settings/settings_rules.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "core/appearance_settings.h"
#include "nas_ui/controls/transparent_scroll.h"
#include "nas_ui/feedback/nas_snack.h"
#include "nas_ui/mobile/nas_app_scaffold.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "nas_ui/navigation/nas_refresh_button.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/scope/nas_poll_timer.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "shell/app_shell.h"
#include "shell/mobile_frame.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace nas {
namespace {

const QString kTabKey = QStringLiteral("ui.settings.tab");
const QString kCollapsedKey = QStringLiteral("ui.nav.collapsed.settings");

struct TabEntry {
    QString id;
    const char* labelKey;
    ui::NasIcon icon;
};

// The table holds translation keys instead of translated text, because it is built once while the
// language can change; each frame build translates the labels afresh. The ids must also appear in
// kSettingsTabs, or selectTab ignores a press on the entry.
const std::vector<TabEntry>& tabEntries() {
    static const std::vector<TabEntry> entries = {{QStringLiteral("server"), "settings.nav.server", ui::NasIcon::dns},
                                                  {QStringLiteral("appearance"), "settings.nav.appearance", ui::NasIcon::palette},
                                                  {QStringLiteral("logs"), "settings.nav.logs", ui::NasIcon::receiptLong},
                                                  {QStringLiteral("other"), "settings.nav.other", ui::NasIcon::tune}};
    return entries;
}

}  // namespace

SettingsPage::SettingsPage(ApiSession& session, SettingsStore& settings, AppSettings& appearance,
                           std::chrono::milliseconds logsRefreshInterval, QWidget* parent)
    : QWidget(parent), _session(session), _settings(settings), _appearance(appearance), _staleTimer(new QTimer(this)),
      _logsInterval(logsRefreshInterval) {
    setObjectName(QStringLiteral("settingsPage"));
    // A timer rather than a queued call: the event loop paints and reads input before it fires.
    _staleTimer->setSingleShot(true);
    _staleTimer->setInterval(0);
    connect(_staleTimer, &QTimer::timeout, this, [this] { refreshNextStaleCard(); });
    // The stored tab and navigation state have to be read before rebuildFrame below, which picks
    // the cards and the navigation width from them.
    _tab = settingsInitialTab(settings.getString(kTabKey));
    _navCollapsed = settings.getBool(kCollapsedKey).value_or(false);
    _httpsPortCtrl.setText(QStringLiteral("8443"));
    _baseUrlCtrl.setText(session.baseUrl());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    rebuildFrame();

    connect(&appearance, &AppSettings::changed, this, [this] { refreshCard(Card::appearance); });
    ui::onLanguageChange(this, [this] { rebuildFrame(); });

    runDetached(loadServer());
    runDetached(loadCache());
    // The log is loaded here only when the page opens on it; otherwise selectTab loads it on the
    // first visit.
    if (_tab == QLatin1String("logs")) runDetached(loadLogs());
}

SettingsPage::~SettingsPage() = default;

// A QPointer turns null when the host is destroyed, so a coroutine can hold it across a co_await
// and test it afterwards.
QPointer<ui::NasSnackHost> SettingsPage::snackHost() const { return ui::NasSnackHost::of(this); }

void SettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isCompactWidth(this) == _builtCompact) return;
    // Deferred: a control of the old frame may be the one being pressed.
    QMetaObject::invokeMethod(this, [this] {
        // Compared again because the window may have returned to its old width before this runs.
        // Several resizes can also queue several calls; the first rebuild updates _builtCompact
        // and the rest then do nothing.
        if (isCompactWidth(this) != _builtCompact) rebuildFrame();
    }, Qt::QueuedConnection);
}

// Used when the same section stays on screen: a resize across the compact limit, a language
// change, or folding the navigation. selectTab calls buildFrame directly instead.
void SettingsPage::rebuildFrame() {
    ui::rebuildKeepingScroll(this, [this] { buildFrame(); });
}

// Creates a fresh scroll area and section column, wraps them in the wide or compact frame, and
// fills the column last. _sectionColumn is already the new column when rebuildSection runs, so the
// cards land in the new frame.
void SettingsPage::buildFrame() {
    _builtCompact = isCompactWidth(this);
    auto* content = new QWidget;
    _sectionColumn = new QVBoxLayout(content);
    _sectionColumn->setContentsMargins(0, 8, 0, 8);
    _sectionColumn->setSpacing(0);
    _scroll = new QScrollArea;
    _scroll->setObjectName(QStringLiteral("settingsBody"));
    ui::makeTransparentScroll(_scroll, content);
    QWidget* frame = _builtCompact ? buildCompactFrame(_scroll) : buildWideFrame(_scroll);
    ui::replaceChild(this, _frame, frame);
    rebuildSection();
}

QWidget* SettingsPage::buildWideFrame(QWidget* body) {
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("settingsWideFrame"));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* refresh = new ui::NasRefreshButton([this] { refreshCurrent(); }, std::nullopt, nas::tr(QStringLiteral("common.refresh")));
    refresh->setObjectName(QStringLiteral("settingsRefresh"));
    column->addWidget(nasPageAppBar(this, nas::tr(QStringLiteral("ui.settings.017")), {refresh}));

    std::vector<ui::NasNavEntry> entries;
    for (const TabEntry& e : tabEntries()) entries.push_back({e.id, nas::tr(QLatin1String(e.labelKey)), e.icon});
    ui::NasSideNav::Params nav;
    nav.groups = {{QString(), entries}};
    nav.selectedId = _tab;
    nav.onSelect = [this](const QString& id) { selectTab(id); };
    nav.width = _navCollapsed ? 56 : 128;
    nav.fitLabels = true;  // whole section names in every language
    nav.collapsed = _navCollapsed;
    nav.title = nas::tr(QStringLiteral("ui.settings.017"));
    nav.onToggleCollapsed = [this] { toggleNavCollapsed(); };
    nav.expandTooltip = nas::tr(QStringLiteral("nav.expand"));
    nav.collapseTooltip = nas::tr(QStringLiteral("nav.collapse"));
    nav.keyScope = QStringLiteral("settings");
    auto* sideNav = new ui::NasSideNav(nav);
    sideNav->setObjectName(QStringLiteral("settingsSideNav"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(sideNav);
    row->addWidget(new ui::NasDivider(Qt::Vertical));
    // The stretch factor gives the body the width left over by the navigation and the divider.
    row->addWidget(body, 1);
    column->addLayout(row, 1);
    return frame;
}

QWidget* SettingsPage::buildCompactFrame(QWidget* body) {
    ui::NasAppScaffold::Params params;
    params.title = nas::tr(QStringLiteral("ui.settings.017"));
    params.body = body;
    for (const TabEntry& e : tabEntries()) params.tabs.push_back({e.id, nas::tr(QLatin1String(e.labelKey)), e.icon});
    params.currentId = _tab;
    params.onTabSelected = [this](const QString& id) { selectTab(id); };
    params.onHome = AppShell::goHome();
    // Carries the same object name as the wide frame's refresh button, so a lookup by name works
    // in either layout.
    auto* refresh = new ui::NasMobileAction(ui::NasIcon::refresh, nas::tr(QStringLiteral("common.refresh")), [this] { refreshCurrent(); });
    refresh->setObjectName(QStringLiteral("settingsRefresh"));
    params.actions = {refresh};
    params.homeLabel = nas::tr(QStringLiteral("nav.home"));
    auto* scaffold = new ui::NasAppScaffold(std::move(params));
    scaffold->setObjectName(QStringLiteral("settingsCompactFrame"));
    return scaffold;
}

// Discards the present cards and builds those of _tab. When buildFrame calls this, the column is
// new and empty, so the removal steps find nothing in it and only the old card widgets are
// discarded.
void SettingsPage::rebuildSection() {
    for (auto& [card, widget] : _cards) {
        _sectionColumn->removeWidget(widget);
        ui::discardWidget(widget);
    }
    _cards.clear();
    // Pending refreshes can be dropped because the cards below are built from current state. A
    // server answer still waiting for its card must be applied first, hence the next call.
    _staleCards.clear();
    fillWaitingServerAnswer();
    while (QLayoutItem* item = _sectionColumn->takeAt(0)) delete item;
    std::vector<Card> cards;
    if (_tab == QLatin1String("appearance")) {
        cards = {Card::appearance, Card::language};
    } else if (_tab == QLatin1String("logs")) {
        cards = {Card::logs};
    } else if (_tab == QLatin1String("other")) {
        cards = {Card::maintenance, Card::about};
    } else {
        // Also the fallback: any tab id not matched above shows the server cards.
        cards = {Card::server, Card::llm, Card::connection};
    }
    for (const Card card : cards) {
        QWidget* widget = buildCard(card);
        _cards[card] = widget;
        _sectionColumn->addWidget(widget);
    }
    // The stretch after the gap takes up spare height, which keeps the cards at the top at their
    // own size.
    _sectionColumn->addSpacing(24);
    _sectionColumn->addStretch(1);
}

bool SettingsPage::showsCard(Card card) const { return _cards.count(card) > 0; }

// Replaces one card in place. The card leaves the stale list before anything else, even if it is
// not on screen; refreshNextStaleCard relies on this to move on to the next entry. A direct call
// likewise settles a refresh that was still queued.
void SettingsPage::refreshCard(Card card) {
    std::erase(_staleCards, card);
    if (card == Card::llm || card == Card::server) fillWaitingServerAnswer();
    const auto it = _cards.find(card);
    if (it == _cards.end()) return;
    QWidget* next = buildCard(card);
    // replaceWidget hands back the old layout item, which the caller owns. Deleting it does not
    // delete the old card, which is discarded separately below.
    delete _sectionColumn->replaceWidget(it->second, next);
    // At once rather than on the layout's next turn, so that the card never leaves a gap.
    next->show();
    ui::discardWidget(it->second);
    it->second = next;
}

void SettingsPage::refreshCardSoon(Card card) {
    // A card already waiting keeps its place, so two answers that both change the server card
    // cause one rebuild.
    if (std::ranges::find(_staleCards, card) == _staleCards.end()) _staleCards.push_back(card);
    // Before the first paint the card is only noted; paintEvent starts the timer for whatever has
    // gathered by then.
    if (_painted) _staleTimer->start();
}

// Handles one card per timer shot and rearms itself while more remain: with server, llm and
// connection waiting, it takes three shots, and input can be handled between them. The list may be
// empty here if rebuildSection cleared it after the timer was started.
void SettingsPage::refreshNextStaleCard() {
    if (_staleCards.empty()) return;
    refreshCard(_staleCards.front());
    if (!_staleCards.empty()) _staleTimer->start();
}

void SettingsPage::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    // Only the first paint matters: it releases the refreshes held back until now.
    if (_painted) return;
    _painted = true;
    if (!_staleCards.empty()) _staleTimer->start();
}

QWidget* SettingsPage::buildCard(Card card) {
    switch (card) {
    case Card::server: return serverSection();
    case Card::llm: return llmSection();
    case Card::connection: return connectionSection();
    case Card::appearance: return appearanceSection();
    case Card::language: return languageSection();
    case Card::logs: return logsSection();
    case Card::maintenance: return maintenanceSection();
    case Card::about: return aboutSection();
    }
    // Reached only by a value outside the enumeration; callers add the result to a layout and so
    // need a real widget.
    return new QWidget;
}

// Ignores the current tab and unknown ids. State, storage and loading change at once, while the
// frame follows on a later turn of the event loop.
void SettingsPage::selectTab(const QString& id) {
    if (id == _tab || !kSettingsTabs.contains(id)) return;
    // Must be taken before _tab is overwritten, as it decides whether the log timer has to stop.
    const bool wasLogs = _tab == QLatin1String("logs");
    _tab = id;
    // Runs detached, so the switch does not wait for the setting to be written.
    runDetached(_settings.setString(kTabKey, id));
    if (id == QLatin1String("logs")) {
        runDetached(loadLogs());
        if (_logsAuto) startLogsTimer();
    } else if (wasLogs) {
        // The switch keeps its value: coming back starts the timer again.
        stopLogsTimer();
    }
    // Deferred: the navigation entry that was pressed belongs to the frame being replaced. Another section opens at
    // its top (its header and filters), not at the place the previous one was scrolled to.
    QMetaObject::invokeMethod(this, [this] { buildFrame(); }, Qt::QueuedConnection);
}

void SettingsPage::toggleNavCollapsed() {
    _navCollapsed = !_navCollapsed;
    runDetached(_settings.setBool(kCollapsedKey, _navCollapsed));
    // Deferred because the toggle that was pressed sits in the navigation this rebuild replaces.
    QMetaObject::invokeMethod(this, [this] { rebuildFrame(); }, Qt::QueuedConnection);
}

// Reloads by section: the log, the cache figures, or the server settings. Appearance is left out
// because it starts no load.
void SettingsPage::refreshCurrent() {
    if (_tab == QLatin1String("logs")) {
        runDetached(loadLogs());
    } else if (_tab == QLatin1String("other")) {
        runDetached(loadCache());
    } else if (_tab != QLatin1String("appearance")) {
        runDetached(loadServer());
    }
}

}  // namespace nas

#include "moc_settings_page.cpp"
