#include "shell/app_nav_shell.h"

#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_core/settings_store.h"
#include "nas_ui/layout/nas_sideways_room.h"
#include "nas_ui/mobile/nas_more_page.h"
#include "nas_ui/navigation/nav_scroll_keeper.h"
#include "nas_ui/scope/language_change.h"
#include "nas_ui/scope/scroll_keeper.h"
#include "nas_ui/surfaces/nas_divider.h"
#include "shell/app_shell.h"
#include "shell/app_visuals.h"
#include "shell/mobile_frame.h"
#include "shell/shell_back.h"

#include <QHBoxLayout>
#include <QScrollBar>
#include <QVBoxLayout>

#include <utility>

namespace nas {

namespace {

QString collapsedKey(const QString& appId) { return "ui.nav.collapsed." + appId; }

bool startsWithItem(const QString& itemId, const QString& prefix) {
    return itemId == prefix || itemId.startsWith(prefix + ":");
}

}  // namespace

AppNavShell::AppNavShell(Params params, QWidget* parent)
    : QWidget(parent),
      _p(std::move(params)),
      _spec(appNavSpec(_p.appId)),
      _settings(_p.settings ? *_p.settings : SettingsStore::instance()),
      _ownItem(_p.initial),
      _bulk(new ui::NasBulkController(this)),
      _menuItem(_p.initial) {
    _currentTab = tabOf(_p.initial);
    if (_currentTab == kMoreTab) _moreItem = _p.initial;
    ShellBackScope::install(this, _p.appId);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _backScope = new SubPageScope(nullptr, false, [this] { backToMenu(); }, this);
    layout->addWidget(_backScope);
    if (_p.selection) connect(_p.selection, &NavSelection::changed, this, &AppNavShell::onSelectionChanged);
    connect(_bulk, &ui::NasBulkController::changed, this, [this] {
        if (_builtCompact) rebuild();
    });
    connect(&ShellBack::revision(), &ShellBackRevision::changed, this, [this] {
        if (_builtCompact) rebuild();
    });
    // The navigation's labels and titles in the new language; the page shown stays and re-reads its own, unless
    // the area asked for it to be made again.
    ui::onLanguageChange(this, [this] {
        if (!_p.remakePageOnLanguageChange || !_page || _p.pagesKeptOnLanguageChange.contains(key())) {
            if (_body) rebuild();
            return;
        }
        // The page made again shows the rows the area keeps, scrolled to where the old one was (put back when the
        // area is next shown, if it is hidden now).
        ui::rebuildKeepingScroll(this, [this] {
            QWidget* old = std::exchange(_page, nullptr);
            old->hide();
            old->setParent(nullptr);  // out of the frame at once: its views are not the ones to put back
            old->deleteLater();
            if (_body) rebuild();
        });
    });
}

AppNavShell::~AppNavShell() {
    if (_p.selection) disconnect(_p.selection, nullptr, this, nullptr);
    // The pages go after this shell's own parts: a page's back step that leaves (a source left open in the folders,
    // say) or its selection bar that closes must not rebuild a frame that is half gone.
    disconnect(&ShellBack::revision(), nullptr, this, nullptr);
    disconnect(_bulk, nullptr, this, nullptr);
}

QString AppNavShell::key() const {
    if (_p.selection && _p.selection->value()) return *_p.selection->value();
    return _ownItem;
}

bool AppNavShell::compact() const { return isCompactWidth(this); }

bool AppNavShell::railForRoom() const {
    return width() < kLabelledNavWidth + 1 + kLeastPageRoom;  // the column, its divider and the page
}

bool AppNavShell::collapsed() {
    if (!_collapsed) _collapsed = _settings.getBool(collapsedKey(_p.appId)).value_or(false);
    return *_collapsed;
}

QString AppNavShell::title() const {
    if (_p.titleOf) {
        if (std::optional<QString> t = _p.titleOf(key())) return *t;
    }
    return navItemLabel(_spec, key(), nas::tr("app." + _p.appId));
}

bool AppNavShell::tabMatches(const AppNavSpec& spec, const QString& tab, const QString& itemId) {
    if (startsWithItem(itemId, tab)) return true;
    for (const QString& covered : spec.tabCovers.value(tab)) {
        if (startsWithItem(itemId, covered)) return true;
    }
    return false;
}

bool AppNavShell::isMenuEntry(const QString& itemId) const {
    for (const NavSectionSpec& section : _spec.sections) {
        for (const NavItemSpec& item : section.items) {
            if (item.isDynamic() ? item.idPrefix && itemId.startsWith(*item.idPrefix) : item.id == itemId) return true;
        }
    }
    return false;
}

QString AppNavShell::tabOf(const QString& itemId) const {
    if (_spec.compactTabs.isEmpty()) return QString();
    for (const QString& tab : _spec.compactTabs) {
        if (tab != kMoreTab && tabMatches(_spec, tab, itemId)) return tab;
    }
    // An entry of the menu that no tab covers is listed on the more page: that page's tab, not the tab visited last.
    if (_spec.compactTabs.contains(kMoreTab) && isMenuEntry(itemId)) return kMoreTab;
    if (!_currentTab.isEmpty()) return _currentTab;
    return _spec.compactTabs.first();
}

QString AppNavShell::tabLabel(const QString& tabId) const {
    if (_spec.tabLabels.contains(tabId)) return nas::tr(_spec.tabLabels.value(tabId));
    const NavItemSpec* item = _spec.itemById(tabId);
    if (item && item->labelKey) return nas::tr(*item->labelKey);
    return navItemLabel(_spec, tabId);
}

std::vector<ui::NasNavGroup> AppNavShell::moreGroups() const {
    QStringList covered;
    for (const QString& tab : _spec.compactTabs) {
        if (tab == kMoreTab) continue;
        covered << tab << _spec.tabCovers.value(tab);
    }
    const auto isCovered = [&](const QString& id) {
        return std::any_of(covered.begin(), covered.end(), [&](const QString& c) { return startsWithItem(id, c); });
    };
    std::vector<ui::NasNavGroup> groups;
    for (ui::NasNavGroup group : buildNavGroups(_spec, _p.features, _p.dynamicEntries)) {
        std::erase_if(group.entries, [&](const ui::NasNavEntry& e) { return isCovered(e.id); });
        if (!group.entries.empty()) groups.push_back(std::move(group));
    }
    return groups;
}

void AppNavShell::resolveFirstDependencies() {
    if (_dependenciesSeen) return;
    _dependenciesSeen = true;
    if (!compact() || _spec.compactTabs.isEmpty()) return;
    const QString current = key();
    for (const QString& tab : _spec.compactTabs) {
        if (tab != kMoreTab && tabMatches(_spec, tab, current)) return;
    }
    const auto first = std::find_if(_spec.compactTabs.begin(), _spec.compactTabs.end(),
                                    [](const QString& t) { return t != kMoreTab; });
    if (first == _spec.compactTabs.end()) return;
    _currentTab = *first;
    _menuItem = *first;
    _moreItem.reset();
    if (_p.selection) _p.selection->setQuietly(*first);
    else _ownItem = *first;
}

void AppNavShell::buildPageAhead() {
    if (_dependenciesSeen || _page) return;
    QWidget* page = currentPage();
    // Parked out of sight until the first frame takes it.
    page->setParent(this);
    page->hide();
}

void AppNavShell::setKey(const QString& itemId) {
    if (!_p.selection) _ownItem = itemId;
}

void AppNavShell::select(const QString& itemId) {
    const QString tab = tabOf(itemId);
    if (tab == kMoreTab) return selectFromMore(itemId);
    _bulk->hide();
    _menuItem = itemId;
    if (!tab.isEmpty()) _currentTab = tab;
    _moreItem.reset();
    setKey(itemId);
    rebuild();
    if (_p.selection) _p.selection->select(itemId);
}

void AppNavShell::setNavData(NavDynamicEntries dynamicEntries, QSet<QString> features) {
    _p.dynamicEntries = std::move(dynamicEntries);
    _p.features = std::move(features);
    rebuild();
}

void AppNavShell::toggleCollapsed() {
    _collapsed = !collapsed();
    rebuild();
    runDetached(_settings.setBool(collapsedKey(_p.appId), *_collapsed));
}

void AppNavShell::tapTab(const QString& tabId) {
    if (tabId != kMoreTab) {
        select(tabId);
        return;
    }
    _bulk->hide();
    _currentTab = kMoreTab;
    _moreItem.reset();
    rebuild();
}

void AppNavShell::selectFromMore(const QString& itemId) {
    _bulk->hide();
    _menuItem = itemId;
    _moreItem = itemId;
    _currentTab = kMoreTab;
    setKey(itemId);
    rebuild();
    if (_p.selection) _p.selection->select(itemId);
}

void AppNavShell::onSelectionChanged(const QString& itemId) {
    if (!_moreItem) {
        const QString tab = tabOf(itemId);
        if (!tab.isEmpty()) _currentTab = tab;
        if (tab == kMoreTab) _moreItem = itemId;
    }
    rebuild();
}

void AppNavShell::backToMenu() {
    if (!_menuItem || *_menuItem == key()) return;
    _moreItem.reset();
    const QString target = *_menuItem;
    setKey(target);
    rebuild();
    if (_p.selection) _p.selection->select(target);
}

std::function<void()> AppNavShell::compactBackAction() const {
    if (ShellBack::Handler handler = ShellBack::handlerFor(_p.appId)) return handler;
    if (_moreItem) {
        return [self = QPointer<AppNavShell>(const_cast<AppNavShell*>(this))] {
            if (!self) return;
            self->_moreItem.reset();
            self->rebuild();
        };
    }
    return {};
}

QWidget* AppNavShell::currentPage() {
    const QString pageKey = _p.appId + ":" + key();
    if (!_page || pageKey != _pageKey) {
        if (_page) _page->deleteLater();
        _page = _p.builder ? _p.builder(key()) : new QWidget;
        _pageKey = pageKey;
    }
    return _page;
}

QWidget* AppNavShell::buildWideBody() {
    auto* body = new QWidget;
    auto* row = new QHBoxLayout(body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    ui::NasSideNav::Params params;
    params.groups = buildNavGroups(_spec, _p.features, _p.dynamicEntries);
    params.selectedId = key();
    params.onSelect = [this](const QString& id) { select(id); };
    const bool rail = collapsed() || _builtRail;
    params.width = rail ? kRailNavWidth : kLabelledNavWidth;
    params.fitLabels = true;
    params.collapsed = rail;
    params.title = title();
    if (!_builtRail) params.onToggleCollapsed = [this] { toggleCollapsed(); };
    params.expandTooltip = nas::tr("nav.expand");
    params.collapseTooltip = nas::tr("nav.collapse");
    params.keyScope = _p.appId;
    _sideNav = new ui::NasSideNav(std::move(params));
    _navKeeper = new ui::NavScrollKeeper(_sideNav, _navScroll, key());
    row->addWidget(_sideNav);
    row->addWidget(new ui::NasDivider(Qt::Vertical));
    // Beside the two navigation columns, a page that needs more width than a window near the narrow layout leaves
    // scrolls sideways instead of holding the window wide.
    row->addWidget(new ui::NasSidewaysRoom(currentPage()), 1);
    return body;
}

QWidget* AppNavShell::buildCompactBody() {
    ui::NasAppScaffold::Params params;
    params.title = isMorePageShowing() ? nas::tr("nav.more") : title();
    if (isMorePageShowing()) {
        params.body = new ui::NasMorePage(moreGroups(), [this](const QString& id) { selectFromMore(id); });
    } else {
        params.body = currentPage();
    }
    for (const QString& tab : _spec.compactTabs) {
        if (tab == kMoreTab) {
            params.tabs.push_back({kMoreTab, nas::tr("nav.more"), ui::NasIcon::moreHoriz});
            continue;
        }
        const NavItemSpec* item = _spec.itemById(tab);
        params.tabs.push_back({tab, tabLabel(tab), AppVisuals::iconFor(item ? item->icon.value_or(QString()) : QString())});
    }
    params.currentId = key();
    params.onTabSelected = [this](const QString& id) { tapTab(id); };
    params.onHome = AppShell::goHome();
    params.onBack = compactBackAction();
    if (_bulk->spec()) params.bulkBar = new ui::NasBulkBar(*_bulk->spec());
    params.tabAliases = _spec.tabCovers;
    params.activeTab = _currentTab.isEmpty() ? std::nullopt : std::optional<QString>(_currentTab);
    params.homeLabel = nas::tr("nav.home");
    _scaffold = new ui::NasAppScaffold(std::move(params));
    ui::NasBulkScope::install(_scaffold, _bulk);
    return _scaffold;
}

void AppNavShell::rebuild() {
    ShellBack::BuildGuard guard;
    // Moving the page into the new frame takes the keyboard focus from it: the field being edited gets it back.
    QPointer<QWidget> focused = _page && _page->isAncestorOf(window()->focusWidget()) ? window()->focusWidget() : nullptr;
    _backScope->setActive(_menuItem && *_menuItem != key());
    // The page outlives the frame around it while its key stays the same.
    if (_page) _page->setParent(this);
    // Where the column stands, also while the area is hidden behind another (a language or a width changed meanwhile);
    // a column not yet placed (two rebuilds in a row) keeps the offset it was given.
    if (_navKeeper) _navScroll = _navKeeper->offset();
    _sideNav = nullptr;
    _scaffold = nullptr;
    _builtCompact = compact();
    _builtRail = railForRoom();
    QWidget* next = _builtCompact ? buildCompactBody() : buildWideBody();
    if (_page && _page->parentWidget() != this) _page->show();
    if (_body) _body->deleteLater();
    _body = next;
    _backScope->setChild(_body);
    if (_page && _page->parentWidget() == this) {
        _page->deleteLater();  // the more page replaced it
        _page = nullptr;
        _pageKey.clear();
    }
    if (focused && _page && _page->isAncestorOf(focused)) focused->setFocus(Qt::OtherFocusReason);
}

void AppNavShell::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!_dependenciesSeen) {
        resolveFirstDependencies();
        rebuild();
    }
}

void AppNavShell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_dependenciesSeen && (compact() != _builtCompact || (!compact() && railForRoom() != _builtRail))) rebuild();
}

}  // namespace nas

#include "moc_app_nav_shell.cpp"
