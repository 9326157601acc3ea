// The widgets of the accounts page: the frame, the list pane and the selected user's detail.
#include "features/accounts/account_info_card.h"
#include "features/accounts/account_records.h"
#include "features/accounts/account_widgets.h"
#include "features/accounts/accounts_page.h"
#include "features/accounts/event_tab.h"
#include "features/accounts/logs_tab.h"
#include "features/accounts/policy_tab_view.h"
#include "features/accounts/tokens_tab.h"
#include "features/accounts/two_factor_tab.h"
#include "features/accounts/user_list_model.h"
#include "nas_core/api/json/lenient_json.h"
#include "nas_core/counted_text.h"
#include "nas_core/detached_task.h"
#include "nas_core/i18n.h"
#include "nas_ui/controls/nas_button.h"
#include "nas_ui/controls/nas_icon_button.h"
#include "nas_ui/controls/nas_icon_view.h"
#include "nas_ui/feedback/nas_states.h"
#include "nas_ui/inputs/nas_floating_chips.h"
#include "nas_ui/inputs/nas_search_field.h"
#include "nas_ui/inputs/nas_text_controller.h"
#include "nas_ui/layout/nas_page_stack.h"
#include "nas_ui/mobile/nas_mobile_app_bar.h"
#include "nas_ui/scope/child_slot.h"
#include "nas_ui/theme/style_scope.h"
#include "shell/app_shell.h"

#include <QHBoxLayout>
#include <QListView>
#include <QStackedLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nas {
namespace {

using nas::t;

// A container whose one child is replaced when its content is drawn again.
QWidget* slotBox(const char* name) {
    auto* box = new QWidget;
    box->setObjectName(QLatin1String(name));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    return box;
}

// The box must have a layout, as those from slotBox do. The old content is discarded before the
// new is added, so anything still wanted from it has to be read before the call, as
// refreshPolicyTab does with the scroll position.
void fillSlot(QWidget* box, QWidget* content) {
    QLayout* column = box->layout();
    ui::discardLayoutItems(column);
    column->addWidget(content);
}

}  // namespace

// Builds the whole widget tree and sets the view pointers anew. It runs in the constructor and
// again at each language change, so state that must survive belongs to the page and not to these
// widgets.
void AccountsPage::buildFrame() {
    auto* frame = new QWidget;
    frame->setObjectName("accountsFrame");
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    _appBar = new ui::NasMobileAppBar(t("app.accounts"), [] {
        if (const auto& home = AppShell::goHome()) home();
    }, {}, {}, t("nav.home"));
    _appBar->setObjectName("accountsAppBar");
    column->addWidget(_appBar);

    auto* panes = new QWidget;
    auto* row = new QHBoxLayout(panes);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    _listPane = buildListPane();
    row->addWidget(_listPane);
    _paneDivider = accountsDivider(Qt::Vertical);
    row->addWidget(_paneDivider);
    _detailHost = slotBox("accountDetailHost");
    // The detail takes the width it is given: its content's minimum would otherwise hold the whole window (the
    // shell keeps every app's page) too wide to ever reach the narrow layout.
    _detailHost->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(_detailHost, 1);
    column->addWidget(panes, 1);
    ui::replaceChild(this, _frame, frame);

    // Both need the finished tree: refreshDetail ends in applyLayout, which uses the bar, the list
    // pane, the divider and the detail host without checking them.
    refreshDetail();
    refreshList();
}

void AccountsPage::retranslate() {
    // Read before `_detail` is cleared, as currentTab answers from it.
    const int tab = currentTab();
    // Without this, refreshDetail would find a detail for the same user and go on filling widgets
    // of the old frame instead of building new ones.
    _detail = {};
    // The old error view belongs to the old frame's stack; refreshList would otherwise try to
    // remove it from the new one and discard it.
    _listError = nullptr;
    _userModel->setRows(UserListModel::rowsOf(_users));
    buildFrame();
    applyLayout();
    // A rebuilt detail starts on tab 0. If the policy tab was open, `tab` is 3 and is chosen again
    // here; -1 means that no detail was shown.
    if (tab >= 0) selectTab(tab);
}

