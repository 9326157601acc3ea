#pragma once

#include "core/live_text.h"
#include "features/accounts/account_policy.h"
#include "features/accounts/user_form_dialog.h"
#include "nas_core/api/json/json_value.h"
#include "nas_ui/scope/latest_answer_guard.h"

#include <QPointer>
#include <QWidget>
#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

class QListView;
class QStackedLayout;
class QStackedWidget;

namespace nas {

class AccountRow;
class ApiSession;
class TapRow;
class UserListModel;

namespace ui {
class NasElidedLabel;
class NasFloatingChips;
class NasMobileAppBar;
class NasTextController;
}  // namespace ui

// The administration of the server's user accounts: the user list with its search beside the selected user's
// detail (an information card over five tabs: two-factor sign-in, sign-ins, logs, access policy, API tokens), the
// user dialogs, and the entry to the IP blacklist. Two panes from 760 logical pixels of window width, one below.
class AccountsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTwoPaneWidth = 760;
    static constexpr int kListWidth = 300;
    enum Tab { twoFactorTab, loginsTab, logsTab, policyTab, tokensTab };

    explicit AccountsPage(ApiSession& session, QWidget* parent = nullptr);
    ~AccountsPage() override;

    const std::vector<Json>& users() const { return _users; }
    bool usersLoading() const { return _usersLoading; }
    std::optional<QString> usersError() const { return _usersError.text(); }
    const QString& query() const { return _query; }
    const std::optional<QString>& selectedId() const { return _selectedId; }
    const std::vector<Json>& ipRules() const { return _ipRules; }
    bool ipRulesLoading() const { return _ipRulesLoading; }
    const PolicyState& policy() const { return _policy; }
    bool isTwoPane() const { return _twoPane; }
    // Whether the policy shown may be saved now: it was read for the selected user and no save is running.
    bool policySavable() const;
    UserListModel& userModel() const { return *_userModel; }
    int currentTab() const;
    void selectTab(int tab);

    // The record of the selected user as last loaded, or none.
    std::optional<Json> _selectedUser() const;
    // The users that match the search, in server order.
    std::vector<Json> _filteredUsers() const;
    void setQuery(const QString& query);

    // `quietly`: the list on screen stays while the users are read again, and is redrawn only if they changed.
    QCoro::Task<void> _loadUsers(bool quietly = false);
    void _selectUser(const Json& user);
    // Back to the list (the one-pane layout's back button).
    void clearSelection();
    QCoro::Task<void> _createUser();
    QCoro::Task<void> _editUser(Json user);
    // The create and edit dialogs' sends: true when the server took the values, else the refusal is shown.
    QCoro::Task<bool> _sendNewUser(UserFormValues values);
    QCoro::Task<bool> _sendUserUpdate(Json id, UserFormValues values);
    QCoro::Task<void> _deleteUser(Json user);
    QCoro::Task<void> _toggleDisabled(Json user);

    QCoro::Task<void> _loadPolicy(QString uid);
    QCoro::Task<void> _savePolicy();
    QCoro::Task<void> _addPolicyPath();

    QCoro::Task<void> _enable2fa(Json user);
    QCoro::Task<void> _disable2fa(Json user);

    QCoro::Task<void> _loadRules();
    QCoro::Task<void> _openIpRules();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildFrame();
    // The page's texts in the language chosen now; the users, the selection and the edits stay.
    void retranslate();
    QWidget* buildListPane();
    QWidget* buildIpEntry();
    void applyLayout();
    void refreshList();
    void refreshIpEntry();
    void refreshDetail();
    void buildDetail(const QString& uid);
    void refreshCard(const Json& user);
    void refreshTwoFactorTab(const Json& user);
    void refreshPolicyTab();
    void ensureTab(int tab);
    void setSelectedId(std::optional<QString> id);
    // Runs a user action from a button of the current detail with the user's latest record.
    template <class Action>
    void onSelected(Action action);

    ApiSession& _session;

    // The page's state.
    ui::NasTextController* _searchCtrl;
    std::vector<Json> _users;
    bool _usersLoading = true;
    LiveText _usersError;
    bool _usersRetryable = true;
    QString _query;
    std::optional<QString> _selectedId;
    std::vector<Json> _ipRules;
    bool _ipRulesLoading = true;
    PolicyState _policy;
    ui::LatestAnswerGuard _userLoads;
    ui::LatestAnswerGuard _policyLoads;
    ui::LatestAnswerGuard _ruleLoads;

    // The views.
    bool _twoPane = true;
    UserListModel* _userModel;
    QWidget* _frame = nullptr;
    ui::NasMobileAppBar* _appBar = nullptr;
    QWidget* _listPane = nullptr;
    QStackedLayout* _listStates = nullptr;
    QWidget* _listLoading = nullptr;
    QWidget* _listError = nullptr;
    QWidget* _listContent = nullptr;
    QListView* _listView = nullptr;
    QWidget* _listEmpty = nullptr;
    TapRow* _ipEntry = nullptr;
    AccountRow* _ipEntryRow = nullptr;
    QWidget* _paneDivider = nullptr;
    QWidget* _detailHost = nullptr;

    // The detail of the selected user, built for `_detailFor` and kept while that user stays selected.
    struct Detail {
        QString uid;
        QPointer<QWidget> root;
        QWidget* back = nullptr;
        QWidget* cardSlot = nullptr;
        ui::NasFloatingChips* tabs = nullptr;
        QStackedWidget* pages = nullptr;
    };
    Detail _detail;
};

}  // namespace nas
