#pragma once

#include "nas_core/app_nav_spec.h"
#include "nas_ui/mobile/nas_app_scaffold.h"
#include "nas_ui/mobile/nas_bulk.h"
#include "nas_ui/navigation/nas_side_nav.h"
#include "nas_ui/navigation/nav_scroll_keeper.h"
#include "shell/nav_spec_adapter.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

namespace nas {

class SettingsStore;
class SubPageScope;

// The frame of a feature area with several pages: a collapsible side navigation on wide windows, a compact
// scaffold with bottom tabs and a "more" page on narrow ones. The area only turns item ids into pages.
class AppNavShell : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString appId;
        QString initial;
        std::function<QWidget*(const QString& itemId)> builder;
        NavDynamicEntries dynamicEntries;
        QSet<QString> features;
        std::function<std::optional<QString>(const QString& itemId)> titleOf;
        NavSelection* selection = nullptr;
        SettingsStore* settings = nullptr;  // the process-wide store when null
        // The page is made again on a language change, for pages that keep their state elsewhere and read their
        // texts only when built (its views scrolled to where the old page's were); other pages re-read their texts
        // themselves.
        bool remakePageOnLanguageChange = false;
        // Items whose pages re-read their own texts although the others are made again (pages that hold input
        // the user has not saved).
        QSet<QString> pagesKeptOnLanguageChange;
    };

    // The room a page is laid out for at the least (the narrow layout's phone width): beside the labelled
    // navigation a page gets less than this, the navigation shows as its rail of icons.
    static constexpr int kLeastPageRoom = 420;
    // Widths of the area's own navigation column: labelled, and as its rail of icons.
    static constexpr int kLabelledNavWidth = 128;
    static constexpr int kRailNavWidth = 56;

    explicit AppNavShell(Params params, QWidget* parent = nullptr);
    ~AppNavShell() override;

    // The item shown: the selection's value when it has one, else the shell's own item.
    QString key() const;
    const QString& currentTab() const { return _currentTab; }
    const std::optional<QString>& moreItem() const { return _moreItem; }
    const std::optional<QString>& menuItem() const { return _menuItem; }
    bool collapsed();
    bool isMorePageShowing() const { return _currentTab == kMoreTab && !_moreItem; }
    QString title() const;
    QWidget* page() const { return _page; }
    ui::NasBulkController* bulkController() const { return _bulk; }
    ui::NasSideNav* sideNav() const { return _sideNav; }
    ui::NasAppScaffold* scaffold() const { return _scaffold; }
    SubPageScope* backScope() const { return _backScope; }

    // Builds the first item's page now, before the area is shown: the page is then made on a turn of its own,
    // ahead of the navigation around it, which waits for the first show (that tells the width).
    void buildPageAhead();
    void select(const QString& itemId);
    // Replaces the entries loaded from the server and the feature flags, and redraws the navigation; the page
    // shown stays.
    void setNavData(NavDynamicEntries dynamicEntries, QSet<QString> features);
    void toggleCollapsed();
    void tapTab(const QString& tabId);
    void selectFromMore(const QString& itemId);
    void backToMenu();

    // Items of the "more" page: the groups without the entries that a tab covers.
    std::vector<ui::NasNavGroup> moreGroups() const;
    QString tabLabel(const QString& tabId) const;
    static bool tabMatches(const AppNavSpec& spec, const QString& tab, const QString& itemId);
    // The tab highlighted for an item: empty without tabs; else the first matching tab, the more page's for another
    // entry of the menu, the current one (a page's own sub-item) or the first.
    QString tabOf(const QString& itemId) const;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool compact() const;
    // Whether the labelled navigation would leave the page less than kLeastPageRoom: it then shows as its rail,
    // without its collapse button (the user's own choice is kept for wider windows).
    bool railForRoom() const;
    // Whether the item is an entry of the menu (a static one or one loaded from the server).
    bool isMenuEntry(const QString& itemId) const;
    void resolveFirstDependencies();
    void setKey(const QString& itemId);
    void onSelectionChanged(const QString& itemId);
    void rebuild();
    QWidget* buildWideBody();
    QWidget* buildCompactBody();
    QWidget* currentPage();
    std::function<void()> compactBackAction() const;

    Params _p;
    const AppNavSpec& _spec;
    SettingsStore& _settings;
    QString _ownItem;
    QString _currentTab;
    std::optional<QString> _moreItem;
    std::optional<bool> _collapsed;
    ui::NasBulkController* _bulk;
    std::optional<QString> _menuItem;
    bool _dependenciesSeen = false;
    bool _builtCompact = false;
    bool _builtRail = false;
    SubPageScope* _backScope;
    QWidget* _body = nullptr;
    QPointer<QWidget> _page;
    QString _pageKey;
    QPointer<ui::NasSideNav> _sideNav;
    QPointer<ui::NavScrollKeeper> _navKeeper;  // places the side navigation's column and tells where it stands
    int _navScroll = 0;  // the side navigation's scroll offset, kept across rebuilds
    QPointer<ui::NasAppScaffold> _scaffold;
};

}  // namespace nas