QWidget* AccountsPage::buildListPane() {
    auto* pane = new QWidget;
    pane->setObjectName("accountsListPane");
    // Holds the loading view and the list content from the start; refreshList adds an error view
    // when there is one to show.
    _listStates = new QStackedLayout(pane);
    auto* loading = new ui::NasLoading;
    loading->setObjectName("usersLoading");
    _listLoading = loading;
    _listStates->addWidget(loading);

    _listContent = new QWidget;
    auto* column = new QVBoxLayout(_listContent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(12, 12, 8, 8);
    searchRow->setSpacing(4);
    auto* search = new ui::NasSearchField(_searchCtrl, t("accounts.search"));
    search->setObjectName("usersSearch");
    searchRow->addWidget(search, 1);
    auto* add = new ui::NasIconButton(ui::NasIcon::personAdd, {}, t("ui.accounts.001"), [this] { runDetached(_createUser()); });
    add->setObjectName("userCreate");
    searchRow->addWidget(add);
    column->addLayout(searchRow);

    _listView = new QListView;
    _listView->setObjectName("usersList");
    _listView->setModel(_userModel);
    // A view does not take ownership of its delegate, so the parent given here is what deletes it.
    _listView->setItemDelegate(new UserListDelegate(_listView));
    // Lets the view measure one row and use that size for the rest, which holds only as long as
    // the delegate gives all rows the same height.
    _listView->setUniformItemSizes(true);
    // The selected user is marked through the model's selected id, so the view's own selection is
    // switched off and cannot differ from it.
    _listView->setSelectionMode(QAbstractItemView::NoSelection);
    _listView->setFrameShape(QFrame::NoFrame);
    _listView->setMouseTracking(true);
    _listView->setAutoFillBackground(false);
    _listView->viewport()->setAutoFillBackground(false);
    connect(_listView, &QListView::clicked, this, [this](const QModelIndex& index) {
        // A row counts only the users the search has left. If it leaves records 2 and 5, row 1
        // must lead to record 5. A negative index means the row stands for no user.
        const int user = _userModel->userIndexAt(index.row());
        if (user >= 0) _selectUser(_users[size_t(user)]);
    });
    column->addWidget(_listView, 1);
    auto* empty = new ui::NasEmptyState(t("ui.accounts.h00dbf4"), std::nullopt, ui::NasIcon::people);
    empty->setObjectName("usersEmpty");
    _listEmpty = empty;
    // Shares the list's place in the column; refreshList shows one of the two and hides the other.
    column->addWidget(empty, 1);
    column->addWidget(accountsDivider());
    column->addWidget(buildIpEntry());
    _listStates->addWidget(_listContent);
    return pane;
}

QWidget* AccountsPage::buildIpEntry() {
    _ipEntry = new TapRow([this] { runDetached(_openIpRules()); });
    _ipEntry->setObjectName("ipRulesEntry");
    auto* row = new QHBoxLayout(_ipEntry);
    row->setContentsMargins(0, 0, 12, 0);
    // A first row without a count, needed because refreshIpEntry works by replacing the row
    // already in the layout.
    _ipEntryRow = new AccountRow(t("accounts.ipBlacklist"), QString(), {.icon = ui::NasIcon::block, .margins = {16, 8, 8, 8}});
    // Lets clicks pass through the row to the TapRow around it, which opens the rules.
    _ipEntryRow->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(_ipEntryRow, 1);
    row->addWidget(new ui::NasIconView(ui::NasIcon::chevronRight, 20));
    refreshIpEntry();
    return _ipEntry;
}

void AccountsPage::refreshIpEntry() {
    if (!_ipEntry) return;
    // Matches _openIpRules, which does nothing while the rules are loading.
    _ipEntry->setEnabled(!_ipRulesLoading);
    // AccountRow has no setter for its texts, so a new count needs a new row.
    auto* row = new AccountRow(t("accounts.ipBlacklist"), countedText(QStringLiteral("accounts.ipRulesCount"), qint64(_ipRules.size())),
                               {.icon = ui::NasIcon::block, .margins = {16, 8, 8, 8}});
    row->setObjectName("ipRulesEntryRow");
    row->setAttribute(Qt::WA_TransparentForMouseEvents);
    // replaceWidget hands the old layout item to the caller, hence the delete. The widget in it is
    // not deleted along with the item and is discarded on the next line.
    delete static_cast<QHBoxLayout*>(_ipEntry->layout())->replaceWidget(_ipEntryRow, row);
    ui::discardWidget(_ipEntryRow);
    _ipEntryRow = row;
}

void AccountsPage::refreshList() {
    // Loading is tested first, then the error, then the content, so exactly one state of the stack
    // is chosen.
    if (_usersLoading) return _listStates->setCurrentWidget(_listLoading);
    if (_usersError) {
        // Made afresh each time, in the danger colour of the window the page is in now. A failure that asking again
        // may mend (the server away, an error answer) offers to ask again; a refused right does not.
        QWidget* error = nullptr;
        if (_usersRetryable) {
            error = new ui::NasErrorState(*_usersError, [this] { runDetached(_loadUsers()); }, t("common.retry"));
        } else {
            ui::NasElidedLabel* label = ui::makeLabel(*_usersError, 14, QFont::Normal, ui::NasTextColor::danger());
            label->setAlignment(Qt::AlignCenter);
            label->setWrapping(true);
            error = label;
        }
        error->setObjectName("usersError");
        // The previous error view leaves the stack before the next joins, otherwise each redraw of
        // an error would add another page.
        if (_listError) {
            _listStates->removeWidget(_listError);
            ui::discardWidget(_listError);
        }
        _listError = error;
        _listStates->addWidget(error);
        return _listStates->setCurrentWidget(error);
    }
    // Counts the rows after the search, so the empty hint also stands for a search without a
    // match.
    const bool none = _userModel->rowCount() == 0;
    _listView->setVisible(!none);
    _listEmpty->setVisible(none);
    _listStates->setCurrentWidget(_listContent);
}

void AccountsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool ownBar = window()->width() < AppShell::kWideFrom;
    // Lays out again only when a limit is crossed. Going from 800 to 700 pixels makes the first
    // part true, since 700 is below 760 while `_twoPane` is still set. The second part is true
    // when the bar's state is the opposite of what the width asks for. isHidden is used because
    // isVisible is also false while a parent is hidden.
    if ((window()->width() >= kTwoPaneWidth) != _twoPane || ownBar == _appBar->isHidden()) applyLayout();
}

// Derives all visibility from the window width and the selection, so it can be called at any time
// after buildFrame. With one pane, a selection shows the detail and none shows the list.
void AccountsPage::applyLayout() {
    _twoPane = window()->width() >= kTwoPaneWidth;
    const bool detailShown = _selectedId.has_value();
    // The page's own bar (title and home) only where the shell shows none of its own.
    _appBar->setVisible(window()->width() < AppShell::kWideFrom);
    if (_twoPane) {
        _listPane->setFixedWidth(kListWidth);
    } else {
        // setFixedWidth set both the minimum and the maximum, so both have to be released for the
        // list to fill the window.
        _listPane->setMinimumWidth(0);
        _listPane->setMaximumWidth(QWIDGETSIZE_MAX);
    }
    _listPane->setVisible(_twoPane || !detailShown);
    _paneDivider->setVisible(_twoPane);
    _detailHost->setVisible(_twoPane || detailShown);
    if (_detail.back) _detail.back->setVisible(!_twoPane);
}

// Looks the record up at the press and not when the button was made, because _toggleDisabled and
// the others work from the record they are given. If the user is no longer in the list, the press
// does nothing.
template <class Action>
void AccountsPage::onSelected(Action action) {
    if (const std::optional<Json> user = _selectedUser()) runDetached((this->*action)(*user));
}

void AccountsPage::refreshDetail() {
    const std::optional<Json> user = _selectedUser();
    if (!user) {
        // Forgotten before the hint replaces the widgets, so that no pointer into the discarded
        // detail is left for applyLayout or selectTab to use.
        _detail = {};
        auto* hint = new ui::NasEmptyState(t("accounts.selectUser"), std::nullopt, ui::NasIcon::manageAccounts);
        hint->setObjectName("accountsSelectHint");
        fillSlot(_detailHost, hint);
        applyLayout();
        return;
    }
    // The detail is keyed by the user: another user starts afresh on the first tab with fresh tabs.
    if (!_detail.root || _detail.uid != *_selectedId) buildDetail(*_selectedId);
    // These parts show the record and the policy, so they are redrawn for a kept detail too. The
    // sign-in, log and token tabs are left untouched and keep what they hold.
    refreshCard(*user);
    refreshTwoFactorTab(*user);
    refreshPolicyTab();
    applyLayout();
}

// Makes only the shell of the detail, with an empty box for each tab. refreshDetail then fills the
// card, two-factor and policy boxes, and ensureTab the other three when they are first opened.
void AccountsPage::buildDetail(const QString& uid) {
    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("accountDetail:") + uid);
    auto* column = new QVBoxLayout(root);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* back = new ui::NasButton(t("accounts.mobileBack"), ui::NasButton::Variant::text, [this] { clearSelection(); });
    back->setLeadingIcon(ui::NasIcon::arrowBack, 18);
    back->setObjectName("accountsBack");
    column->addWidget(back, 0, Qt::AlignLeft);
    QWidget* cardSlot = slotBox("accountCardSlot");
    column->addWidget(cardSlot);
    auto* tabRow = new QVBoxLayout;
    tabRow->setContentsMargins(16, 0, 16, 4);
    // The labels, the boxes added below and the Tab values must keep the same order, since a
    // chip's index is used directly as the page index: 3 is the policy in all three.
    auto* tabs = new ui::NasFloatingChips({t("accounts.tab.twofa"), t("accounts.tab.logins"), t("accounts.tab.logs"), t("accounts.tab.policy"),
                                           t("accounts.tab.tokens")},
                                          0, [this](int index) { selectTab(index); }, ui::ChipsFit::wrap);
    tabs->setObjectName("accountTabs");
    tabRow->addWidget(tabs);
    column->addLayout(tabRow);
    column->addWidget(accountsDivider());
    auto* pages = new ui::NasPageStack;
    pages->setObjectName("accountTabPages");
    for (const char* name : {"tabTwoFactor", "tabLogins", "tabLogs", "tabPolicy", "tabTokens"}) pages->addWidget(slotBox(name));
    column->addWidget(pages, 1);
    // `root` turns null by itself when Qt deletes the widget. The other pointers do not, and are
    // valid only as long as `root` lives.
    _detail = {uid, root, back, cardSlot, tabs, pages};
    fillSlot(_detailHost, root);
}

int AccountsPage::currentTab() const { return _detail.pages ? _detail.pages->currentIndex() : -1; }

void AccountsPage::selectTab(int tab) {
    if (!_detail.pages || tab < 0 || tab >= _detail.pages->count()) return;
    // Done before the switch, so that the page already has its content when it appears.
    ensureTab(tab);
    _detail.tabs->setSelectedIndex(tab);
    _detail.pages->setCurrentIndex(tab);
}

void AccountsPage::ensureTab(int tab) {
    // The tabs with state of their own are built when first shown and kept while the user stays selected.
    QWidget* box = _detail.pages->widget(tab);
    if (box->layout()->count() > 0) return;
    const QString uid = _detail.uid;
    QWidget* content = nullptr;
    if (tab == loginsTab) content = new EventTab(_session, uid, EventKind::signIns);
    else if (tab == logsTab) content = new LogsTab(_session, uid);
    else if (tab == tokensTab) content = new TokensTab(_session, uid);
    // Still null for the two-factor and policy tabs, which refreshDetail fills.
    if (content) fillSlot(box, content);
}

void AccountsPage::refreshCard(const Json& user) {
    // The actions capture the page and not the record, so each press works on what the last load
    // brought.
    AccountInfoCard::Actions actions{
        .toggleDisabled = [this] { onSelected(&AccountsPage::_toggleDisabled); },
        .edit = [this] { onSelected(&AccountsPage::_editUser); },
        .remove = [this] { onSelected(&AccountsPage::_deleteUser); },
        .refresh = [this] { runDetached(_loadUsers()); },
    };
    fillSlot(_detail.cardSlot, new AccountInfoCard(user, std::move(actions)));
}

void AccountsPage::refreshTwoFactorTab(const Json& user) {
    QWidget* box = _detail.pages->widget(twoFactorTab);
    // Drawn from the record's flag, so after enabling or disabling the view changes with the
    // reloaded record and not with the dialog's outcome.
    fillSlot(box, new TwoFactorTabView(lenient::isTrue(user, "totpEnabled"), [this] { onSelected(&AccountsPage::_enable2fa); },
                                       [this] { onSelected(&AccountsPage::_disable2fa); }, box));
}

// Replaces the whole view from `_policy`. Its controls change `_policy` and call this again, so
// the state flows one way and the view needs no updates of its own. Code that changes the loading,
// saving or error state must call it too, because the save button's state is worked out here.
void AccountsPage::refreshPolicyTab() {
    // A load or a save may end after the selection was cleared, when there is no tab to draw.
    if (!_detail.pages) return;
    QWidget* box = _detail.pages->widget(policyTab);
    // Carried over from the view about to be discarded, so that a click far down the tab does not
    // jump back to the top. The first view starts at 0.
    int scroll = 0;
    if (QLayoutItem* item = box->layout()->itemAt(0))
        if (auto* shown = qobject_cast<PolicyTabView*>(item->widget())) scroll = shown->scrollPosition();
    PolicyTabView::Actions actions{
        .retry = [this] { if (_selectedId) runDetached(_loadPolicy(*_selectedId)); },
        .setRestrict = [this](bool on) {
            // The allowed apps are kept when the restriction is lifted, so switching it on again
            // brings back the same choice.
            _policy.restrictApps = on;
            refreshPolicyTab();
        },
        .toggleApp = [this](const QString& id) {
            toggleAllowedApp(_policy.allowedApps, id);
            refreshPolicyTab();
        },
        .setAccess = [this](int index, const QString& access) {
            if (index < 0 || index >= int(_policy.paths.size())) return;
            // Only "rw" grants writing; any other value, say "full", is stored as "ro".
            _policy.paths[size_t(index)].access = access == QLatin1String("rw") ? access : QStringLiteral("ro");
            refreshPolicyTab();
        },
        .removePath = [this](int index) {
            if (index < 0 || index >= int(_policy.paths.size())) return;
            // The later rules move down by one: with three rules, removing index 1 turns 2 into 1.
            // The redraw gives the view the new indexes.
            _policy.paths.erase(_policy.paths.begin() + index);
            refreshPolicyTab();
        },
        .addPath = [this] { runDetached(_addPolicyPath()); },
        .save = [this] { runDetached(_savePolicy()); },
    };
    fillSlot(box, new PolicyTabView(_policy, policySavable(), std::move(actions), scroll, box));
}

}  // namespace nas
